// The integration registry lookup and the log writer, on the demo registry.
#include "MonitoramentoFixture.h"

#include "trip_monitoring/ClienteMonitoramento.h"
#include "trip_monitoring/RegistroIntegracao.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace korva::trip_monitoring::test {
namespace {

using RegistroIntegracaoTest = MonitoramentoFixture;

TEST_F(RegistroIntegracaoTest, ResourceStoredInUpperCaseIsFoundByAnyCase) {
    rawExec("UPDATE KORVA_MAT.INTEGRACAO_RECURSO SET NOME_RECURSO = 'ENVIARPEDIDO' "
            "WHERE ID_INTEGRACAO_RECURSO = 307");
    const auto recurso = consultaRecurso(database, kApiRavex, "enviarPedido");
    ASSERT_TRUE(recurso);
    // The name comes back as stored, not as asked for, so callers must not compare it with their
    // own spelling.
    EXPECT_EQ(recurso->nomeRecurso, "ENVIARPEDIDO");
    EXPECT_EQ(recurso->idRecurso, 307);
    EXPECT_EQ(recurso->usuario, "korva.ravex");
    EXPECT_THAT(recurso->recurso, HasSubstr("/ravex/api/pedido"));
    // The search is limited to the given API: the same name asked for under Pathfind finds
    // nothing.
    EXPECT_FALSE(consultaRecurso(database, kApiPathfind, "enviarPedido")); // another API's

    LogProgresso log;
    EstadoChamada estado;
    ClienteMonitoramento cliente(database, log, estado);
    EXPECT_TRUE(cliente.resolveRecurso("enviarPedido", kApiRavex, "enviarPedido"));
    // The client keeps the name in upper case, which here equals the stored spelling; the refusal
    // test below shows the same for a name that is not in the registry.
    EXPECT_EQ(cliente.ultimoRecurso(), "ENVIARPEDIDO");
    // A successful resolution is silent; lines are written for refusals.
    EXPECT_TRUE(log.linhas().empty());
}

TEST_F(RegistroIntegracaoTest, DemoRegistryHasEveryResourceOfTheThreeServices) {
    // The Pathfind list holds both "consultarliberacaoViagem" and "consultaliberacaoViagem". They
    // differ by one letter, which the case-blind search does not bridge, so each needs its own
    // registry row.
    const std::pair<int, std::vector<const char*>> apis[] = {
        {kApiPathfind,
         {"Authenticate", "confirmarCarregamento", "consultarliberacaoViagem", "liberarViagem",
          "consultaliberacaoViagem", "reverterliberacaoViagem"}},
        {kApiTrafegus,
         {"Authenticate", "BuscarVeiculo", "EnviarVeiculo", "BuscarMotorista", "EnviarMotorista",
          "BuscarAjudante", "EnviarAjudante", "BuscarTransportador", "EnviarTransportador",
          "InserirViagem", "AtualizarViagem", "cancelarViagem"}},
        {kApiRavex,
         {"Authenticate",
          "localizarViagemFaturadaIdentificador",
          "enviarViagemFaturada",
          "localizarEntrega",
          "enviarEntregas",
          "enviarNotasFiscais",
          "enviarItensNotasFiscais",
          "cancelarViagemFaturada",
          "enviarGrupoReferencia",
          "obterEstado",
          "obterCidade",
          "enviarPontoReferencia",
          "enviarProdutos",
          "enviarPedido",
          "enviarItensPedido",
          "enviarTipoVeiculo",
          "localizarTransportadora",
          "enviarVeiculo",
          "obterRotas",
          "obterItensRota"}},
    };
    for (const auto& [api, names] : apis)
        for (const char* name : names) {
            SCOPED_TRACE(name);
            const auto recurso = consultaRecurso(database, api, name);
            // Ends the test at the first missing resource, since the checks below dereference the
            // result; the trace gives its name.
            ASSERT_TRUE(recurso);
            EXPECT_FALSE(recurso->usuario.empty());
            EXPECT_FALSE(recurso->senha.empty());
            // The port is left open; what is checked is that the demo registry points at the local
            // machine.
            EXPECT_THAT(recurso->recurso, StartsWith("http://127.0.0.1:"));
        }
}

TEST_F(RegistroIntegracaoTest, ResolutionRefusesMissingLoginAndMissingResource) {
    LogProgresso log;
    EstadoChamada estado;
    ClienteMonitoramento cliente(database, log, estado);

    // 999 stands in for an HTTP status when no call was made. The two names are kept separately:
    // the state holds the third argument as written, while the client holds the first one in upper
    // case.
    EXPECT_FALSE(cliente.resolveRecurso("cancelarRota", kApiRavex, "cancelaRota"));
    EXPECT_EQ(estado.vStatusCode, 999);
    EXPECT_EQ(estado.vRecurso, "cancelaRota");
    EXPECT_EQ(estado.vIdentificador, "Autenticação Pendente");
    EXPECT_EQ(cliente.ultimoRecurso(), "CANCELARROTA");

    // A password made of blanks counts as missing, and the refusal has the same text as for an
    // unknown resource.
    rawExec("UPDATE KORVA_MAT.INTEGRACAO_API SET SENHA = '  ' WHERE ID_INTEGRACAO_API = 3");
    EXPECT_FALSE(cliente.resolveRecurso("enviarPedido", kApiRavex, "enviarPedido"));
    ASSERT_EQ(log.linhas().size(), 2u);
    for (const auto& linha : log.linhas()) {
        EXPECT_EQ(linha.texto, "Atenção, recurso login não parametrizado no Console de Integração");
        EXPECT_EQ(linha.cor, CorLog::Vermelho);
    }

    // Authentication writes both refusals for a resource the API does not have.
    estado = {};
    log.limpar();
    cliente.setLayout("X");
    EXPECT_FALSE(cliente.Autenticacao("Authenticate", 0));
    ASSERT_EQ(log.linhas().size(), 2u);
    EXPECT_EQ(log.linhas()[1].texto, "Atenção, recurso Authenticate não parametrizado na API 0, "
                                     "verifique no console de Integração.");
    // The later refusal decides the final identifier: "Recurso Pendente" replaces the
    // "Autenticação Pendente" that the plain resolution leaves.
    EXPECT_EQ(estado.vIdentificador, "Recurso Pendente");
    EXPECT_TRUE(estado.vErro);
    // Both refusals happen before any token is requested.
    EXPECT_EQ(services.pedidosToken(services::monitoring::Servico::Ravex), 0);
}

TEST_F(RegistroIntegracaoTest, LogRowSituationByStatusAndPointerRule) {
    Segredos segredos;
    // A fixed moment makes the stored times exact: 4 May 2026 is written day first, as 04/05/2026.
    const DateTime agora = DateTime::fromCivil({2026, 5, 4, 13, 2, 1});
    // One status for each situation text, combined with the five log types. The empty identifier
    // checks that the row then starts directly with the type, without a leading blank.
    struct Case {
        int status;
        const char* recurso;
        int tipo;
        const char* identificador;
    } cases[] = {
        {201, "enviarPedido", TipoLog::Inclusao, "Envio de Pedido Concluído"},
        {404, "enviarProdutos", TipoLog::Consulta, "Produto"},
        {999, "enviarVeiculo", TipoLog::Alteracao, ""},
        {302, "obterEstado", TipoLog::Exclusao, "Estado"},
        {503, "obterRotas", TipoLog::Patch, "Rotas"},
    };
    for (const auto& c : cases)
        GravaLogIntegracao(
            database,
            {c.recurso, c.tipo, c.identificador, R"({"ok":1})", "{}", "301", c.status, kApiRavex},
            segredos, agora);
    // A resource the API does not have: nothing written.
    GravaLogIntegracao(database, {"naoExiste", 0, "x", "", "", "", 200, kApiRavex}, segredos,
                       agora);

    // The last column is 0 for the concluded call and 1 for the other four. 404 is reported as an
    // unknown error, while 302 falls under "Cliente", so the situation does not simply follow the
    // hundreds of the status.
    EXPECT_THAT(
        logRows(),
        ElementsAre(
            "Envio de Pedido Concluído INCLUSÃO | 301 | Integração Concluida | {} | {\"ok\":1} | "
            "{\"ok\":1} | 0",
            "Produto CONSULTA | 301 | ERRO DESCONHECIDO | {} | {\"ok\":1} | {\"ok\":1} | 1",
            "ALTERAÇÃO | 301 | Integração Pendente (Falha) | {} | {\"ok\":1} | {\"ok\":1} | 1",
            "Estado EXCLUSÃO | 301 | Integração Pendente (Cliente) | {} | {\"ok\":1} | "
            "{\"ok\":1} | 1",
            "Rotas PATCH | 301 | Integração Pendente (Servidor) | {} | {\"ok\":1} | {\"ok\":1} | "
            "1"));
    EXPECT_EQ(rawValue("SELECT DISTINCT TIMESTAMP_LOG FROM KORVA_MAT.INTEGRACAO_LOG"),
              "04/05/2026 13:02:01");
    // Five ids for six writes: the unknown resource left no row.
    EXPECT_EQ(rawValue("SELECT GROUP_CONCAT(ID_INTEGRACAO_RECURSO) FROM (SELECT "
                       "ID_INTEGRACAO_RECURSO FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY 1)"),
              "303,306,307,311,312");
    // 307 had the successful call, while 303 is among those that failed, so the pointer moves with
    // the logged call whatever its status.
    EXPECT_EQ(pointer(307), "04/05/2026 13:02:01");
    EXPECT_EQ(pointer(303), "04/05/2026 13:02:01");
    // "obterRotas" keeps its route window: its pointer is moved by the route return only.
    EXPECT_NE(pointer(312), "04/05/2026 13:02:01");
    // More statuses checked directly: 299 still concludes, 401 is a client failure, but 415 and
    // 512 are unknown errors.
    EXPECT_EQ(situacaoIntegracao(299).situacao, "Integração Concluida");
    EXPECT_EQ(situacaoIntegracao(415).situacao, "ERRO DESCONHECIDO");
    EXPECT_EQ(situacaoIntegracao(401).situacao, "Integração Pendente (Cliente)");
    EXPECT_EQ(situacaoIntegracao(512).situacao, "ERRO DESCONHECIDO");
}

} // namespace
} // namespace korva::trip_monitoring::test
