/*
 * Serves the route query as a SOAP 1.1 operation over HTTP. The handler set up by mount checks
 * content type and SOAPAction, has leChamada take the envelope apart and passes the call to
 * getRotasPer, which checks parameters, login and dates before asking rotasDoPeriodo for the
 * routes. A refusal at any of the SOAP steps is thrown as Falha and turned into a fault in one
 * place, so the helpers don't touch the response. Both kinds of answer are written through
 * envelope.
 */
#include "ServicoVisilog.h"

#include "CadastroBanco.h"
#include "FormatSettings.h"
#include "RotasVisilog.h"
#include "db/Query.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace korva::services::visilog {
namespace {

constexpr const char* kEnvelopeSoap = "http://schemas.xmlsoap.org/soap/envelope/";
// Compared as a whole with the names received, so a missing, extra or swapped parameter is
// refused. getRotasPer picks values by these positions; a change here must be followed there.
const std::vector<std::string> kOrdemGetRotasPer = {"SeacAut", "Lote",  "status",
                                                    "codRota", "dateI", "dateF"};

// A refusal of the service, answered as a SOAP fault.
struct Falha : std::runtime_error {
    Falha(std::string codigo, const std::string& texto)
        : std::runtime_error(texto), codigo(std::move(codigo)) {}
    std::string codigo; // soap:Client or soap:Server
};

// The operation and its parameters (name, text) of a request envelope.
struct Chamada {
    std::string operacao;
    std::vector<std::pair<std::string, std::string>> parametros;
};

// Reads the request as a stream in a single pass: Envelope, then Body, then the first element in
// it as the operation, and that element's children as parameters in their order. Operation and
// parameters must be in the service's namespace.
Chamada leChamada(const std::string& corpo, const std::string& namespaceServico) {
    QXmlStreamReader xml(QByteArray::fromStdString(corpo));
    const QString envelope = QString::fromLatin1(kEnvelopeSoap);
    const QString servico = QString::fromStdString(namespaceServico);
    // Adds the parser's own message when the XML is broken, since a syntax error otherwise looks
    // just like a missing element to the checks below.
    auto recusa = [&](const std::string& texto) {
        return Falha("soap:Client",
                     xml.hasError() ? texto + " (" + xml.errorString().toStdString() + ")" : texto);
    };
    if (!xml.readNextStartElement() || xml.name() != u"Envelope" || xml.namespaceUri() != envelope)
        throw recusa("O pedido não é um envelope SOAP 1.1.");
    bool corpoAchado = false;
    // Skips siblings ahead of the Body, such as a soap:Header, with all they contain.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"Body" && xml.namespaceUri() == envelope) {
            corpoAchado = true;
            break;
        }
        xml.skipCurrentElement();
    }
    if (!corpoAchado || !xml.readNextStartElement())
        throw recusa("O envelope não traz a operação no soap:Body.");
    if (xml.namespaceUri() != servico)
        throw recusa("A operação " + xml.name().toString().toStdString() +
                     " não está no namespace do serviço (" + namespaceServico + ").");
    Chamada chamada;
    chamada.operacao = xml.name().toString().toStdString();
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() != servico)
            throw recusa("O parâmetro " + xml.name().toString().toStdString() +
                         " não está no namespace do serviço.");
        // The name is copied first because readElementText moves the reader on to the end of the
        // element, after which name() no longer refers to the same token.
        std::string nome = xml.name().toString().toStdString();
        chamada.parametros.emplace_back(std::move(nome), xml.readElementText().toStdString());
    }
    // readNextStartElement returns false both at a closing tag and on an error. Reading on to the
    // end tells them apart and also finds faults after the operation.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        throw recusa("O envelope não é um XML válido.");
    return chamada;
}

// The callback writes only the content of the Body. Declaring the namespace before the first
// element binds it to the prefix soap there, and writeEndDocument closes the Body and Envelope
// still open.
std::string envelope(const std::function<void(QXmlStreamWriter&)>& corpo) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    const QString soap = QString::fromLatin1(kEnvelopeSoap);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeNamespace(soap, QStringLiteral("soap"));
    xml.writeStartElement(soap, QStringLiteral("Envelope"));
    xml.writeStartElement(soap, QStringLiteral("Body"));
    corpo(xml);
    xml.writeEndDocument();
    return bytes.toStdString();
}

