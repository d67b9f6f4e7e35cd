#pragma once
// The lines of a route file and the conversions its readers share. A route file is 8-bit text
// in Windows-1252: one character is one byte, so columns are counted in bytes, and each text
// field is turned into the program's UTF-8 only after it was cut out. Free of the database and
// of Qt (the readers are fuzzed on their own).
#include "FormatSettings.h"

#include <string>
#include <string_view>
#include <vector>

namespace korva::route_import {

// The lines of the file's bytes: CR LF, LF or a lone CR end a line; a last line without a line
// end counts, a line end at the very end of the file adds no empty line.
std::vector<std::string_view> separaLinhas(std::string_view conteudo);

// Columns `inicio` to `inicio + largura - 1` of the line, counted from 1; the part that the line
// has (empty when it is shorter).
std::string_view colunas(std::string_view linha, std::size_t inicio, std::size_t largura);
// From column `inicio` to the end of the line.
std::string_view colunasAteFim(std::string_view linha, std::size_t inicio);

// A text field: trimmed of blanks on both sides, in UTF-8.
std::string campoTexto(std::string_view bytes);
// A numeric field: trimmed and converted with the settings' decimal separator. Anything else
// (empty, letters, the other separator) throws Error "'<text>' is not a valid floating point
// value".
double campoNumero(std::string_view bytes, const FormatSettings& settings);
// A whole number that fits in 32 bits (optional sign, digits); anything else throws Error
// "'<text>' is not a valid integer value".
int campoInteiro(std::string_view bytes);

} // namespace korva::route_import
