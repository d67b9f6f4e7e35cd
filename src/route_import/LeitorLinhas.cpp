/*
 * Splits a file's bytes into lines, cuts columns out of a line and converts the cut bytes to text
 * or numbers. Lines and columns are views into the caller's buffer, which must outlive them; the
 * text fields are copies. A conversion that fails throws, and the overload with a field name wraps
 * the error so that mensagemCampo can later add the line number.
 */
#include "LeitorLinhas.h"

#include "Errors.h"
#include "TextRoutines.h"
#include "Windows1252.h"

#include <charconv>
#include <cstdint>

namespace korva::route_import {

// Empty lines inside the file are kept, so an index plus 1 is the file's line number: "A\n\nB\n"
// gives "A", "" and "B".
std::vector<std::string_view> separaLinhas(std::string_view conteudo) {
    std::vector<std::string_view> linhas;
    std::size_t inicio = 0;
    std::size_t i = 0;
    while (i < conteudo.size()) {
        const char c = conteudo[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        linhas.push_back(conteudo.substr(inicio, i - inicio));
        // CR LF is skipped as one line end; counted as two it would add an empty line after each
        // real one.
        i += (c == '\r' && i + 1 < conteudo.size() && conteudo[i + 1] == '\n') ? 2 : 1;
        inicio = i;
    }
    if (inicio < conteudo.size())
        linhas.push_back(conteudo.substr(inicio));
    return linhas;
}

std::string_view colunas(std::string_view linha, std::size_t inicio, std::size_t largura) {
    if (inicio == 0 || inicio > linha.size())
        return {};
    // substr stops at the end of the line: columns 76 to 83 of an 80-byte line give its last 5
    // bytes.
    return linha.substr(inicio - 1, largura);
}

std::string_view colunasAteFim(std::string_view linha, std::size_t inicio) {
    if (inicio == 0 || inicio > linha.size())
        return {};
    return linha.substr(inicio - 1);
}

std::string campoTexto(std::string_view bytes) {
    return fromWindows1252(Trim(bytes));
}

double campoNumero(std::string_view bytes, const FormatSettings& settings) {
    // Plain digits (codes, orders, sequences: nearly every field) are a whole number that a
    // double holds exactly; anything else goes through the framework's conversion.
    const std::string_view aparado = Trim(bytes);
    // At most 15 digits stay below 2^53 and far from the 64-bit limit, so the result of from_chars
    // needs no check.
    if (!aparado.empty() && aparado.size() <= 15 &&
        aparado.find_first_not_of("0123456789") == std::string_view::npos) {
        std::int64_t valor = 0;
        std::from_chars(aparado.data(), aparado.data() + aparado.size(), valor);
        return static_cast<double>(valor);
    }
    const std::string texto = campoTexto(bytes);
    return strToFloat(texto, settings);
}

double campoNumero(std::string_view bytes, const FormatSettings& settings, const char* campo,
                   const char* esperado) {
    try {
        return campoNumero(bytes, settings);
    } catch (const Error& erro) {
        throw ErroCampo(erro.what(), campo, esperado, campoTexto(bytes));
    }
}

std::string mensagemCampo(std::size_t linha, const ErroCampo& erro) {
    const std::string conteudo =
        erro.texto().empty() ? std::string(" em branco") : " com '" + erro.texto() + "'";
    return "Linha " + std::to_string(linha) + ": " + erro.campo() + conteudo + "; esperado " +
           erro.esperado() + ".";
}

int campoInteiro(std::string_view bytes) {
    const std::string texto = campoTexto(bytes);
    const char* begin = texto.data();
    const char* end = texto.data() + texto.size();
    if (begin != end && *begin == '+')
        ++begin;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // from_chars takes a minus but no plus, hence the skipped "+". The last test refuses "+-5",
    // which would otherwise read as -5.
    if (texto.empty() || ec != std::errc() || ptr != end ||
        (begin != texto.data() && *begin == '-'))
        throw Error("'" + texto + "' não é um número inteiro válido");
    return value;
}

} // namespace korva::route_import