void responde(httplib::Response& response, const std::string& namespaceServico,
              const std::string& resultado) {
    const QString servico = QString::fromStdString(namespaceServico);
    response.status = 200;
    response.set_content(envelope([&](QXmlStreamWriter& xml) {
                             // As the default namespace, it lets the response elements go out
                             // without a prefix. The JSON is plain text inside the result element,
                             // escaped by the writer.
                             xml.writeDefaultNamespace(servico);
                             xml.writeStartElement(servico, QStringLiteral("getRotasPerResponse"));
                             xml.writeTextElement(servico, QStringLiteral("getRotasPerResult"),
                                                  QString::fromStdString(resultado));
                             xml.writeEndElement();
                         }),
                         "text/xml; charset=utf-8");
}

void respondeFalha(httplib::Response& response, const Falha& falha) {
    const QString soap = QString::fromLatin1(kEnvelopeSoap);
    // SOAP 1.1 over HTTP sends faults with status 500, whichever side is to blame; faultcode makes
    // that distinction. The two inner elements are written without a namespace, as that version
    // defines them.
    response.status = 500;
    response.set_content(
        envelope([&](QXmlStreamWriter& xml) {
            xml.writeStartElement(soap, QStringLiteral("Fault"));
            xml.writeTextElement(QStringLiteral("faultcode"), QString::fromStdString(falha.codigo));
            xml.writeTextElement(QStringLiteral("faultstring"), QString::fromUtf8(falha.what()));
            xml.writeEndElement();
        }),
        "text/xml; charset=utf-8");
}

// The SOAPAction header usually carries its value in quotes. A lone quote character is shorter
// than two and stays as it is.
std::string semAspas(std::string texto) {
    if (texto.size() >= 2 && texto.front() == '"' && texto.back() == '"')
        return texto.substr(1, texto.size() - 2);
    return texto;
}

const char* const kContaServico = "SELECT USUARIO_WS_VISILOG, SENHA_WS_VISILOG FROM "
                                  "KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA";

// The login document must be exactly the account's, written without blanks.
void confereAutenticacao(const std::string& documento, const ConfiguracaoVisilog& configuracao,
                         const std::string& usuario, const std::string& senha) {
    // Parsing without exceptions gives a discarded value on bad input. That isn't an array, so the
    // chain below stops before it indexes anything.
    const auto lido = nlohmann::ordered_json::parse(documento, nullptr, false);
    // dump writes compact JSON in the order read, so comparing it with the text refuses blanks and
    // repeated names in one step.
    const bool forma = lido.is_array() && lido.size() == 1 && lido[0].is_object() &&
                       lido[0].size() == 4 && lido.dump() == documento;
    std::vector<std::string> membros;
    if (forma)
        for (const auto& [nome, valor] : lido[0].items())
            membros.push_back(nome);
    if (!forma ||
        membros != std::vector<std::string>{"AUT_CONTA", "AUT_LOCAL", "AUT_SENHA", "AUT_USUARIO"})
        throw Falha("soap:Client", "Documento de autenticação SeacAut inválido.");
    // Reached only when all four names are present, which reading members of a const object
    // requires.
    const auto& login = lido[0];
    if (login["AUT_CONTA"] != configuracao.conta || login["AUT_LOCAL"] != configuracao.local)
        throw Falha("soap:Client", "Conta ou local do Visilog inválidos.");
    if (login["AUT_USUARIO"] != usuario || login["AUT_SENHA"] != senha)
        throw Falha("soap:Client", "Usuário ou senha inválidos.");
}

DateTime data(const std::string& nome, const std::string& texto) {
    const FormatSettings brasil;
    // The length test refuses a day or month without its leading zero, as d/mm/aaaa has only nine
    // characters.
    const auto valor = texto.size() == 10 ? tryStrToDate(texto, brasil) : std::nullopt;
    if (!valor)
        throw Falha("soap:Client",
                    "O parâmetro " + nome + " não é uma data dd/mm/aaaa: \"" + texto + "\".");
    return *valor;
}

