#pragma once
// Text routines of the file writers and the shared text helpers. Texts are UTF-8; lengths and
// widths count characters (code points), so 'Ê' is one character of width 1. A byte that is not
// valid UTF-8 counts as one character and is kept as it is.
#include "DateTime.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korva {

namespace utf8 {

// Decodes the character at pos and moves pos past it. An invalid or truncated sequence, an
// overlong form or a surrogate gives nullopt and moves pos past its first byte only.
std::optional<char32_t> next(std::string_view text, std::size_t& pos);
// Appends the UTF-8 form of a code point (at most U+10FFFF, no surrogates).
void append(std::string& out, char32_t codePoint);
// Number of characters.
std::size_t length(std::string_view text);
// The first `count` characters (all of the text when it is shorter).
std::string_view left(std::string_view text, std::size_t count);

} // namespace utf8

// Upper case of the ASCII letters and of the accented letters of the Windows-1252 code page
// ('ç' -> 'Ç', 'á' -> 'Á'); everything else as it is.
std::string AnsiUpperCase(std::string_view text);

// Prepends the filler until the text has `length` characters, then keeps its first `length`
// characters (a longer text loses its right end). The filler is one ASCII character.
std::string PreencheEsquerda(std::string_view text, int length, char filler);
// As PreencheEsquerda, appending the filler instead.
std::string PreencheDireita(std::string_view text, int length, char filler);

// A fixed-width field: the value trimmed of blanks; kind 'A' appends spaces, kind 'N' prepends
// zeros up to the width; then cut to its first `width` characters. Other kinds throw Error.
std::string FormataCampo(std::string_view value, char kind, int width);

// The text without leading and trailing blanks and control characters (the framework's Trim).
std::string_view Trim(std::string_view text);

// `count` spaces ("" for zero or less).
std::string Espacos(int count);

// Replaces every occurrence of the character `from` by the character `to` (each exactly one
// character; anything else throws Error).
std::string TrocaCaractere(std::string_view text, std::string_view from, std::string_view to);

// Replaces the accented letters of the writers' list by their plain letters (other accented
// letters of the export files' code page, such as 'ê', stay; a letter outside it becomes its base
// letter, anything else outside it '?') and, when `removeSpecial` is set, deletes the 46 special
// characters that the planners do not accept.
std::string NormalizaTexto(std::string_view value, bool removeSpecial);

// The text of a field or line of an export record: every control character (CR, LF, TAB, the
// other C0 and C1 controls, DEL, the Unicode line and paragraph separators) and every ASCII
// character of `separadores` (a delimited format's field separator: the formats have no
// quoting) becomes a blank, so that a value never splits its record or shifts its columns. The
// length in characters stays.
std::string TextoRegistro(std::string_view value, std::string_view separadores = {});

// A control character (C0, DEL, C1, line and paragraph separators): what TextoRegistro writes
// as a blank.
bool ControleDeRegistro(char32_t c);

// Replaces every occurrence of oldPart, scanning left to right, case-sensitively; the inserted
// text is never searched again. An empty oldPart leaves the text as it is.
std::string SubstituiTodos(std::string_view text, std::string_view oldPart,
                           std::string_view newPart);

// The path of a new export file: folder / stem + "-" + the date in the short date format with
// every '/' replaced by '-' + ".txt" (REMESSA_CLIENTE-13-12-2026.txt); when that file exists,
// the same name with "_1", "_2", ... before ".txt", the first that does not exist. The folder
// is created with its missing parents first (Error when it cannot be). A leading '\' or '/' of
// the stem is ignored. Nothing is created in the folder: the writer creates the file.
std::filesystem::path CaminhoArquivoExportacao(const std::filesystem::path& folder,
                                               std::string_view stem, DateTime date);

} // namespace korva
