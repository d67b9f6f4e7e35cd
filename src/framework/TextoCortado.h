#pragma once
// Texts from outside (service answers, their requests) stored in a column of the host's database
// are cut to what the column keeps, with a mark that says so, so that a large answer never lands
// whole in a log or a cache:
//
//   insere.setText("identificador", cortaTexto(identificador, 4000));
//   // "...começo do texto [texto cortado: 123456 bytes]"
//
// VARCHAR2 columns keep their declared size in bytes; CLOB columns hold gigabytes, so a log or
// occurrence text kept in one is bounded by kLimiteTextoClob.
#include <cstddef>
#include <string>
#include <string_view>

namespace korva {

// What a log or occurrence text keeps in a CLOB column (bytes).
inline constexpr std::size_t kLimiteTextoClob = 256 * 1024;

// The text as it is when it has at most `limite` bytes; otherwise its beginning, cut on a
// character boundary, followed by " [texto cortado: <size of the text> bytes]", the whole at most
// `limite` bytes (only the mark's beginning when the limit is smaller than the mark).
std::string cortaTexto(std::string_view texto, std::size_t limite);

} // namespace korva