// The checks run from cheap to costly: parameter names, configured database, login, dates, then
// the plan. Lote, status and codRota have to be present, but their values aren't used.
std::string getRotasPer(const Chamada& chamada, const ConfiguracaoVisilog& configuracao) {
    std::vector<std::string> nomes;
    for (const auto& [nome, valor] : chamada.parametros)
        nomes.push_back(nome);
    if (nomes != kOrdemGetRotasPer)
        throw Falha("soap:Client",
                    "getRotasPer espera SeacAut, Lote, status, codRota, dateI e dateF, nesta "
                    "ordem.");
    if (configuracao.banco.empty())
        throw Falha("soap:Server", "O substituto do Visilog não tem base de dados (--db).");
    // Declared outside the try block because the same connection serves the planning further down.
    std::unique_ptr<planner::Banco> banco;
    std::string usuario, senha;
    try {
        banco = std::make_unique<planner::Banco>(configuracao.banco, "KORVA");
        db::Query conta(banco->database(), kContaServico);
        conta.setInteger("CODIGO_EMPRESA", configuracao.empresa);
        conta.open();
        if (!conta.eof()) {
            usuario = conta.fieldByName("USUARIO_WS_VISILOG").asString();
            senha = conta.fieldByName("SENHA_WS_VISILOG").asString();
        }
    } catch (const std::exception& erro) {
        throw Falha("soap:Server", std::string("Erro ao abrir a base de dados: ") + erro.what());
    }
    // A user or password set in the configuration wins over the database's, each independently of
    // the other.
    confereAutenticacao(chamada.parametros[0].second, configuracao,
                        configuracao.usuario.value_or(usuario), configuracao.senha.value_or(senha));
    // Kept outside the try blocks: Falha is itself a std::exception, so a bad date caught below
    // would be reported as soap:Server instead of soap:Client.
    const DateTime inicio = data("dateI", chamada.parametros[4].second);
    const DateTime fim = data("dateF", chamada.parametros[5].second);
    nlohmann::ordered_json rotas;
    try {
        rotas = rotasDoPeriodo(banco->database(), configuracao.empresa, inicio, fim,
                               configuracao.paradasPorRota);
    } catch (const std::exception& erro) {
        throw Falha("soap:Server", std::string("Erro ao montar as rotas: ") + erro.what());
    }
    // The prefix T| goes only before a list with routes; a period without orders answers a bare
    // [].
    return rotas.empty() ? std::string("[]") : "T|" + rotas.dump();
}

} // namespace

ServicoVisilog::ServicoVisilog(ConfiguracaoVisilog configuracao)
    : configuracao_(std::move(configuracao)) {}

// The handler captures this, so the service must outlive the server's use of the route.
void ServicoVisilog::mount(httplib::Server& server) {
    server.Post(kCaminho, [this](const httplib::Request& request, httplib::Response& response) {
        // Waits ahead of all checks, so refusals are delayed as well.
        if (configuracao_.atraso.count() > 0)
            std::this_thread::sleep_for(configuracao_.atraso);
        // Only the start is compared, which lets a charset parameter follow. This refusal is plain
        // text, not a SOAP fault.
        if (!request.get_header_value("Content-Type").starts_with("text/xml")) {
            response.status = 415;
            response.set_content("Unsupported Media Type: SOAP 1.1 takes text/xml.",
                                 "text/plain; charset=utf-8");
            return;
        }
        try {
            const std::string acao = semAspas(request.get_header_value("SOAPAction"));
            const std::string& ns = configuracao_.namespaceServico;
            // Three actions are recognised, but only getRotasPer is carried out; the other two get
            // a soap:Server fault once their envelope has been read. Namespace and operation are
            // joined with nothing between, so the namespace must bring its own separator.
            if (acao != ns + "getRotasPer" && acao != ns + "getRotas" &&
                acao != ns + "deletePedidosLote")
                throw Falha(
                    "soap:Client",
                    "Server did not recognize the value of HTTP Header SOAPAction: " + acao + ".");
            const Chamada chamada = leChamada(request.body, ns);
            if (ns + chamada.operacao != acao)
                throw Falha("soap:Client", "A operação do envelope (" + chamada.operacao +
                                               ") não é a do SOAPAction.");
            if (chamada.operacao != "getRotasPer")
                throw Falha("soap:Server", "O substituto do Visilog atende só getRotasPer.");
            const std::string resultado = getRotasPer(chamada, configuracao_);
            // Counted after the result exists, so refused calls don't add to it.
            ++consultas_;
            responde(response, ns, resultado);
        } catch (const Falha& falha) {
            respondeFalha(response, falha);
        }
    });
}

} // namespace korva::services::visilog
