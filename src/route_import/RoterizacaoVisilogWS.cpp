/*
 * Fetches routes from the Visilog SOAP service for a range of dates. The address comes from the
 * environment and the user and password from the sales parameters; the login is packed as JSON
 * text inside one field of the XML request. buscaRotasVisilog drives the sequence: build the
 * login, post the envelope, take the operation's result out of the answer and turn it into the
 * route text. Transport errors, SOAP faults and error statuses all become an Error, whose text
 * passes through a mask for the password before it leaves getRotasPer.
 */
#include "RoterizacaoVisilogWS.h"

#include "TextRoutines.h"
#include "http/HttpClient.h"
#include "trip_monitoring/Segredos.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>

#include <cstdlib>
#include <optional>

namespace korva::route_import {
namespace {

// Names both the request element and the end of the SOAPAction header, which have to agree.
constexpr const char* kOperacao = "getRotasPer";

// An unset variable and one holding only blanks both give an empty string, so callers need a
// single test.
std::string ambiente(const char* nome) {
    const char* valor = std::getenv(nome);
    return valor ? std::string(Trim(valor)) : std::string();
}

// A missing column, a closed or empty query and a Null field all read as empty text.
std::string textoCampo(const db::Query& parametros, const char* nome) {
    const auto coluna = parametros.findField(nome);
    if (!coluna || !parametros.active() || parametros.eof())
        return {};
    const auto campo = parametros.field(*coluna);
    return campo.isNull() ? std::string() : campo.asString();
}

// The password of a login document (AUT_SENHA of its first object); empty when there is none.
std::string senhaDoLogin(const std::string& login) {
    // Parsing runs without exceptions: malformed text yields a discarded value, which fails the
    // array test. The empty test must come before front(), which is undefined on an empty array.
    const auto documento = nlohmann::ordered_json::parse(login, nullptr, false);
    if (!documento.is_array() || documento.empty() || !documento.front().is_object())
        return {};
    const auto senha = documento.front().find("AUT_SENHA");
    return senha != documento.front().end() && senha->is_string() ? senha->get<std::string>()
                                                                  : std::string();
}

// A short, single-line excerpt of an answer body for a message.
std::string trecho(const std::string& corpo) {
    // Line breaks and tabs become spaces one for one. A body made only of them ends up empty, and
    // the caller then leaves the excerpt out of its message.
    std::string linha;
    for (char c : utf8::left(corpo, 200))
        linha += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
    return std::string(Trim(linha));
}

} // namespace

// The address is required and its absence raises; the namespace is optional and keeps the
// structure's default when the variable is empty.
ConfiguracaoVisilog ConfiguracaoVisilog::doAmbiente() {
    ConfiguracaoVisilog configuracao;
    configuracao.endereco = ambiente(kVariavelEnderecoVisilog);
    if (configuracao.endereco.empty())
        throw Error("O endereço do servidor Visilog não está configurado (variável " +
                    std::string(kVariavelEnderecoVisilog) + ").");
    // Removes every trailing slash, so an address ending in "//" loses both before the service
    // path is used with it.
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

// Gives an array with one object, as text: [{"AUT_CONTA":212,"AUT_LOCAL":"001",...}], with the
// keys in the order assigned. senhaDoLogin reads AUT_SENHA back from this shape to know what to
// mask, so the two must change together.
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
    // Declared before any element is open, so it lands on Envelope and gives it and Body the soap
    // prefix.
    xml.writeNamespace(envelope, QStringLiteral("soap"));
    xml.writeStartElement(envelope, QStringLiteral("Envelope"));
    xml.writeStartElement(envelope, QStringLiteral("Body"));
    // Written while the Body tag is still open, so the default namespace is declared there. Body
    // keeps its prefix, while the operation and its fields inherit the service namespace without
    // one.
    xml.writeDefaultNamespace(servico);
    xml.writeStartElement(servico, QLatin1String(kOperacao));
    const std::pair<const char*, const std::string*> campos[] = {
        {"SeacAut", &parametros.SeacAut}, {"Lote", &parametros.Lote},
        {"status", &parametros.status},   {"codRota", &parametros.codRota},
        {"dateI", &parametros.dateI},     {"dateF", &parametros.dateF}};
    // Empty values are still sent as empty elements. The writer escapes characters such as & and
    // <, so the JSON login travels as plain text.
    for (const auto& [nome, valor] : campos)
        xml.writeTextElement(servico, QLatin1String(nome), QString::fromStdString(*valor));
    // Closes the operation, Body and Envelope, which are all still open here.
    xml.writeEndDocument();
    return bytes.toStdString();
}

namespace {

std::string chamaGetRotasPer(const ConfiguracaoVisilog& configuracao,
                             const ParametrosGetRotasPer& parametros,
                             const trip_monitoring::Segredos& segredos) {
    http::HttpClient cliente(configuracao.endereco);
    cliente.setTimeout(configuracao.tempoEspera);
    cliente.setDeadline(configuracao.prazo);
    cliente.setMaxResponseSize(configuracao.tamanhoMaximo);
    http::Request pedido;
    pedido.method = http::Method::Post;
    pedido.path = kCaminhoServicoVisilog;
    pedido.contentType = "text/xml; charset=utf-8";
    // The namespace and the operation are joined with nothing between them, so the namespace must
    // bring its own separator: "urn:x/" gives "urn:x/getRotasPer", in quotes.
    pedido.headers = {{"SOAPAction", "\"" + configuracao.namespaceServico + kOperacao + "\""}};
    pedido.body = envelopeGetRotasPer(configuracao.namespaceServico, parametros);
    http::Response resposta;
    try {
        resposta = cliente.send(pedido);
    } catch (const http::HttpError& erro) {
        throw Error(std::string("Não foi possível consultar o serviço Visilog: ") + erro.what());
    }
    if (!resposta.ok()) {
        // A SOAP fault comes with an error status: its text says more than the status. The
        // body is masked before an excerpt can cut a secret in half.
        if (const auto falha = falhaSoap(resposta.body))
            throw Error(std::string(kRecusaVisilog) + *falha);
        const std::string detalhe = trecho(segredos.mascarar(resposta.body));
        // Without an excerpt the message ends right after the status, as in "HTTP 500."
        throw Error("O serviço Visilog respondeu com o status HTTP " +
                    std::to_string(resposta.status) + (detalhe.empty() ? "" : ": " + detalhe) +
                    ".");
    }
    return resultadoGetRotasPer(resposta.body, configuracao.namespaceServico);
}

} // namespace

std::string getRotasPer(const ConfiguracaoVisilog& configuracao,
                        const ParametrosGetRotasPer& parametros) {
    // A fault or an error page may echo the login: no text leaves with the password.
    trip_monitoring::Segredos segredos;
    // The password is taken from the login text itself, so callers need not pass it separately.
    segredos.adiciona(senhaDoLogin(parametros.SeacAut));
    try {
        return chamaGetRotasPer(configuracao, parametros, segredos);
    } catch (const Error& erro) {
        const std::string texto = segredos.mascarar(erro.what());
        // When masking changed nothing, the original exception goes on with its own type; a new
        // Error is raised just when the text had to be altered.
        if (texto == erro.what())
            throw;
        throw Error(texto);
    }
}

// The dates are passed on as given, with no check of their format; the fields not set here keep
// the defaults of ParametrosGetRotasPer.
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
