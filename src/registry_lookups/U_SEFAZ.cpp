/*
 * Answers a taxpayer registration query from the cache of recent answers or, failing that, by a
 * request to the fiscal document manager. ConsultaCNPJ drives it: consulta reads the settings,
 * looks in the cache, calls requisicao on a miss, stores a suitable answer and has it read into a
 * record, which AvaliaConsulta then turns into the result code. Failures travel as exceptions
 * inside and become the text of MotivoRetorno. The query objects and the HTTP client are members
 * reused by every call, so one object runs one query at a time.
 */
#include "registry_lookups/U_SEFAZ.h"

#include "TextRoutines.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

#include <algorithm>
#include <exception>

namespace korva::registry {

namespace {

// A registry answer whose XML ends before its document does was cut on the way (the transport
// cannot always tell: a chunked answer closed before its last part may look whole). Only the
// premature end counts; any other oddity of a whole answer is left to the reader.
bool documentoCortado(const std::string& corpo) {
    // A blank body, one that does not begin with "<" and an exception answer are never called cut;
    // they go on to the reader as they are.
    const auto inicio = corpo.find_first_not_of(" \t\r\n");
    if (inicio == std::string::npos || corpo[inicio] != '<' || RespostaComExcecao(corpo))
        return false;
    // The loop also ends at the first XML error, so the error kind decides: "<a><b>" runs out of
    // text and counts as cut, while "<a></b>" stops on a mismatched tag and does not.
    QXmlStreamReader leitor(QByteArray::fromStdString(corpo));
    while (!leitor.atEnd())
        leitor.readNext();
    return leitor.error() == QXmlStreamReader::PrematureEndOfDocumentError;
}

// The join gives no row when the session's company has no parameters; consulta reports that case.
// The company's own CNPJ comes along because the request must name who is asking.
const std::string kSqlParametros =
    "select e.cgc cnpj, p.edoc_host, p.edoc_porta, p.edoc_grupo, p.edoc_usuario, p.edoc_senha "
    "from korva_fis.empresa e, korva_nfe.parametros p where e.codigo_empresa = p.codigo_empresa "
    "and e.codigo_empresa = korva.pkg_korva.get_empresa";

// The age limit is a rolling 24 hours, not a calendar day: an answer dated yesterday 15:00 is
// found until 15:00 today.
const std::string kSqlCache = "select xml from KORVA.CACHE_CADASTRO where cnpj = :pCNPJ and uf = "
                              ":pUF and data >= (sysdate - 1)";

// One block: old rows out, this CNPJ and state replaced.
const std::string kSqlGravaCache =
    "BEGIN "
    "DELETE FROM KORVA.CACHE_CADASTRO WHERE DATA <= TRUNC(SYSDATE-2); "
    "DELETE FROM KORVA.CACHE_CADASTRO WHERE CNPJ = :pCNPJ AND UF = :pUF; "
    "INSERT INTO KORVA.CACHE_CADASTRO (CNPJ, UF, XML) VALUES (:pCNPJ, :pUF, :pXML); "
    "END;";

const std::string kSqlCidade = "SELECT DESCRICAO FROM KORVA_FIN.CIDADE WHERE CODIGO_MUNICIPIO_IBGE "
                               "= :CODIGO_MUNICIPIO AND UF = :UF";

// Column and parameter pass through the same function, so that both CNPJs are compared in one
// form.
const std::string kSqlInscricao =
    "select korva.so_numero(c.inscricao_estadual) inscricao_estadual from korva_fin.cliente c "
    "where korva.so_numero(c.cgc) = korva.so_numero(:CNPJ)";

// Lets the calling window repaint between the steps of a query (user input waits).
void deixaJanelaAtualizar() {
    // Without an application object there is no event loop to serve, and the query runs without
    // repainting.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Counts UTF-8 characters rather than bytes by skipping continuation bytes (10xxxxxx): "ção" has 5
// bytes and gives 3. The cache limit is measured with it.
std::size_t caracteres(const std::string& utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// A reason for MotivoRetorno from any failure of the query.
std::string mensagemDe(const std::exception& error) {
    // An exception without text still has to leave a reason for the caller to show.
    std::string text = error.what();
    return text.empty() ? std::string("Erro na consulta ao cadastro") : text;
}

// The reason of a query not sent in a run whose manager could not be reached.
const std::string kNaoConsultado =
    "Consulta não enviada: o gerenciador de documentos fiscais não respondeu nesta verificação. ";

// The manager answered, but not with the registry's answer.
class RespostaInvalida : public korva::Error {
public:
    using korva::Error::Error;
};

} // namespace

// Time-out and deadline start with the same value; setTempoLeitura and setPrazo change them
// separately afterwards.
TF_SEFAZ::TF_SEFAZ(db::Database& database)
    : database_(database), qryParametros_(database, kSqlParametros), qryCache_(database, kSqlCache),
      qryGravaCache_(database, kSqlGravaCache), qryCidade_(database, kSqlCidade),
      qryInscricao_(database, kSqlInscricao) {
    http_.setTimeout(kTempoLeitura);
    http_.setDeadline(kTempoLeitura);
    http_.setMaxResponseSize(kTamanhoMaximoResposta);
}

int TF_SEFAZ::ConsultaCNPJ(const std::string& cnpj, const std::string& uf) {
    // Cleared first, so that the previous client's registration cannot remain beside this query's
    // result.
    XMLCadastro.clear();
    TXMLCadastro resultado;
    try {
        // Exceptions that get here come from reading the settings or the cache; consulta itself
        // turns later ones into a record. The record built from them has an empty SituacaoRetorno,
        // which AvaliaConsulta answers with -1.
        resultado = consulta(cnpj, uf);
    } catch (const std::exception& error) {
        resultado.clear();
        resultado.MotivoRetorno = mensagemDe(error);
    }
    try {
        return AvaliaConsulta(
            resultado, XMLCadastro, [&] { return inscricaoCliente(cnpj); },
            [&](const std::string& codigo, const std::string& estado) {
                return cidadeDoMunicipio(codigo, estado);
            });
    } catch (const std::exception& error) {
        // A database failure while several registrations are read.
        XMLCadastro.SituacaoRetorno.clear();
        // Both situations are emptied so that a half-read answer does not pass for a decision; the
        // other fields keep what had been read.
        XMLCadastro.SituacaoCadastro.clear();
        XMLCadastro.MotivoRetorno = mensagemDe(error);
        return kCadastroIndefinido;
    }
}

TXMLCadastro TF_SEFAZ::consulta(const std::string& cnpj, const std::string& uf) {
    // A cache hit leaves this query open, since requisicao is what closes it after reading the
    // row. Closing and reopening also picks up changed settings on each call.
    qryParametros_.close();
    qryParametros_.open();
    // Checked before the cache: without settings even a stored answer is not used.
    if (qryParametros_.eof()) {
        qryParametros_.close();
        TXMLCadastro semParametros;
        semParametros.MotivoRetorno = "Parametros NFE não configurado para a empresa";
        return semParametros;
    }

    std::string resposta;
    bool emCache = false;
    qryCache_.close();
    // The CNPJ is looked up exactly as the caller wrote it, and gravaCache stores it the same way,
    // so "1/2" and "12" would be separate entries.
    qryCache_.setText("pCNPJ", cnpj);
    qryCache_.setText("pUF", uf);
    qryCache_.open();
    for (; !qryCache_.eof(); qryCache_.next()) {
        const std::string xml = qryCache_.fieldByName("XML").asString();
        // A stored text without cStat is passed over and the next row tried; if none has it, the
        // manager is asked.
        if (FindString("<cStat>", xml)) {
            resposta = xml;
            emCache = true;
            break;
        }
    }
    qryCache_.close();

    // From here on a failure keeps whatever answer had arrived: XML stays empty when the request
    // failed, but holds the answer when a later step did.
    try {
        if (!emCache) {
            deixaJanelaAtualizar();
            resposta = requisicao(cnpj, uf);
            deixaJanelaAtualizar();
            // Exactly 4,000 characters are still stored, 4,001 are not. An answer without cStat,
            // such as an exception, stays out of the cache, so the next query asks again.
            if (caracteres(resposta) <= kTamanhoMaximoCache && FindString("<cStat>", resposta))
                gravaCache(cnpj, uf, resposta);
        }
        return LeRespostaConsulta(resposta,
                                  [&](const std::string& codigo, const std::string& estado) {
                                      return cidadeDoMunicipio(codigo, estado);
                                  });
    } catch (const std::exception& error) {
        TXMLCadastro falha;
        falha.XML = resposta;
        falha.MotivoRetorno = mensagemDe(error);
        return falha;
    }
}

std::string TF_SEFAZ::requisicao(const std::string& cnpj, const std::string& uf) {
    // The settings row is the current row of qryParametros_.
    std::string host(Trim(qryParametros_.fieldByName("EDOC_HOST").asString()));
    const std::string empresa = qryParametros_.fieldByName("CNPJ").asString();
    const std::string grupo = qryParametros_.fieldByName("EDOC_GRUPO").asString();
    const std::string usuario = qryParametros_.fieldByName("EDOC_USUARIO").asString();
    const std::string senha = qryParametros_.fieldByName("EDOC_SENHA").asString();
    // The port's null state and number are taken while the row is still current; after the close
    // below only the local copies are used.
    const auto porta = qryParametros_.fieldByName("EDOC_PORTA");
    const bool semPorta = porta.isNull();
    const auto numeroPorta = porta.asInteger();
    qryParametros_.close();

    if (host.empty())
        throw korva::Error("Endereço do gerenciador de documentos fiscais não configurado");
    if (!host.starts_with("http"))
        host = "http://" + host;
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    // A null port adds nothing, which leaves the scheme's default port.
    if (!semPorta)
        host += ":" + std::to_string(numeroPorta);

    // Reached only on a cache miss, so stored answers still serve a run whose manager is absent.
    if (emRodada_ && !semResposta_.empty())
        throw korva::Error(kNaoConsultado + semResposta_);

    http::Request request;
    request.path = host + kCaminhoConsulta;
    // "cnpj" is the company that asks, "CNPJConsCad" the taxpayer being looked up.
    request.query = {{"grupo", grupo}, {"cnpj", empresa}, {"CNPJConsCad", cnpj}, {"UF", uf}};
    request.headers = {{"encode", "true"}, {"cnpj", empresa}, {"grupo", grupo}};
    // The credentials are set for this request alone; each way out of the send, normal or by
    // exception, clears them again.
    http_.setBasicAuthentication(usuario, senha);
    http::Response response;
    try {
        response = http_.send(request);
    } catch (const http::HttpError& erro) {
        http_.clearAuthentication();
        // Only a time-out or a failed connection stops the rest of the run. After other errors the
        // next query makes its own request.
        if (emRodada_ && (erro.kind() == http::HttpError::Kind::Timeout ||
                          erro.kind() == http::HttpError::Kind::Connection))
            semResposta_ = erro.what();
        throw;
    } catch (...) {
        http_.clearAuthentication();
        throw;
    }
    http_.clearAuthentication();
    // An exception answer carries its reason whatever the status; any other error status has
    // no registry answer to read.
    if (!response.ok() && !RespostaComExcecao(response.body))
        throw RespostaInvalida("O gerenciador de documentos fiscais respondeu com o código HTTP " +
                               std::to_string(response.status) + " à consulta de cadastro");
    // Tested before returning because a cut answer may already contain cStat, and would then be
    // stored and served again from the cache.
    if (documentoCortado(response.body))
        throw RespostaInvalida("Resposta incompleta (HTTP " + std::to_string(response.status) +
                               ", o documento XML termina antes do fim) do gerenciador de "
                               "documentos fiscais à consulta de cadastro");
    return response.body;
}

// Checks nothing itself: consulta has already tested the length and the presence of cStat. A
// database error here goes up to consulta and ends the query with -1.
void TF_SEFAZ::gravaCache(const std::string& cnpj, const std::string& uf, const std::string& xml) {
    qryGravaCache_.setText("pCNPJ", cnpj);
    qryGravaCache_.setText("pUF", uf);
    qryGravaCache_.setText("pXML", xml);
    qryGravaCache_.execSql();
}

// Serves as the town lookup of both the reading and the decision. An unknown code gives an empty
// text, not an error, and the name is copied before the query closes.
std::string TF_SEFAZ::cidadeDoMunicipio(const std::string& codigoMunicipio, const std::string& uf) {
    qryCidade_.close();
    qryCidade_.setText("CODIGO_MUNICIPIO", codigoMunicipio);
    qryCidade_.setText("UF", uf);
    qryCidade_.open();
    std::string cidade = qryCidade_.eof() ? "" : qryCidade_.fieldByName("DESCRICAO").asString();
    qryCidade_.close();
    return cidade;
}

// Uses the first row found; a CNPJ that is not a client's gives an empty text.
std::string TF_SEFAZ::inscricaoCliente(const std::string& cnpj) {
    qryInscricao_.close();
    qryInscricao_.setText("CNPJ", cnpj);
    qryInscricao_.open();
    std::string inscricao =
        qryInscricao_.eof() ? "" : qryInscricao_.fieldByName("INSCRICAO_ESTADUAL").asString();
    qryInscricao_.close();
    return inscricao;
}

} // namespace korva::registry
