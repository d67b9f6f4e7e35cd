/*
 * Turns one line of a route file into a LinhaRoadnet. The line is first cut into six views, which
 * are then converted from left to right, so the first bad field is the one reported. Numbers go
 * through campoNumero, while the date is taken apart here and its failure is given the field's
 * name before it leaves.
 */
#include "LeitorRoadnet.h"

#include "Errors.h"
#include "LeitorLinhas.h"

#include <array>

namespace korva::route_import {
namespace {

constexpr std::size_t kCampos = 6;

// The first six fields of the line (missing ones empty).
std::array<std::string_view, kCampos> separaCampos(std::string_view linha) {
    // The views point into linha, so they must not outlive it.
    std::array<std::string_view, kCampos> campos{};
    std::size_t inicio = 0;
    // inicio may equal the size: after "a;" the second field is the empty text at the end, and
    // substr accepts that position.
    for (std::size_t n = 0; n < kCampos && inicio <= linha.size(); ++n) {
        const std::size_t fim = linha.find(';', inicio);
        if (fim == std::string_view::npos) {
            campos[n] = linha.substr(inicio);
            break;
        }
        campos[n] = linha.substr(inicio, fim - inicio);
        inicio = fim + 1;
    }
    return campos;
}

// Year-month-day, each part an integer, forming a real date.
DateTime campoData(std::string_view bytes) {
    const std::string texto = campoTexto(bytes);
    std::array<std::string_view, 3> partes{};
    std::string_view resto = texto;
    for (std::size_t n = 0; n < partes.size(); ++n) {
        // The last part takes the whole remainder, so the extra "-03" of "2024-05-02-03" stays in
        // the day instead of being dropped. With too few dashes the later parts stay empty.
        const std::size_t fim = n + 1 < partes.size() ? resto.find('-') : std::string_view::npos;
        partes[n] = resto.substr(0, fim);
        resto = fim == std::string_view::npos ? std::string_view() : resto.substr(fim + 1);
    }
    const int ano = campoInteiro(partes[0]);
    const int mes = campoInteiro(partes[1]);
    const int dia = campoInteiro(partes[2]);
    // The year is bounded before the calendar check, which covers month and day together.
    if (ano < 1 || ano > 9999 || !isValidCivilDate(ano, mes, dia))
        throw Error("'" + texto + "' não é uma data válida");
    return DateTime::fromDate(ano, mes, dia);
}

} // namespace

LinhaRoadnet lerLinhaRoadnet(std::string_view linha, const FormatSettings& settings) {
    const auto campos = separaCampos(linha);
    LinhaRoadnet lida;
    lida.placa = campoTexto(campos[0]);
    // A copy, since the view cannot be changed: "12,5" becomes "12.5" before the conversion.
    std::string distancia(campos[1]);
    for (char& c : distancia)
        if (c == ',')
            c = '.';
    lida.distancia = campoNumero(distancia, settings, "a distância (campo 2)",
                                 "um número com \".\" ou \",\" como separador decimal");
    lida.sequencia = campoNumero(campos[2], settings, "a sequência (campo 3)");
    try {
        lida.data = campoData(campos[3]);
    } catch (const Error& erro) {
        // campoData knows only the text it was given, so its Error is wrapped here with the
        // field's name, the expected form and the value read.
        throw ErroCampo(erro.what(), "a data (campo 4)", "uma data válida no formato ano-mês-dia",
                        campoTexto(campos[3]));
    }
    lida.pedido = campoNumero(campos[4], settings, "o pedido (campo 5)");
    lida.rota = campoNumero(campos[5], settings, "a rota (campo 6)");
    return lida;
}

} // namespace korva::route_import
