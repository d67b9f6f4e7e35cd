/*
 * Calls the monitoring services over HTTP, in the dialect that layout_ selects, and records the
 * outcome for the window. Autenticacao looks up the resource and puts a login or token on http_.
 * It has to run before executa, which builds and sends the call without setting credentials
 * itself. A call that gets no usable answer goes through falha, which fills the shared estado_,
 * writes the log line and, if the call asks for it, throws. Lookups and token requests add their
 * credentials to segredos_, which masks later texts.
 */
#include "ClienteMonitoramento.h"

#include "JsonProfundidade.h"
#include "TextRoutines.h"

#include <cstdlib>

namespace korva::trip_monitoring {

namespace {

constexpr const char* kFormulario = "application/x-www-form-urlencoded";
constexpr const char* kJson = "application/json";

// An unset and an empty variable both give "100". The constructor reads it once, so a later change
// of the environment does not reach an existing client.
std::string aplicacaoTrafegusConfigurada() {
    const char* valor = std::getenv("KORVA_TRAFEGUS_APLICACAO");
    return valor && *valor ? std::string(valor) : std::string("100");
}

constexpr const char* kLoginNaoParametrizado =
    "Atenção, recurso login não parametrizado no Console de Integração";

std::string recursoNaoParametrizado(const std::string& recurso, int idApi) {
    return "Atenção, recurso " + recurso + " não parametrizado na API " + std::to_string(idApi) +
           ", verifique no console de Integração.";
}

// What a failure line says after the dash when the answer had no text of its own.
std::string causaSemTexto(int status) {
    // 999 is the status this class records when a call fails without a usable answer. An empty
    // answer with status 204 gives "resposta vazia do serviço (HTTP 204)".
    if (status == 999 || status == 0)
        return "sem resposta do serviço";
    return "resposta vazia do serviço (HTTP " + std::to_string(status) + ")";
}

} // namespace

ClienteMonitoramento::ClienteMonitoramento(db::Database& database, LogProgresso& log,
                                           EstadoChamada& estado)
    : database_(database), log_(log), estado_(estado),
      aplicacaoTrafegus_(aplicacaoTrafegusConfigurada()) {
    http_.setTimeout(http::HttpClient::kDefaultTimeout);
    http_.setDeadline(http::HttpClient::kDefaultDeadline);
}

std::string ClienteMonitoramento::nomeServico() const {
    if (layout_ == "P")
        return "Pathfind";
    if (layout_ == "T")
        return "Trafegus";
    if (layout_ == "X")
        return "Ravex";
    // The fallback is a phrase rather than a name, because the result is passed to a message
    // builder.
    return "de monitoramento";
}

// Masking happens here, so callers may pass raw text. It covers just the secrets registered up to
// this moment.
void ClienteMonitoramento::exibirLog(const std::string& texto, CorLog cor) {
    log_.exibirLog(segredos_.mascarar(texto), cor);
}

// The row found may carry a name other than the one asked for, so both callers compare nomeRecurso
// themselves. Its credentials are registered before the row is returned, ahead of any message that
// could quote them.
std::optional<RecursoIntegracao> ClienteMonitoramento::consulta(const std::string& recurso,
                                                                int idApi) {
    auto encontrado = consultaRecurso(database_, idApi, recurso);
    ultimoRecurso_ = encontrado ? encontrado->nomeRecurso : AnsiUpperCase(recurso);
    if (encontrado) {
        segredos_.adicionaLoginBasico(encontrado->usuario, encontrado->senha);
        segredos_.adiciona(encontrado->token);
    }
    return encontrado;
}

// Stops at the first refusal, with estado_ already filled in. With comoErro the refusal leaves as
// an Error and no log line is written here. Otherwise it is logged and nullopt returned. vErro is
// left alone, since executa decides on it.
std::optional<RecursoIntegracao> ClienteMonitoramento::resolveRecurso(const std::string& recurso,
                                                                      int idApi,
                                                                      const std::string& passo,
                                                                      bool comoErro) {
    const auto encontrado = consulta(recurso, idApi);
    const std::string nome = AnsiUpperCase(recurso);
    auto recusa = [&](const char* identificador, const std::string& mensagem) {
        estado_.vStatusCode = 999;
        estado_.vRecurso = passo;
        estado_.vJsonEnvio.clear();
        estado_.vIdentificador = identificador;
        if (comoErro)
            throw Error(mensagem);
        exibirLog(mensagem, CorLog::Vermelho);
    };
    if (!encontrado || encontrado->usuario.empty() || encontrado->senha.empty()) {
        recusa("Autenticação Pendente", kLoginNaoParametrizado);
        return std::nullopt;
    }
    // The comparison is exact and uses the uppercased request: asking for "abc" needs a row named
    // "ABC".
    if (encontrado->nomeRecurso != nome) {
        recusa("Recurso Pendente", recursoNaoParametrizado(recurso, idApi));
        return std::nullopt;
    }
    return encontrado;
}

// Returns true once http_ carries credentials for the calls that follow. vErro is read but not
// reset here, so a failure from an earlier call also refuses this one.
bool ClienteMonitoramento::Autenticacao(const std::string& recurso, int idApi) {
    const auto encontrado = consulta(recurso, idApi);
    const std::string nome = AnsiUpperCase(recurso);
    // Both checks write their message before the authentication gives up.
    bool recusada = false;
    auto recusa = [&](const char* identificador, const std::string& mensagem) {
        estado_.vStatusCode = 999;
        estado_.vRecurso = recurso;
        estado_.vJsonEnvio.clear();
        estado_.vIdentificador = identificador;
        exibirLog(mensagem, CorLog::Vermelho);
        estado_.vErro = true;
        recusada = true;
    };
    if (!encontrado || encontrado->usuario.empty() || encontrado->senha.empty())
        recusa("Autenticação Pendente", kLoginNaoParametrizado);
    // Not an else: with no row at all both refusals run, two messages are logged and
    // vIdentificador ends as "Recurso Pendente".
    if (!encontrado || encontrado->nomeRecurso != nome)
        recusa("Recurso Pendente", recursoNaoParametrizado(recurso, idApi));
    // Each refusal above sets vErro, so past this block encontrado holds a row and can be
    // dereferenced.
    if (estado_.vErro) {
        // An earlier failure of this window: only "Envia" starts over.
        if (!recusada)
            exibirLog("Atenção, operação não executada: houve falha anterior nesta janela, "
                      "utilize o botão Envia.",
                      CorLog::Vermelho);
        return false;
    }

    // Layouts other than P and X send user and password with the calls and need no token.
    if (layout_ != "P" && layout_ != "X") {
        http_.setBasicAuthentication(encontrado->usuario, encontrado->senha);
        return true;
    }
    const TokenIntegracao cache = consultaToken(database_, idApi, recurso);
    segredos_.adiciona(cache.token);
    bool autenticado = true;
    // A cached token that could not go into a header (stored before tokens were checked) is
    // never sent: a new one is asked for.
    if (cache.valido(DateTime::now()) && tokenAceitavel(cache.token))
        estado_.accessToken = cache.token;
    else
        autenticado = requisitaToken(*encontrado, idApi);
    // requisitaToken clears the authentication of http_, so the header is set here for a cached
    // and a new token alike.
    http_.setBearerToken(estado_.accessToken);
    return autenticado;
}

// Returns true only after a token was accepted, stored and logged. Each other outcome, an
// HttpError included, leaves its text in resposta and falls through to the common failure block
// after the try.
bool ClienteMonitoramento::requisitaToken(const RecursoIntegracao& recurso, int idApi) {
    std::string corpo;
    std::string tipo;
    std::string membro;
    if (layout_ == "X") {
        // The values are encoded because a "&" or "=" inside a password would otherwise split the
        // form into other fields.
        corpo = "password=" + http::percentEncode(recurso.senha) +
                "&username=" + http::percentEncode(recurso.usuario) + "&grant_type=password";
        tipo = kFormulario;
        membro = "access_token";
    } else {
        nlohmann::ordered_json login;
        login["operationCode"] = recurso.operador;
        login["userCode"] = recurso.usuario;
        login["uuid"] = recurso.senha;
        corpo = login.dump();
        tipo = kJson;
        membro = "token";
    }
    const std::string envio = segredos_.mascarar(corpo);
    const std::string nome = "Authenticate";

    // Stands until an answer arrives, so a connection failure is recorded as 999.
    int status = 999;
    std::string resposta;
    try {
        // Drops the credentials of the previous call, so the login request does not carry an old
        // token.
        http_.clearAuthentication();
        const http::Response answer = envia(http::Method::Post, recurso.recurso, corpo, tipo);
        status = answer.status;
        resposta = answer.body.empty() ? causaSemTexto(status) : answer.body;
        if (jsonProfundoDemais(answer.body)) {
            status = 999;
            resposta = mensagemJsonProfundo(nomeServico());
        } else if (answer.ok()) {
            // Exceptions are off: invalid JSON yields a discarded value, is_object() is false, and
            // the raw body becomes the failure text.
            const auto json = nlohmann::ordered_json::parse(answer.body, nullptr, false);
            const bool temToken = json.is_object() && json.contains(membro) &&
                                  json[membro].is_string() &&
                                  !json[membro].get<std::string>().empty();
            if (temToken && !tokenAceitavel(json[membro].get<std::string>())) {
                // Never stored nor sent: a CR or LF in it would add headers to every later call.
                segredos_.adiciona(json[membro].get<std::string>());
                resposta = "Token recusado: \"" + membro +
                           "\" tem caracteres que não podem ir num cabeçalho HTTP ou mais de " +
                           std::to_string(kTamanhoToken) + " caracteres. " +
                           segredos_.mascarar(answer.body);
            } else if (temToken) {
                const std::string token = json[membro].get<std::string>();
                // Registered before gravaLog below, which receives the answer body with this token
                // still in it.
                segredos_.adiciona(token);
                gravaToken(database_, idApi, token);
                estado_.accessToken = token;
                estado_.vStatusCode = status;
                gravaLog({nome, TipoLog::Inclusao, "Atualização Token", answer.body, envio,
                          chaveLog_, status, idApi});
                return true;
            }
        }
    } catch (const http::HttpError& erro) {
        resposta = erro.what();
    }
    estado_.vStatusCode = status;
    estado_.vRecurso = nome;
    estado_.vJsonEnvio = envio;
    estado_.vIdentificador = "Validação Token Pendente";
    estado_.vJsonRetorno = segredos_.mascarar(resposta);
    exibirLog("Erro ao executar " + resposta, CorLog::Vermelho);
    estado_.vErro = true;
    // The log row gets a fixed 999, while estado_ keeps the real status: a login answered with 401
    // shows 401 in vStatusCode.
    gravaLog({nome, TipoLog::Inclusao, "Atualização Token Falha", resposta, envio, chaveLog_, 999,
              idApi});
    return false;
}

// Lets HttpError through; requisitaToken and executa each turn it into a recorded failure.
http::Response ClienteMonitoramento::envia(http::Method metodo, const std::string& endereco,
                                           std::string corpo, std::string tipoConteudo) {
    http::Request request;
    request.method = metodo;
    request.path = endereco;
    request.body = std::move(corpo);
    request.contentType = std::move(tipoConteudo);
    if (layout_ == "T")
        request.headers.emplace_back("X-App-Trafegus", aplicacaoTrafegus_);
    return http_.send(request);
}

// Returns the answer, or nullopt once the failure is recorded; under Dureza::Aborta a failure
// throws instead. The HTTP status is not judged here: a 400 whose body passes both checks is
// returned as a normal answer.
std::optional<RespostaServico> ClienteMonitoramento::executa(const ChamadaServico& chamada,
                                                             int idApi) {
    const auto recurso =
        resolveRecurso(chamada.recurso, idApi, chamada.falha.passo, chamada.recursoComoErro);
    if (!recurso) {
        // resolveRecurso has already filled estado_ and logged the refusal, so falha is not
        // called; only the error mark and the abort remain.
        if (chamada.falha.marcaErro)
            estado_.vErro = true;
        if (chamada.falha.dureza == Dureza::Aborta)
            throw AbortaOperacao("Recurso " + chamada.recurso + " não parametrizado.");
        return std::nullopt;
    }
    RespostaServico resposta;
    resposta.endereco = completaEndereco(recurso->recurso, chamada.endereco);
    std::string corpo;
    // A call without a document sends "{}", except a GET, whose body stays empty.
    if (chamada.documento)
        corpo = chamada.documento->dump(chamada.indentacao);
    else if (chamada.metodo != http::Method::Get)
        corpo = "{}";
    // What is recorded may differ from what is sent: a POST without textoEnvio or document records
    // the address, not "{}".
    resposta.envio = segredos_.mascarar(
        chamada.textoEnvio.value_or(chamada.documento ? corpo : resposta.endereco));
    try {
        const http::Response answer = envia(chamada.metodo, resposta.endereco, corpo, kJson);
        // Too deep to walk safely: refused before anything reads it.
        if (jsonProfundoDemais(answer.body)) {
            falha(chamada.falha, 999, resposta.envio, mensagemJsonProfundo(nomeServico()));
            return std::nullopt;
        }
        if (jsonNaoObjeto(answer.body)) {
            falha(chamada.falha, answer.status, resposta.envio, answer.body);
            return std::nullopt;
        }
        estado_.vStatusCode = answer.status;
        resposta.status = answer.status;
        resposta.corpo = answer.body;
        return resposta;
    } catch (const http::HttpError& erro) {
        falha(chamada.falha, 999, resposta.envio, erro.what());
        return std::nullopt;
    }
}

// An empty answer with status 500 leaves vJsonRetorno empty, while the message shows "resposta
// vazia do serviço (HTTP 500)". The throw comes last so that estado_ and the log are complete when
// the caller catches it. Otherwise the result is false.
bool ClienteMonitoramento::falha(const FalhaChamada& falha, int status, const std::string& envio,
                                 const std::string& resposta) {
    const std::string texto = segredos_.mascarar(resposta);
    const std::string mostrado = texto.empty() ? causaSemTexto(status) : texto;
    estado_.vStatusCode = status;
    estado_.vRecurso = falha.passo;
    estado_.vJsonEnvio = segredos_.mascarar(envio);
    estado_.vJsonRetorno = texto;
    estado_.vIdentificador = falha.identificador;
    exibirLog(falha.mensagem + mostrado + falha.sufixo, CorLog::Vermelho);
    if (falha.marcaErro)
        estado_.vErro = true;
    if (falha.dureza == Dureza::Aborta)
        throw AbortaOperacao(mostrado);
    return false;
}

void ClienteMonitoramento::gravaLog(const LinhaLogIntegracao& linha) {
    GravaLogIntegracao(database_, linha, segredos_);
}

// A missing or refused id counts as a failure of the call even after a good HTTP status, and is
// recorded as 999.
std::optional<std::string> ClienteMonitoramento::idObrigatorio(const FalhaChamada& falhaChamada,
                                                               const RespostaServico& resposta,
                                                               std::string_view chave) {
    const IdResposta id = idDaResposta(resposta.corpo, chave);
    if (id.valido())
        return id.id;
    falha(falhaChamada, 999, resposta.envio,
          textoIdRecusado(chave, id, segredos_.mascarar(resposta.corpo)));
    return std::nullopt;
}

// Adds the service's own success test to executa. An empty result was already reported there, so
// falha runs here only for an answer that arrived but failed the test.
std::optional<RespostaServico> ClienteMonitoramento::executaRavex(const ChamadaServico& chamada,
                                                                  int idApi) {
    auto resposta = executa(chamada, idApi);
    if (resposta && !resposta->sucessoRavex()) {
        falha(chamada.falha, resposta->status, resposta->envio, resposta->corpo);
        return std::nullopt;
    }
    return resposta;
}

} // namespace korva::trip_monitoring
