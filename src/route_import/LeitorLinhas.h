#pragma once
// The lines of a route file and the conversions its readers share. A route file is 8-bit text
// in Windows-1252: one character is one byte, so columns are counted in bytes, and each text
// field is turned into the program's UTF-8 only after it was cut out. Free of the database and
// of Qt (the readers are fuzzed on their own).
#include "Errors.h"
#include "FormatSettings.h"

#include <string>
#include <string_view>
#include <utility>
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
// (empty, letters, the other separator) throws Error "'<text>' não é um número válido" (the
// importers say it with the line and the field, through ErroCampo).
double campoNumero(std::string_view bytes, const FormatSettings& settings);
// A whole number that fits in 32 bits (optional sign, digits); anything else throws Error
// "'<text>' não é um número inteiro válido".
int campoInteiro(std::string_view bytes);

// A field of a line that does not hold what it must: what() is the conversion's own text; the
// field's name, what it must hold and its trimmed text let the importer say it with the line.
class ErroCampo : public Error {
public:
    ErroCampo(const std::string& conversao, std::string campo, std::string esperado,
              std::string texto)
        : Error(conversao), campo_(std::move(campo)), esperado_(std::move(esperado)),
          texto_(std::move(texto)) {}
    const std::string& campo() const { return campo_; }
    const std::string& esperado() const { return esperado_; }
    const std::string& texto() const { return texto_; }

private:
    std::string campo_;
    std::string esperado_;
    std::string texto_;
};

// The expectation of a numeric field.
inline constexpr const char* kEsperadoNumero = "um número com \".\" como separador decimal";

// campoNumero of a named field: a field that does not convert throws ErroCampo.
double campoNumero(std::string_view bytes, const FormatSettings& settings, const char* campo,
                   const char* esperado = kEsperadoNumero);

// What the user reads: "Linha <n>: <campo> em branco; esperado <esperado>." (or "com '<texto>'"
// when the field holds something).
std::string mensagemCampo(std::size_t linha, const ErroCampo& erro);

} // namespace korva::route_import
