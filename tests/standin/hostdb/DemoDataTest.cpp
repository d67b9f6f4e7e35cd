// The demo data set: coherent references, one company per layout, users and permissions, and
// order lists that show rows in the routing window's default period.
#include "SqlHelpers.h"
#include "TestSupport.h"

#include <hostdb/HostDatabase.h>

#include <gtest/gtest.h>

namespace {

using hostdb::test::count;
using hostdb::test::exec;
using hostdb::test::rows;
using hostdb::test::scalar;
using korva::test::DemoDatabase;

// GoogleTest builds a new fixture for each test, so every test has its own database. Tests that
// undo returns or draw sequence numbers therefore do not disturb the others.
class DemoDataTest : public ::testing::Test {
protected:
    sqlite3* sql() const { return db.handle(); }
    long long countOf(const std::string& query) { return count(sql(), query); }

    DemoDatabase db;
};

TEST_F(DemoDataTest, ReferencesPointAtExistingRows) {
    // Each query counts rows whose reference finds no partner, so the right answer is 0
    // throughout. Optional columns are tested for NOT NULL first, because an empty reference is
    // allowed. A delivery place must also belong to the right client: the one in
    // CODIGO_CLIENTE_REMESSA if set, otherwise the order's own. With client 101 and a remessa
    // client 105, a place of 101 counts as an orphan.
    const char* orphans[] = {
        "SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.CLIENTE"
        " C WHERE C.CODIGO_CLIENTE = P.CODIGO_CLIENTE)",
        "SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P WHERE P.CODIGO_CLIENTE_REMESSA IS NOT NULL AND"
        " NOT EXISTS (SELECT 1 FROM KORVA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE ="
        " P.CODIGO_CLIENTE_REMESSA)",
        "SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL AND"
        " NOT EXISTS (SELECT 1 FROM KORVA_FIN.LOCAL_ENTREGA L WHERE L.SEQUENCIAL_LOCAL_ENTREGA ="
        " P.SEQUENCIAL_LOCAL_ENTREGA AND L.CODIGO_CLIENTE = COALESCE(P.CODIGO_CLIENTE_REMESSA,"
        " P.CODIGO_CLIENTE))",
        "SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIS.EMPRESA"
        " E WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA) OR NOT EXISTS (SELECT 1 FROM"
        " KORVA_FIN.REPRESENTANTE R WHERE R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE) OR NOT"
        " EXISTS (SELECT 1 FROM KORVA_VEN.CATEGORIA_PEDIDO C WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO ="
        " P.SEQUENCIAL_CATEGORIA_PEDIDO)",
        "SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P WHERE NOT EXISTS (SELECT 1 FROM"
        " KORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)",
        "SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO I WHERE NOT EXISTS (SELECT 1 FROM"
        " KORVA_VEN.PRODUTO R WHERE R.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO)",
        "SELECT COUNT(*) FROM KORVA_FIN.CLIENTE C WHERE NOT EXISTS (SELECT 1 FROM KORVA_MAT.ESTADO"
        " E WHERE E.UF = C.UF) OR (C.ID_ENTIDADE IS NOT NULL AND NOT EXISTS (SELECT 1 FROM"
        " KORVA_VEN.ENTIDADE E WHERE E.ID_ENTIDADE = C.ID_ENTIDADE))",
        "SELECT COUNT(*) FROM KORVA_VEN.PRODUTO R JOIN KORVA_MAT.MATERIAL M USING (CODIGO_MATERIAL)"
        " WHERE NOT EXISTS (SELECT 1 FROM KORVA_MAT.GRUPO G WHERE G.CODIGO_FAMILIA ="
        " M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = M.CODIGO_GRUPO)",
        "SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO R WHERE R.CODIGO_VEICULO IS NOT NULL AND NOT"
        " EXISTS (SELECT 1 FROM KORVA_FRO.EQUIPAMENTO E WHERE E.CODIGO_EQUIPAMENTO ="
        " R.CODIGO_VEICULO)",
        "SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP JOIN KORVA_VEN.PEDIDO P"
        " USING (SEQUENCIAL_PEDIDO) WHERE NOT EXISTS (SELECT 1 FROM KORVA_VEN.ROMANEIO R WHERE"
        " R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO)",
        "SELECT COUNT(*) FROM KORVA_MAT.NOTA_SAIDA N WHERE NOT EXISTS (SELECT 1 FROM"
        " KORVA_NFE.NOTA_FISCAL F WHERE F.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL)",
    };
    for (const char* query : orphans) {
        // Adds the query to the failure message, since the count alone would not tell which
        // reference is broken. EXPECT lets the loop go on, so all broken references show up in one
        // run.
        SCOPED_TRACE(query);
        EXPECT_EQ(countOf(query), 0);
    }
}

TEST_F(DemoDataTest, EveryCompanyHasItsLayoutAndSettings) {
    // Pairs of company and layout, as text. A company without an export path, with another filter
    // letter or without a row in KORVA_NFE.PARAMETROS drops out of the join and makes the lists
    // differ. The ORDER BY is needed because the comparison depends on the row order.
    const std::vector<hostdb::test::Row> expected = {{"1", "1"}, {"2", "2"}, {"3", "3"},
                                                     {"4", "4"}, {"5", "5"}, {"9", "9"}};
    EXPECT_EQ(rows(sql(), "SELECT E.CODIGO_EMPRESA, P.LAYOUT_EXPORTACAO_DADOS"
                          " FROM KORVA_FIS.EMPRESA E JOIN KORVA_VEN.PARAMETROS P"
                          " USING (CODIGO_EMPRESA) WHERE TRIM(P.CAMINHO_GRAVACAO_ARQUIVO_EXP) <> ''"
                          " AND P.ROTEIRIZAR_PEDIDOS_FILTRO IN ('F', 'E', 'T')"
                          " AND EXISTS (SELECT 1 FROM KORVA_NFE.PARAMETROS N WHERE"
                          " N.CODIGO_EMPRESA = E.CODIGO_EMPRESA)"
                          " ORDER BY E.CODIGO_EMPRESA"),
              expected);
    // Each monitoring layout points at a registered API.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM KORVA_VEN.PARAMETROS P WHERE P.LAYOUT_INTEGRACAO IS"
                      " NOT NULL AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.INTEGRACAO_API A WHERE"
                      " A.ID_INTEGRACAO_API = CASE P.LAYOUT_INTEGRACAO WHEN 'P' THEN"
                      " P.ID_API_CARGA_PATHFIND WHEN 'T' THEN P.ID_API_CARGA_TRAFEGUS ELSE"
                      " P.ID_API_RAVEX END)"),
              0);
}

