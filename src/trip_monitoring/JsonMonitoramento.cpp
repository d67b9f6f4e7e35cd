/*
 * Finds named values in the services' JSON answers and builds the date, decimal and address texts
 * of the requests. The two readers that take an answer as text check its depth, parse it and hand
 * it to campoJson, which runs the walk of procura. One folds the text to ASCII first, the other
 * keeps it as received. No state is kept between calls, and text that does not parse gives an
 * empty or false result, not an exception.
 */
#include "JsonMonitoramento.h"

#include "JsonProfundidade.h"
#include "TextRoutines.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <vector>

namespace korva::trip_monitoring {

namespace {

using Json = nlohmann::ordered_json;

// JSON's own quotes, braces and commas are ASCII and pass unchanged, so the structure survives and
// stray bytes no longer make the parse fail. "São" becomes "S?o".
std::string dobraAscii(std::string_view texto) {
    std::string ascii;
    ascii.reserve(texto.size());
    std::size_t pos = 0;
    while (pos < texto.size()) {
        const auto c = static_cast<unsigned char>(texto[pos]);
        if (c < 0x80) {
            ascii += static_cast<char>(c);
            ++pos;
            continue;
        }
        utf8::next(texto, pos); // one "?" per character (or per stray byte)
        ascii += '?';
    }
    return ascii;
}

bool mesmoNome(std::string_view nome, std::string_view chave) {
    nome = Trim(nome);
    // The sizes are compared first because std::equal reads as many characters of chave as nome
    // has. Only nome is trimmed, so chave must come without outer spaces.
    return nome.size() == chave.size() && std::equal(nome.begin(), nome.end(), chave.begin(),
                                                     [](unsigned char a, unsigned char b) {
                                                         return std::tolower(a) == std::tolower(b);
                                                     });
}

// Found: the value; Fim: the lookup ends empty; Segue: not found here, go on.
enum class Busca { Achou, Fim, Segue };

// The lookup in document order with a stack of its own (an answer's depth is bounded, the walk
// need not be): each level keeps the object being visited and the position of its next member.
Busca procura(const Json& raiz, std::string_view chave, const Json*& achado) {
    struct Nivel {
        Json::const_iterator atual;
        Json::const_iterator fim;
    };
    std::vector<Nivel> pilha{{raiz.cbegin(), raiz.cend()}};
    while (!pilha.empty()) {
        Nivel& nivel = pilha.back();
        if (nivel.atual == nivel.fim) {
            pilha.pop_back();
            continue;
        }
        // The position moves on before a child level is pushed: push_back may reallocate pilha and
        // leave nivel dangling, and the walk must resume after this member.
        const auto membro = nivel.atual++;
        const Json& valor = membro.value();
        if (valor.is_object()) {
            pilha.push_back({valor.cbegin(), valor.cend()});
        } else if (valor.is_array()) {
            // With {"itens":[],"id":7}, a lookup of "id" stops here and never reaches 7. With
            // {"itens":[{"a":1}],"id":7} it visits the first element, then goes on to find 7.
            if (valor.empty() || !valor.front().is_object())
                return Busca::Fim;
            pilha.push_back({valor.front().cbegin(), valor.front().cend()});
        } else if (mesmoNome(membro.key(), chave)) {
            achado = &valor;
            return Busca::Achou;
        }
    }
    return Busca::Segue;
}

bool caractereDeNome(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

} // namespace

const nlohmann::ordered_json* campoJson(const nlohmann::ordered_json& documento,
                                        std::string_view key) {
    if (!documento.is_object())
        return nullptr;
    const Json* achado = nullptr;
    return procura(documento, key, achado) == Busca::Achou ? achado : nullptr;
}

std::string getCamposJsonString(std::string_view json, std::string_view key) {
    try {
        if (jsonProfundoDemais(json))
            return {};
        const Json documento = Json::parse(dobraAscii(json));
        const Json* valor = campoJson(documento, key);
        if (!valor || valor->is_null())
            return {};
        // A number's text is written from its parsed value, so 12.50 comes back as "12.5".
        return valor->is_string() ? valor->get<std::string>() : valor->dump();
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<nlohmann::ordered_json> valorCampoJson(std::string_view json, std::string_view key) {
    if (jsonProfundoDemais(json))
        return std::nullopt;
    // Without the ASCII fold, a string holding bytes that are not UTF-8 fails this parse, where
    // getCamposJsonString could still read the answer.
    const Json documento = Json::parse(json, nullptr, false);
    if (documento.is_discarded())
        return std::nullopt;
    const Json* valor = campoJson(documento, key);
    return valor ? std::optional<Json>(*valor) : std::nullopt;
}

bool jsonNaoObjeto(std::string_view texto) {
    const Json documento = Json::parse(texto, nullptr, false);
    // Text that is not JSON at all gives false here, as an object does; [1] or "ok" gives true.
    return !documento.is_discarded() && !documento.is_object();
}

std::string textoDataJson(DateTime valor) {
    const CivilDateTime c = valor.civil();
    char texto[40];
    std::snprintf(texto, sizeof texto, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", c.year, c.month,
                  c.day, c.hour, c.minute, c.second, c.millisecond);
    return texto;
}

std::string decimalPonto(std::string_view valor) {
    std::string texto(valor);
    std::replace(texto.begin(), texto.end(), ',', '.');
    return texto;
}

std::string completaEndereco(std::string endereco, const ComplementoEndereco& complemento) {
    // Longer names first, so that ":id_viagem" never eats the start of ":id_viagem_monitoramento".
    auto marcadores = complemento.marcadores;
    std::stable_sort(marcadores.begin(), marcadores.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [nome, valor] : marcadores) {
        // An empty name would match at every position without moving forward, and the loop below
        // would not end.
        if (nome.empty())
            continue;
        const std::string codificado = http::percentEncode(valor);
        std::size_t pos = 0;
        while ((pos = endereco.find(nome, pos)) != std::string::npos) {
            const std::size_t fim = pos + nome.size();
            // ":id" is left alone in "/:id_viagem", where "_" follows it, but replaced in
            // "/:id/itens".
            if (fim < endereco.size() && caractereDeNome(endereco[fim])) {
                pos = fim;
                continue;
            }
            endereco.replace(pos, nome.size(), codificado);
            // Continues after the inserted value, so that a value is not itself searched for the
            // name just replaced.
            pos += codificado.size();
        }
    }
    endereco += http::percentEncode(complemento.valor);
    // No "?" is added here. The pairs a=1 and b=x y append "a=1&b=x%20y".
    bool primeiro = true;
    for (const auto& [nome, valor] : complemento.consulta) {
        if (!primeiro)
            endereco += '&';
        endereco += http::percentEncode(nome) + "=" + http::percentEncode(valor);
        primeiro = false;
    }
    return endereco;
}

} // namespace korva::trip_monitoring
