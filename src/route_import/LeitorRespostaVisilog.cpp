/*
 * Takes the getRotasPer result, or the fault, out of a SOAP answer and strips the marker in front
 * of the route text. One pass over the XML collects result, fault and parse error together; the
 * public functions then decide which of them counts. Errors reach the caller as Error with a
 * message for the user.
 */
#include "LeitorRespostaVisilog.h"

#include "Errors.h"
#include "TextRoutines.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

namespace korva::route_import {
namespace {

constexpr const char* kResultado = "getRotasPerResult";

// What an answer envelope holds: the operation's result, or a fault.
struct RespostaSoap {
    // Without a value the element was absent; an empty text is a result that came back empty.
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
            // Set as soon as the fault opens, so a fault without any text still counts as one.
            resposta.falha = std::string();
        } else if (emFalha && xml.name() == u"faultcode") {
            // Kept aside until the end, because a faultstring with text takes precedence over it.
            codigoFalha = xml.readElementText(QXmlStreamReader::IncludeChildElements).toStdString();
        } else if (emFalha && xml.name() == u"faultstring") {
            resposta.falha =
                xml.readElementText(QXmlStreamReader::IncludeChildElements).toStdString();
        } else if (!emFalha && xml.name() == QLatin1String(kResultado) &&
                   xml.namespaceUri() == servico) {
            // Called without IncludeChildElements, so a child element inside the result raises a
            // reader error, which ends up in erroXml.
            resposta.resultado = xml.readElementText().toStdString();
        }
    }
    if (xml.hasError())
        resposta.erroXml = xml.errorString().toStdString();
    if (resposta.falha && resposta.falha->empty())
        resposta.falha = codigoFalha;
    return resposta;
}

} // namespace

// The fault is tested first: the service's own refusal is shown even when the XML breaks after it.
std::string resultadoGetRotasPer(const std::string& resposta, const std::string& namespaceServico) {
    const RespostaSoap lida = leResposta(resposta, namespaceServico);
    if (lida.falha)
        throw Error(kRecusaVisilog + *lida.falha);
    if (!lida.erroXml.empty())
        throw Error("A resposta do serviço Visilog não é um XML válido: " + lida.erroXml);
    if (!lida.resultado)
        throw Error("A resposta do serviço Visilog não traz o resultado de getRotasPer.");
    return *lida.resultado;
}

std::optional<std::string> falhaSoap(const std::string& resposta) {
    // Looks for the fault alone, so the namespace plays no part and text that is not XML gives
    // nullopt unless a fault was read before the error.
    return leResposta(resposta, std::string()).falha;
}

std::string textoRotasVisilog(const std::string& resultado) {
    if (!resultado.starts_with('T'))
        return resultado;
    std::size_t posicao = 1;
    // Drops the whole character after the "T", which may take several bytes in UTF-8: "T;abc"
    // gives "abc", and a lone "T" gives an empty text.
    if (posicao < resultado.size())
        utf8::next(resultado, posicao);
    return resultado.substr(posicao);
}

} // namespace korva::route_import
