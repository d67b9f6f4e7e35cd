/*
 * Reads an integration's registered resource and its cached token, and records each call made to
 * it in the log. The log writer looks the resource up by API id and name, grades the HTTP status,
 * masks and cuts the texts, inserts the row and then moves the resource's pointer. That pointer is
 * also the clock of the token cache: the validity read with a token is the pointer plus 120
 * minutes. Storing a token therefore does not renew it by itself; the successful "Authenticate"
 * call must be logged as well. The functions keep no state between calls and share only the
 * database rows.
 */
#include "RegistroIntegracao.h"

#include "FormatSettings.h"
#include "RotinasBanco.h"
#include "Segredos.h"
#include "TextoCortado.h"
#include "db/Query.h"

#include <cstdio>

namespace korva::trip_monitoring {

namespace {

// Sizes of INTEGRACAO_LOG's text columns that are not CLOBs.
constexpr std::size_t kTamanhoIdentificador = 4000;
constexpr std::size_t kTamanhoChave = 100;

// Q_ParametrosIntegracao
const char* const kConsultaRecurso =
    "select api.id_integracao_api, api.nome integracao, trim(api.dominio) operador,"
    " trim(api.usuario) usuario, trim(api.senha) senha, trim(api.token) token,"
    " upper(recurso_api.nome_recurso) nome_recurso,"
    " api.url||recurso_api.stored_procedure recurso, recurso_api.id_integracao_recurso,"
    " to_char(to_date(recurso_api.ponteiro_integracao, 'dd/mm/yyyy hh24:mi:ss'),"
    " 'dd/mm/yyyy hh24:mi:ss') dataInicial"
    " from korva_mat.integracao_recurso recurso_api, korva_mat.integracao_api api"
    " where recurso_api.id_integracao_api = api.id_integracao_api"
    " and upper(recurso_api.nome_recurso) = upper(:nome_recurso)"
    " and api.id_integracao_api = :id_integracao_api";

// Q_ValidaToken
const char* const kConsultaToken =
    "select api.nome integracao, recurso_api.nome_recurso, trim(api.token) token,"
    " recurso_api.ponteiro_integracao ponteiro,"
    " to_char(to_date(recurso_api.ponteiro_integracao, 'dd/mm/yyyy hh24:mi:ss')"
    " + (interval '120' minute), 'dd/mm/yyyy hh24:mi:ss') validade_token,"
    " recurso_api.frequencia"
    " from korva_mat.integracao_recurso recurso_api, korva_mat.integracao_api api"
    " where recurso_api.id_integracao_api = api.id_integracao_api"
    " and upper(recurso_api.nome_recurso) = upper(:nome_recurso)"
    " and api.id_integracao_api = :id_integracao_api";

// The token sits on the API row, not on the resource, so all resources of one API share it and a
// new token replaces the previous one.
const char* const kGravaToken =
    "update korva_mat.integracao_api set token = :token where id_integracao_api = "
    ":id_integracao_api";

const char* const kInsereLog =
    "insert into korva_mat.integracao_log (id_integracao_log, id_integracao_recurso,"
    " timestamp_log, identificador, chave, situacao, json_envio, json_retorno, mensagem_retorno,"
    " resolve_integracao) values (:id_integracao_log, :id_integracao_recurso, :timestamp_log,"
    " :identificador, :chave, :situacao, :json_envio, :json_retorno, :mensagem_retorno,"
    " :resolve_integracao)";

// The pointer is stored as text, and both lookups parse it with to_date and 'dd/mm/yyyy
// hh24:mi:ss'. A value in another layout would break those queries, not this update.
const char* const kMovePonteiro =
    "update korva_mat.integracao_recurso set ponteiro_integracao = :ponteiro_integracao"
    " where id_integracao_recurso = :id_integracao_recurso";

const char* const kSequenciaLog = "KORVA_MAT.SQ_INTEGRACAO_LOG";

// Turns "05/03/2024 14:07:09" into a DateTime. An empty text, which an unset pointer yields, gives
// nullopt, and TokenIntegracao::valido then answers false.
std::optional<DateTime> textoParaData(const std::string& texto) {
    // "dd/mm/yyyy hh24:mi:ss" as the database renders it.
    int dia = 0, mes = 0, ano = 0, hora = 0, minuto = 0, segundo = 0;
    // The widths in the format are maxima, so sscanf alone would accept "5/3/2024 1:2:3"; the
    // length test demands the full 19 characters. A date such as 31/02/2024 parses but fails the
    // calendar check.
    if (texto.size() != 19 ||
        std::sscanf(texto.c_str(), "%2d/%2d/%4d %2d:%2d:%2d", &dia, &mes, &ano, &hora, &minuto,
                    &segundo) != 6 ||
        !isValidCivilDate(ano, mes, dia))
        return std::nullopt;
    return DateTime::fromCivil({ano, mes, dia, hora, minuto, segundo, 0});
}

} // namespace

std::optional<RecursoIntegracao> consultaRecurso(db::Database& database, int idApi,
                                                 const std::string& nomeRecurso) {
    db::Query query(database, kConsultaRecurso);
    query.setText("nome_recurso", nomeRecurso);
    query.setInteger("id_integracao_api", idApi);
    query.open();
    if (query.eof())
        return std::nullopt;
    RecursoIntegracao recurso;
    recurso.idApi = static_cast<int>(query.fieldByName("id_integracao_api").asInteger());
    recurso.integracao = query.fieldByName("integracao").asString();
    recurso.operador = query.fieldByName("operador").asString();
    recurso.usuario = query.fieldByName("usuario").asString();
    recurso.senha = query.fieldByName("senha").asString();
    recurso.token = query.fieldByName("token").asString();
    recurso.nomeRecurso = query.fieldByName("nome_recurso").asString();
    recurso.recurso = query.fieldByName("recurso").asString();
    recurso.idRecurso = query.fieldByName("id_integracao_recurso").asFloat();
    recurso.dataInicial = query.fieldByName("dataInicial").asString();
    return recurso;
}

// With no registry row the default result comes back, an empty token without validity, so callers
// see it as expired and need no separate check. With the pointer at 10:00:00 the token is valid up
// to and including 12:00:00.
TokenIntegracao consultaToken(db::Database& database, int idApi, const std::string& nomeRecurso) {
    db::Query query(database, kConsultaToken);
    query.setText("nome_recurso", nomeRecurso);
    query.setInteger("id_integracao_api", idApi);
    query.open();
    TokenIntegracao token;
    if (query.eof())
        return token;
    token.token = query.fieldByName("token").asString();
    token.validade = textoParaData(query.fieldByName("validade_token").asString());
    return token;
}

// Leaves the pointer alone: until GravaLogIntegracao writes a 2xx row for "Authenticate", the new
// token is still judged by the old validity.
void gravaToken(db::Database& database, int idApi, const std::string& token) {
    db::Query query(database, kGravaToken);
    query.setText("token", token);
    query.setInteger("id_integracao_api", idApi);
    query.execSql();
}

// The order of the words must follow the values of TipoLog, which index them. Identifier "123"
// with type 1 gives "123 ALTERAÇÃO"; a type outside 0 to 4 adds no word and leaves the identifier
// as it is.
std::string identificadorLog(const std::string& identificador, int tipo) {
    static const char* const kPalavras[] = {"INCLUSÃO", "ALTERAÇÃO", "CONSULTA", "EXCLUSÃO",
                                            "PATCH"};
    const std::string palavra = tipo >= 0 && tipo <= 4 ? kPalavras[tipo] : "";
    if (identificador.empty())
        return palavra;
    return palavra.empty() ? identificador : identificador + " " + palavra;
}

SituacaoIntegracao situacaoIntegracao(int status) {
    if (status >= 200 && status <= 299)
        return {"Integração Concluida", 0};
    // A 404 has always been logged as unknown (the console's readers rely on it), although it
    // lies inside the client range.
    if (status == 404)
        return {"ERRO DESCONHECIDO", 1};
    // The range stops at 414, so 422 or 429 falls through to the last line as unknown. The 404
    // test has to stay above this one, or 404 would be graded as a client error.
    if (status >= 300 && status <= 414)
        return {"Integração Pendente (Cliente)", 1};
    if (status >= 500 && status <= 511)
        return {"Integração Pendente (Servidor)", 1};
    if (status == 999)
        return {"Integração Pendente (Falha)", 1};
    return {"ERRO DESCONHECIDO", 1};
}

// Must produce the same layout the queries parse with to_date, here with "nn" for the minutes.
std::string textoPonteiro(DateTime momento) {
    return formatDateTime("dd/mm/yyyy hh:nn:ss", momento);
}

void GravaLogIntegracao(db::Database& database, const LinhaLogIntegracao& linha,
                        const Segredos& segredos, DateTime agora) {
    const auto recurso = consultaRecurso(database, linha.idApi, linha.nomeRecurso);
    if (!recurso)
        return;
    const SituacaoIntegracao situacao = situacaoIntegracao(linha.status);
    // Cut to what the columns keep (IDENTIFICADOR VARCHAR2(4000), CHAVE VARCHAR2(100), the texts
    // CLOBs), after masking so that no secret is cut in half and left readable.
    const std::string retorno = cortaTexto(segredos.mascarar(linha.retorno), kLimiteTextoClob);
    // Formatted once so that the log row and the pointer carry the same moment.
    const std::string momento = textoPonteiro(agora);

    db::Query insere(database, kInsereLog);
    insere.setFloat("id_integracao_log", ProximoValorSequence(database, kSequenciaLog));
    insere.setFloat("id_integracao_recurso", recurso->idRecurso);
    insere.setText("timestamp_log", momento);
    insere.setText("identificador",
                   cortaTexto(segredos.mascarar(identificadorLog(linha.identificador, linha.tipo)),
                              kTamanhoIdentificador));
    insere.setText("chave", cortaTexto(segredos.mascarar(linha.chave), kTamanhoChave));
    insere.setText("situacao", situacao.situacao);
    insere.setText("json_envio", cortaTexto(segredos.mascarar(linha.envio), kLimiteTextoClob));
    insere.setText("json_retorno", retorno);
    insere.setText("mensagem_retorno", retorno);
    insere.setInteger("resolve_integracao", situacao.resolve);
    // The row goes in before the pointer moves: if the insert throws, the pointer keeps its old
    // value. No transaction is opened here, so keeping the two statements together is up to the
    // caller.
    insere.execSql();

    // Compares the name as the caller wrote it, case included, while the "AUTHENTICATE" test below
    // uses the upper-cased registry name and so holds for any spelling of the case.
    if (linha.nomeRecurso == "obterRotas")
        return;
    // The pointer of "Authenticate" starts the cached token's validity: only a token received
    // (a 2xx row) moves it. A failed token request keeps its row but never makes the refused,
    // cached token count as fresh for another 120 minutes.
    if (recurso->nomeRecurso == "AUTHENTICATE" && situacao.resolve != 0)
        return;
    db::Query ponteiro(database, kMovePonteiro);
    ponteiro.setText("ponteiro_integracao", momento);
    ponteiro.setFloat("id_integracao_recurso", recurso->idRecurso);
    ponteiro.execSql();
}

} // namespace korva::trip_monitoring
