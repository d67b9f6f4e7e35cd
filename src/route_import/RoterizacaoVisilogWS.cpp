#include "RoterizacaoVisilogWS.h"

#include "TextRoutines.h"
#include "http/HttpClient.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdlib>
#include <optional>

namespace korva::route_import {
namespace {

constexpr const char* kEnvelopeSoap = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kOperacao = "getRotasPer";
constexpr const char* kResultado = "getRotasPerResult";

std::string ambiente(const char* nome) {
    const char* valor = std::getenv(nome);
    return valor ? std::string(Trim(valor)) : std::string();
}

std::string textoCampo(const db::Query& parametros, const char* nome) {
    const auto coluna = parametros.findField(nome);
    if (!coluna || !parametros.active() || parametros.eof())
        return {};
    const auto campo = parametros.field(*coluna);
    return campo.isNull() ? std::string() : campo.asString();
}

// What an answer envelope holds: the operation's result, or a fault.
struct RespostaSoap {
    std::optional<std::string> resultado;
    std::optional<std::string> falha; // faultstring (or faultcode when it has none)
    std::string erroXml;              // the reader's error when the text is not well-formed XML
};

RespostaSoap leResposta(const std::string& texto, const std::string& namespaceServico) {
    RespostaSoap resposta;
    QXmlStreamReader xml(QByteArray::fromStdString(texto));
    const QString envelope = QString::fromLatin1(kEnvelopeSoap);
    const QString servico = QString::fromStdString(namespaceServico);
    bool emFalha = false;
    std::string codigoFalha;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.namespaceUri() == envelope && xml.name() == u"Fault")
            emFalha = false;
        if (!xml.isStartElement())
            continue;
        if (xml.namespaceUri() == envelope && xml.name() == u"Fault") {
            emFalha = true;
            resposta.falha = std::string();
        } else if (emFalha && xml.name() == u"faultcode") {
            codigoFalha = xml.readElementText(QXmlStreamReader::IncludeChildElements).toStdString();
        } else if (emFalha && xml.name() == u"faultstring") {
            resposta.falha =
                xml.readElementText(QXmlStreamReader::IncludeChildElements).toStdString();
        } else if (!emFalha && xml.name() == QLatin1String(kResultado) &&
                   xml.namespaceUri() == servico) {
            resposta.resultado = xml.readElementText().toStdString();
        }
    }
    if (xml.hasError())
        resposta.erroXml = xml.errorString().toStdString();
    if (resposta.falha && resposta.falha->empty())
        resposta.falha = codigoFalha;
    return resposta;
}

[[noreturn]] void falhaDoServico(const std::string& texto) {
    throw Error("O serviço Visilog recusou a consulta: " + texto);
}

// A short, single-line excerpt of an answer body for a message.
std::string trecho(const std::string& corpo) {
    std::string linha;
    for (char c : utf8::left(corpo, 200))
        linha += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
    return std::string(Trim(linha));
}

} // namespace

ConfiguracaoVisilog ConfiguracaoVisilog::doAmbiente() {
    ConfiguracaoVisilog configuracao;
    configuracao.endereco = ambiente(kVariavelEnderecoVisilog);
    if (configuracao.endereco.empty())
        throw Error("O endereço do servidor Visilog não está configurado (variável " +
                    std::string(kVariavelEnderecoVisilog) + ").");
    while (configuracao.endereco.ends_with('/'))
        configuracao.endereco.pop_back();
    const std::string servico = ambiente(kVariavelNamespaceVisilog);
    if (!servico.empty())
        configuracao.namespaceServico = servico;
    return configuracao;
}

CredenciaisVisilog CredenciaisVisilog::ler(const db::Query& parametros) {
    return {textoCampo(parametros, "USUARIO_WS_VISILOG"),
            textoCampo(parametros, "SENHA_WS_VISILOG")};
}

std::string autenticacaoVisilog(const std::string& usuario, const std::string& senha) {
    nlohmann::ordered_json login;
    login["AUT_CONTA"] = 212;
    login["AUT_LOCAL"] = "001";
    login["AUT_SENHA"] = senha;
    login["AUT_USUARIO"] = usuario;
    try {
        return nlohmann::ordered_json::array({login}).dump();
    } catch (const nlohmann::json::exception&) {
        // Only text that is not UTF-8 fails; the message never carries the password.
        throw Error("O usuário ou a senha do serviço Visilog nos Parâmetros de Vendas contém "
                    "caracteres inválidos.");
    }
}