TEST_F(DemoDataTest, UsersSeeTheirCompaniesAndStartInTheirDefault) {
    // The permission function answers for the user of the session, here the default user of the
    // demo database, who may enter all six companies.
    for (std::int64_t company : {1, 2, 3, 4, 5, 9})
        EXPECT_EQ(scalar(sql(), "SELECT korva__permissao_empresa(?1)", {company}), "1");
    EXPECT_EQ(db.session().company, 3);
    // A second session on the same file under another user. It starts in company 5 instead of 3,
    // and the same function now admits two companies, which shows that the answer follows the
    // session and not the file.
    hostdb::HostDatabase logistics(db.path(), "LOGISTICA");
    EXPECT_EQ(logistics.session().company, 5);
    EXPECT_EQ(count(logistics.handle(), "SELECT COUNT(*) FROM KORVA_FIS.EMPRESA WHERE"
                                        " korva__permissao_empresa(CODIGO_EMPRESA) = 1"),
              2);
}

// The patterns tell the three spellings apart, such as ABC-1234, DEF 5678 and a plate with neither
// sign. They count active vehicles alone; the last check asks for at least one inactive vehicle as
// well.
TEST_F(DemoDataTest, VehiclesAreWrittenWithHyphenBlankOrNeither) {
    EXPECT_GT(countOf("SELECT COUNT(*) FROM KORVA_FRO.EQUIPAMENTO WHERE ATIVO_INATIVO = 'A' AND"
                      " NUMERO_PLACA LIKE '%-%'"),
              0);
    EXPECT_GT(countOf("SELECT COUNT(*) FROM KORVA_FRO.EQUIPAMENTO WHERE ATIVO_INATIVO = 'A' AND"
                      " NUMERO_PLACA LIKE '% %'"),
              0);
    EXPECT_GT(countOf("SELECT COUNT(*) FROM KORVA_FRO.EQUIPAMENTO WHERE ATIVO_INATIVO = 'A' AND"
                      " NUMERO_PLACA NOT LIKE '%-%' AND NUMERO_PLACA NOT LIKE '% %'"),
              0);
    EXPECT_GT(countOf("SELECT COUNT(*) FROM KORVA_FRO.EQUIPAMENTO WHERE ATIVO_INATIVO = 'I'"), 0);
}

// The conditions of the routing window's lists, in SQLite terms, over the default period (the
// last 30 days up to today).
const char* const kNaJanela =
    " AND CASE P.ROTEIRIZAR_PEDIDOS_FILTRO WHEN 'F' THEN PD.DATA_FATURAMENTO"
    "   WHEN 'E' THEN PD.DATA_EMISSAO WHEN 'T' THEN PD.DATA_ENTREGA END"
    "   BETWEEN datetime('now', 'localtime', 'start of day', '-30 days')"
    "       AND datetime('now', 'localtime', 'start of day')";
