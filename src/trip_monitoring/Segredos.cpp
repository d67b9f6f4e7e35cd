#include "Segredos.h"

#include "http/HttpClient.h"

#include <QByteArray>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace korva::trip_monitoring {

namespace {

std::string minusculas(std::string_view texto) {
    std::string resultado(texto);
    std::transform(resultado.begin(), resultado.end(), resultado.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return resultado;
}

std::string substitui(std::string texto, const std::string& segredo) {
    for (auto pos = texto.find(segredo); pos != std::string::npos;
         pos = texto.find(segredo, pos + 3))
        texto.replace(pos, segredo.size(), kMascara);
    return texto;
}

// The values of members named like a secret, found in a JSON text at any depth: the walk keeps
// its own stack, since a text to mask may nest as deep as it likes.
void valoresSecretos(const nlohmann::json& raiz, std::vector<std::string>& achados) {
    std::vector<const nlohmann::json*> pendentes{&raiz};
    while (!pendentes.empty()) {
        const nlohmann::json& valor = *pendentes.back();
        pendentes.pop_back();
        if (valor.is_object()) {
            for (auto membro = valor.cbegin(); membro != valor.cend(); ++membro) {
                const bool secreto = nomeSecreto(membro.key());
                if (secreto && membro->is_string() && !membro->get<std::string>().empty())
                    achados.push_back(membro->get<std::string>());
                else if (secreto && membro->is_number())
                    achados.push_back(membro->dump());
                else if (membro->is_structured())
                    pendentes.push_back(&*membro);
            }
        } else if (valor.is_array()) {
            for (const auto& elemento : valor)
                if (elemento.is_structured())
                    pendentes.push_back(&elemento);
        }
    }
}

// The text as XML character data or an attribute carries it; writers differ on the apostrophe.
std::string escapeXml(std::string_view texto, bool apostrofo) {
    std::string xml;
    for (const char c : texto) {
        switch (c) {
        case '&':
            xml += "&amp;";
            break;
        case '<':
            xml += "&lt;";
            break;
        case '>':
            xml += "&gt;";
            break;
        case '"':
            xml += "&quot;";
            break;
        case '\'':
            xml += apostrofo ? "&apos;" : "'";
            break;
        default:
            xml += c;
        }
    }
    return xml;
}

// The values of form fields (name=value&...) named like a secret, decoded.
void camposSecretos(std::string_view texto, std::vector<std::string>& achados) {
    std::size_t inicio = 0;
    while (inicio <= texto.size()) {
        const std::size_t fim = std::min(texto.find('&', inicio), texto.size());
        const std::string_view campo = texto.substr(inicio, fim - inicio);
        const std::size_t igual = campo.find('=');
        if (igual != std::string_view::npos && nomeSecreto(campo.substr(0, igual))) {
            const std::string valor(campo.substr(igual + 1));
            if (!valor.empty()) {
                achados.push_back(valor);
                achados.push_back(QByteArray::fromPercentEncoding(QByteArray::fromStdString(valor))
                                      .toStdString());
            }
        }
        inicio = fim + 1;
    }
}

} // namespace

bool nomeSecreto(std::string_view nome) {
    static constexpr std::array<std::string_view, 13> kNomes = {
        "password",      "senha",         "uuid",          "token",  "access_token",
        "refresh_token", "id_token",      "client_secret", "secret", "apikey",
        "api_key",       "authorization", "aut_senha"};
    const std::string minusculo = minusculas(nome);
    return std::find(kNomes.begin(), kNomes.end(), minusculo) != kNomes.end();
}

void Segredos::adiciona(const std::string& segredo) {
    if (segredo.empty())
        return;
    formas_.insert(segredo);
    // As a JSON string carries it, as a form or an address carries it.
    const std::string json = nlohmann::json(segredo).dump();
    formas_.insert(json.substr(1, json.size() - 2));
    formas_.insert(http::percentEncode(segredo));
    std::string formulario = http::percentEncode(segredo);
    for (auto pos = formulario.find("%20"); pos != std::string::npos;
         pos = formulario.find("%20", pos + 1))
        formulario.replace(pos, 3, "+");
    formas_.insert(formulario);
    // As an XML text carries it, plain or inside a JSON string (a SOAP envelope or fault).
    for (const bool apostrofo : {false, true}) {
        formas_.insert(escapeXml(segredo, apostrofo));
        formas_.insert(escapeXml(json.substr(1, json.size() - 2), apostrofo));
    }
}

void Segredos::adicionaLoginBasico(const std::string& usuario, const std::string& senha) {
    adiciona(senha);
    if (!senha.empty())
        formas_.insert(QByteArray::fromStdString(usuario + ":" + senha).toBase64().toStdString());
}

std::string Segredos::mascarar(std::string_view texto) const {
    std::vector<std::string> achados(formas_.begin(), formas_.end());
    const auto json = nlohmann::json::parse(texto, nullptr, false);
    if (!json.is_discarded())
        valoresSecretos(json, achados);
    else
        camposSecretos(texto, achados);
    // Longer forms first: a secret that contains another is masked whole.
    std::sort(achados.begin(), achados.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    std::string resultado(texto);
    for (const auto& segredo : achados)
        if (!segredo.empty() && segredo != kMascara)
            resultado = substitui(std::move(resultado), segredo);
    return resultado;
}

} // namespace korva::trip_monitoring