std::string envelopeGetRotasPer(const std::string& namespaceServico,
                                const ParametrosGetRotasPer& parametros) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    const QString envelope = QString::fromLatin1(kEnvelopeSoap);
    const QString servico = QString::fromStdString(namespaceServico);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeNamespace(envelope, QStringLiteral("soap"));
    xml.writeStartElement(envelope, QStringLiteral("Envelope"));
    xml.writeStartElement(envelope, QStringLiteral("Body"));
    xml.writeDefaultNamespace(servico);
    xml.writeStartElement(servico, QLatin1String(kOperacao));
    const std::pair<const char*, const std::string*> campos[] = {
        {"SeacAut", &parametros.SeacAut}, {"Lote", &parametros.Lote},
        {"status", &parametros.status},   {"codRota", &parametros.codRota},
        {"dateI", &parametros.dateI},     {"dateF", &parametros.dateF}};
    for (const auto& [nome, valor] : campos)
        xml.writeTextElement(servico, QLatin1String(nome), QString::fromStdString(*valor));
    xml.writeEndDocument();
    return bytes.toStdString();
}

std::string resultadoGetRotasPer(const std::string& resposta, const std::string& namespaceServico) {
    const RespostaSoap lida = leResposta(resposta, namespaceServico);
    if (lida.falha)
        falhaDoServico(*lida.falha);
    if (!lida.erroXml.empty())
        throw Error("A resposta do serviço Visilog não é um XML válido: " + lida.erroXml);
    if (!lida.resultado)
        throw Error("A resposta do serviço Visilog não traz o resultado de getRotasPer.");
    return *lida.resultado;
}

std::string textoRotasVisilog(const std::string& resultado) {
    if (!resultado.starts_with('T'))
        return resultado;
    std::size_t posicao = 1;
    if (posicao < resultado.size())
        utf8::next(resultado, posicao);
    return resultado.substr(posicao);
}

std::string getRotasPer(const ConfiguracaoVisilog& configuracao,
                        const ParametrosGetRotasPer& parametros) {
    http::HttpClient cliente(configuracao.endereco);
    cliente.setTimeout(configuracao.tempoEspera);
    http::Request pedido;
    pedido.method = http::Method::Post;
    pedido.path = kCaminhoServicoVisilog;
    pedido.contentType = "text/xml; charset=utf-8";
    pedido.headers = {{"SOAPAction", "\"" + configuracao.namespaceServico + kOperacao + "\""}};
    pedido.body = envelopeGetRotasPer(configuracao.namespaceServico, parametros);
    http::Response resposta;
    try {
        resposta = cliente.send(pedido);
    } catch (const http::HttpError& erro) {
        throw Error(std::string("Não foi possível consultar o serviço Visilog: ") + erro.what());
    }
    if (!resposta.ok()) {
        // A SOAP fault comes with an error status: its text says more than the status.
        const RespostaSoap lida = leResposta(resposta.body, configuracao.namespaceServico);
        if (lida.falha)
            falhaDoServico(*lida.falha);
        const std::string detalhe = trecho(resposta.body);
        throw Error("O serviço Visilog respondeu com o status HTTP " +
                    std::to_string(resposta.status) + (detalhe.empty() ? "" : ": " + detalhe) +
                    ".");
    }
    return resultadoGetRotasPer(resposta.body, configuracao.namespaceServico);
}

std::string buscaRotasVisilog(const CredenciaisVisilog& credenciais, const std::string& dataInicial,
                              const std::string& dataFinal,
                              const ConfiguracaoVisilog& configuracao) {
    ParametrosGetRotasPer parametros;
    parametros.SeacAut = autenticacaoVisilog(credenciais.usuario, credenciais.senha);
    parametros.dateI = dataInicial;
    parametros.dateF = dataFinal;
    return textoRotasVisilog(getRotasPer(configuracao, parametros));
}

} // namespace korva::route_import