// Like kNaJanela, this is a piece of a WHERE clause: it begins with AND and relies on the alias PD
// of the query it is appended to. One item without ROTULO is enough for the order to count.
const char* const kComItemSemRotulo =
    " AND EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_PEDIDO IP WHERE IP.SEQUENCIAL_PEDIDO ="
    " PD.SEQUENCIAL_PEDIDO AND IP.ROTULO IS NULL)";

// Counts closed orders in the state that the company's ROTEIRIZAR_PEDIDOS names and without any
// integration row. blocked selects the orders with SITUACAO_SINTEGRA 'B' or all the others.
// COALESCE matters for the others: NULL <> 'B' is not true in SQL, so without it an order with no
// value would be in neither count.
long long pendentes(sqlite3* db, std::int64_t company, bool blocked) {
    return count(db,
                 std::string("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO PD JOIN KORVA_VEN.PARAMETROS P"
                             " USING (CODIGO_EMPRESA) WHERE PD.CODIGO_EMPRESA = ?1 AND"
                             " PD.FECHADO = 1 AND PD.SITUACAO = P.ROTEIRIZAR_PEDIDOS AND NOT EXISTS"
                             " (SELECT 1 FROM KORVA_VEN.PEDIDO_INTEGRACAO PI WHERE"
                             " PI.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO)") +
                     kNaJanela + kComItemSemRotulo +
                     (blocked ? " AND PD.SITUACAO_SINTEGRA = 'B'"
                              : " AND COALESCE(PD.SITUACAO_SINTEGRA, 'N') <> 'B'"),
                 {company});
}

// Needs an integration row in state 'E', whereas pendentes refuses orders with any such row, so no
// order can be counted by both.
long long enviados(sqlite3* db, std::int64_t company) {
    return count(db,
                 std::string("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO PD JOIN KORVA_VEN.PARAMETROS P"
                             " USING (CODIGO_EMPRESA) JOIN KORVA_VEN.PEDIDO_INTEGRACAO PI ON"
                             " PI.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO WHERE"
                             " PD.CODIGO_EMPRESA = ?1 AND PI.SITUACAO_INTEGRACAO = 'E'") +
                     kNaJanela + kComItemSemRotulo,
                 {company});
}

// date() cuts off the time of day, so a return imported at 15:30 today still lies within the
// period; compared with its time, it would be later than today's midnight.
long long roteirizados(sqlite3* db, std::int64_t company) {
    return count(db,
                 "SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR R WHERE R.CODIGO_EMPRESA = ?1"
                 " AND date(R.DATA_IMPORTACAO) BETWEEN date('now', 'localtime', '-30 days')"
                 " AND date('now', 'localtime')",
                 {company});
}

// The period is relative to the current day, so these checks hold only while the demo rows are
// dated relative to the day the database is created.
TEST_F(DemoDataTest, OrderListsShowRowsInTheDefaultPeriod) {
    struct Case {
        std::int64_t company;
        // False means that the returns are not checked for this company, not that it must have
        // none.
        bool withReturns;
    } cases[] = {{1, false}, {2, true}, {3, true}, {4, true}, {5, true}, {9, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.company);
        EXPECT_GT(pendentes(sql(), c.company, false), 0);
        EXPECT_GT(enviados(sql(), c.company), 0);
        if (c.withReturns) {
            EXPECT_GT(roteirizados(sql(), c.company), 0);
        }
    }
    // Companies 3 and 5 have to offer more than the rest: at least five orders that are not
    // blocked and at least one that is.
    for (std::int64_t company : {3, 5}) {
        SCOPED_TRACE(company);
        EXPECT_GE(pendentes(sql(), company, false), 5);
        EXPECT_GT(pendentes(sql(), company, true), 0);
    }
    // Some orders of the PathFind company fall outside every list.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO BETWEEN 3009"
                      " AND 3013"),
              5);
}

// Ties the stored file to the fixed columns of the format. The tag fills offsets 0 to 6, "HEADER"
// and one blank, so the plate takes the eight characters from offset 7.
TEST_F(DemoDataTest, StoredPathFindFileStartsWithAHeaderOf90Characters) {
    const auto file =
        scalar(sql(), "SELECT CAST(ARQUIVO AS TEXT) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR"
                      " WHERE ID_RETORNO_ROTEIRIZADOR = 1");
    // The result may be absent, so it is asserted before it is dereferenced; going on without a
    // value would be undefined behaviour.
    ASSERT_TRUE(file);
    const auto firstLine = file->substr(0, file->find("\r\n"));
    EXPECT_EQ(firstLine.size(), 90u);
    EXPECT_EQ(firstLine.substr(0, 6), "HEADER");
    EXPECT_EQ(firstLine.substr(7, 8), "ABC-1234");
}

