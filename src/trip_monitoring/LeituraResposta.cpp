/*
 * Checks values taken from the services' answers before they are used as ids, tokens, numbers or
 * lists. For an id, idDaResposta looks the member up and leId sorts it into valid, absent or
 * invalid with a reason, which textoIdRecusado puts into the failure text. The number readers
 * accept a JSON number or its text and return nullopt for what does not fit the caller's range.
 * The functions share no state and leave reporting a refusal to their caller.
 */
#include "LeituraResposta.h"

#include "JsonMonitoramento.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace korva::trip_monitoring {

namespace {

using Json = nlohmann::ordered_json;

// Accepts 0x21 to 0x7E. A byte of 0x80 or more fails whether char is signed (negative, below the
// first bound) or unsigned (above the second).
bool visivelAscii(char c) {
    return c > 0x20 && c < 0x7F;
}

bool soDigitos(std::string_view texto) {
    return !texto.empty() &&
           std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view aparado(std::string_view texto) {
    while (!texto.empty() && texto.front() == ' ')
        texto.remove_prefix(1);
    while (!texto.empty() && texto.back() == ' ')
        texto.remove_suffix(1);
    return texto;
}

// The reason is a verb phrase without a final period, because textoIdRecusado places it after the
// member's name and adds the period.
IdResposta recusa(std::string motivo) {
    return {IdResposta::Situacao::Invalido, {}, std::move(motivo)};
}

} // namespace

IdResposta leId(const Json* valor) {
    if (!valor)
        return {IdResposta::Situacao::Ausente, {}, "não veio"};
    if (valor->is_null())
        return {IdResposta::Situacao::Ausente, {}, "veio nulo"};
    if (valor->is_string()) {
        const std::string& texto = valor->get_ref<const std::string&>();
        if (texto.empty())
            return {IdResposta::Situacao::Ausente, {}, "veio vazio"};
        if (texto.size() > kTamanhoId)
            return recusa("tem mais de " + std::to_string(kTamanhoId) + " caracteres");
        if (!std::all_of(texto.begin(), texto.end(), visivelAscii))
            return recusa("tem caracteres não permitidos");
        // Only a minus followed by nothing but digits counts as negative: "-12" is refused, while
        // "A-12" and "-" are kept as text.
        if (texto.front() == '-' && soDigitos(std::string_view(texto).substr(1)))
            return recusa("é um número negativo");
        // "000" is refused as zero, but "007" passes and keeps its leading zeros.
        if (texto.find_first_not_of('0') == std::string::npos)
            return recusa("é zero");
        return {IdResposta::Situacao::Valido, texto, {}};
    }
    // This test precedes is_number_integer, which is also true for unsigned values. The parser
    // stores whole numbers without a minus sign as unsigned, with at most 20 digits, so kTamanhoId
    // needs no check here.
    if (valor->is_number_unsigned()) {
        if (valor->get<std::uint64_t>() == 0)
            return recusa("é zero");
        return {IdResposta::Situacao::Valido, valor->dump(), {}};
    }
    // A parsed number that gets this far has a minus sign, so it is negative or -0, which is
    // reported as zero.
    if (valor->is_number_integer())
        return recusa(valor->get<std::int64_t>() < 0 ? "é um número negativo" : "é zero");
    // Whole numbers too large for 64 bits also arrive here, since the parser holds them as
    // floating point.
    if (valor->is_number_float())
        return recusa("não é um número inteiro que se guarde exatamente (" + valor->dump() + ")");
    if (valor->is_boolean())
        return recusa("é um valor lógico");
    return recusa(valor->is_object() ? "é um objeto" : "é uma lista");
}

IdResposta idDaResposta(std::string_view corpo, std::string_view chave) {
    const auto valor = valorCampoJson(corpo, chave);
    // A null member still has a value, so it reads "veio nulo"; "não veio" covers a missing member
    // and an answer that does not parse.
    return leId(valor ? &*valor : nullptr);
}

std::string textoIdRecusado(std::string_view chave, const IdResposta& id, std::string_view corpo) {
    return "Resposta sem id válido: \"" + std::string(chave) + "\" " + id.motivo + ". " +
           std::string(corpo);
}

bool tokenAceitavel(std::string_view token) {
    return !token.empty() && token.size() <= kTamanhoToken &&
           std::all_of(token.begin(), token.end(), visivelAscii);
}

std::optional<long long> inteiroJson(const Json& valor, long long minimo, long long maximo) {
    long long numero = 0;
    if (valor.is_number_unsigned()) {
        const auto sem = valor.get<std::uint64_t>();
        if (sem > static_cast<std::uint64_t>(maximo))
            return std::nullopt;
        numero = static_cast<long long>(sem);
    } else if (valor.is_number_integer()) {
        numero = valor.get<std::int64_t>();
    } else if (valor.is_number_float()) {
        const double real = valor.get<double>();
        // 12.0 and 1e3 are taken as 12 and 1000, while 12.5 is refused.
        if (!std::isfinite(real) || std::floor(real) != real ||
            real < static_cast<double>(minimo) || real > static_cast<double>(maximo))
            return std::nullopt;
        numero = static_cast<long long>(real);
    } else if (valor.is_string()) {
        const std::string_view texto = aparado(valor.get_ref<const std::string&>());
        // A sign is not a digit, so the text "-5" is refused even when minimo is negative; " 12 "
        // gives 12.
        if (!soDigitos(texto))
            return std::nullopt;
        const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), numero);
        if (erro != std::errc() || fim != texto.data() + texto.size())
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (numero < minimo || numero > maximo)
        return std::nullopt;
    return numero;
}

std::optional<double> numeroJson(const Json& valor, double minimo, double maximo) {
    double numero = 0;
    if (valor.is_number()) {
        numero = valor.get<double>();
    } else if (valor.is_string()) {
        const std::string_view texto = aparado(valor.get_ref<const std::string&>());
        const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), numero,
                                                 std::chars_format::fixed);
        // Reading must consume the whole text: "12500,5" stops at the comma and "1.5e3" at the
        // "e", so both are refused.
        if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size())
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // from_chars also reads "inf" and "nan", and a NaN would pass both range comparisons, hence
    // the isfinite test.
    if (!std::isfinite(numero) || numero < minimo || numero > maximo)
        return std::nullopt;
    return numero;
}

const Json* listaJson(const Json& documento, std::string_view nome) {
    if (!documento.is_object())
        return nullptr;
    // Looks only at the top level and by exact name, unlike the key lookup. The pointer returned
    // points into documento; an empty list is returned too.
    const auto membro = documento.find(std::string(nome));
    return membro != documento.end() && membro->is_array() ? &*membro : nullptr;
}

} // namespace korva::trip_monitoring