// The two returns cover both outcomes of the undo. Return 2 can be undone completely and its row
// disappears, while return 1 keeps its row and gets the reason in INCONSISTENCIAS.
TEST_F(DemoDataTest, ReturnsUndoOrKeepTheirReason) {
    // The package procedures are SQL functions here, so a SELECT runs them. Both calls are made
    // before anything is checked.
    exec(sql(), "SELECT korva_ven__pkg_romaneio__desfazer_roteirizados(1);"
                "SELECT korva_ven__pkg_romaneio__desfazer_roteirizados(2);");
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR WHERE"
                      " ID_RETORNO_ROTEIRIZADOR = 2"),
              0);
    const auto reason = scalar(sql(), "SELECT INCONSISTENCIAS FROM KORVA_VEN.RETORNO_ROTEIRIZADOR"
                                      " WHERE ID_RETORNO_ROTEIRIZADOR = 1");
    ASSERT_TRUE(reason);
    // Searches for part of the text, so further reasons in the same column do not break the test.
    EXPECT_NE(reason->find("Romaneio 302: carregamento já iniciado"), std::string::npos);
    // Order 3019 must still exist but no longer point to a load; a deleted order would give 0
    // here.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3019 AND"
                      " SEQUENCIAL_ROMANEIO IS NULL"),
              1);
}

// The demo rows carry fixed numbers. If a sequence started at or below the highest of them, a new
// row could receive a number that is already taken. Drawing the next value uses it up, which is
// harmless in a database that belongs to this test.
TEST_F(DemoDataTest, SequencesContinueAfterTheDemoRows) {
    EXPECT_GT(count(sql(), "SELECT ora_nextval('KORVA_VEN.SQ_ROMANEIO')"),
              countOf("SELECT MAX(SEQUENCIAL_ROMANEIO) FROM KORVA_VEN.ROMANEIO"));
    EXPECT_GT(count(sql(), "SELECT ora_nextval('KORVA_VEN.SQ_PEDIDO_INTEGRACAO')"),
              countOf("SELECT MAX(ID_PEDIDO_INTEGRACAO) FROM KORVA_VEN.PEDIDO_INTEGRACAO"));
}

// Every resource the monitoring conversations ask for is registered under its service's API,
// and every API answers on the loopback stand-ins.
TEST_F(DemoDataTest, IntegrationRegistryCoversEveryResourceOnLoopback) {
    // Each pair is an ID_INTEGRACAO_API and the resource names looked up under it. The same name
    // may occur under several APIs, as "Authenticate" does under 1 and 3, so the query always
    // filters by the id too.
    const std::pair<std::int64_t, std::vector<const char*>> apis[] = {
        {1,
         {"Authenticate", "confirmarCarregamento", "consultarliberacaoViagem", "liberarViagem",
          "consultaliberacaoViagem", "reverterliberacaoViagem"}},
        {2,
         {"BuscarVeiculo", "EnviarVeiculo", "BuscarMotorista", "EnviarMotorista", "BuscarAjudante",
          "EnviarAjudante", "BuscarTransportador", "EnviarTransportador", "InserirViagem",
          "AtualizarViagem", "cancelarViagem"}},
        {3,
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
    for (const auto& [api, resources] : apis)
        for (const char* resource : resources) {
            SCOPED_TRACE(resource);
            // Exactly one row is expected, so a resource registered twice fails just as a missing
            // one does. Names are compared in upper case, so their spelling may differ in case. A
            // user or password that is NULL or blank also fails, since neither passes the <> ''
            // conditions.
            EXPECT_EQ(count(sql(),
                            "SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_RECURSO R JOIN"
                            " KORVA_MAT.INTEGRACAO_API A USING (ID_INTEGRACAO_API) WHERE"
                            " A.ID_INTEGRACAO_API = ?1 AND UPPER(R.NOME_RECURSO) = UPPER(?2) AND"
                            " A.URL LIKE 'http://127.0.0.1:%' AND TRIM(A.USUARIO) <> '' AND"
                            " TRIM(A.SENHA) <> ''",
                            {api, std::string(resource)}),
                      1);
        }
}

// The rows are counted after the procedure has run, so the expected three include whatever was
// there before the call and whatever the call left behind.
TEST_F(DemoDataTest, AccountingFailureOfTheDefaultUserIsPending) {
    exec(sql(), "SELECT korva_fis__pkg_inconsistencia_contabil__grava_inconsistencia()");
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 3);
}

} // namespace
