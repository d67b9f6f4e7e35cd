// The toll of a PathFind route posted as a trip expense: through the import (company 3, expense
// type 1 "Pedágio", travel category 1, the branch itself as supplier 1) and directly on the
// demo's load 301, which already has its trip expense record 1 with a toll item.
#include "FrameFixture.h"
#include "route_import/ImportacaoPathFindRotas.h"

#include <string>
#include <vector>

namespace korva::route_import::test {
namespace {

using Textos = std::vector<std::string>;

// The importer is a member, so within one test its state, such as the expense type, carries from
// one run to the next until it is set again. Tests reach the toll posting in two ways: through
// importa, which runs a whole file, or by calling lancaDespesaPedagio directly with a load number.
// The results are then read back from the tables with raw SQL, independently of the importer's own
// queries.
class PedagioTest : public FrameFixture {
protected:
    // The header announces 3 deliveries while a single delivery line follows. That is deliberate
    // input for the first test: the expected QUANTIDADE_ENTREGA of 3 cannot come from counting the
    // lines.
    double importa(double pedagio) {
        return importador.processaRetorno(
            escreveArquivo("rotas.txt", {cabecalhoPathFind("ABC-1234", 3, 38.4, pedagio),
                                         entregaPathFind("ABC-1234", 1, 101, 3001)}),
            3);
    }
    // The trip expense of the order 3001's load: record and items.
    Textos despesaDoPedido3001() {
        // Starts from the order and goes through its current load, giving one row per expense
        // item. An order without a load, or a load without an expense item, gives an empty list.
        // The last column is 1 when the item's date is the day the trip starts.
        return rawColumn(
            "SELECT L.CODIGO_EQUIPAMENTO || ' ' || L.KM_FINAL || ' ' || L.QUANTIDADE_ENTREGA || "
            "' ' || I.SEQUENCIAL_TIPO_DESPESA || ' ' || I.VALOR_DESPESA || ' ' || "
            "I.ID_GRUPO_DESPESA || ' ' || I.ORIGEM || I.SITUACAO_APROVACAO || ' ' || "
            "I.USUARIO_CRIACAO || ' ' || (date(I.DATA_OCORRENCIA) = date(L.DATA_VIAGEM)) FROM "
            "KORVA_FRO.LANCAMENTO_DESPESA L JOIN KORVA_FRO.ITEM_LANCAMENTO_DESPESA I ON "
            "I.SEQUENCIAL_CONTROLE = L.SEQUENCIAL_CONTROLE JOIN KORVA_VEN.PEDIDO P ON "
            "P.SEQUENCIAL_ROMANEIO = L.SEQUENCIAL_ROMANEIO WHERE P.SEQUENCIAL_PEDIDO = 3001");
    }
    Textos listadas() {
        Textos linhas;
        // A reference to the importer's own query: the loop moves its cursor and leaves it at the
        // end.
        auto& query = importador.qryInconsistencias;
        for (query.first(); !query.eof(); query.next())
            linhas.push_back(query.fieldByName("SEQUENCIAL_PEDIDO").asString() + " " +
                             query.fieldByName("PLACA").asString() + " " +
                             query.fieldByName("DESCRICAO_INCONSISTENCIA").asString());
        return linhas;
    }

    ImportacaoPathFindRotas importador{database, progress};
};

// ORIGEM and SITUACAO_APROVACAO are read without a blank between them, so "AA" and "AP" differ in
// the approval state alone: A for type 1, P for type 3.
TEST_F(PedagioTest, ApprovalStateFollowsTheExpenseType) {
    struct Caso {
        int tipo;
        std::string despesa;
    } casos[] = {
        {1, "101 38.4 3 1 12.5 1 AA KORVA 1"}, // "Pedágio", approved at once
        {3, "101 38.4 3 3 12.5 3 AP KORVA 1"}, // "Alimentação" needs approval
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.tipo);
        // The order freed by hand, and the same file allowed again.
        rawExec("UPDATE KORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE "
                "SEQUENCIAL_PEDIDO = 3001; UPDATE KORVA_VEN.RETORNO_ROTEIRIZADOR SET "
                "HASH_ARQUIVO = NULL");
        importador.idTipoDespesaPedagio = Variant(caso.tipo);
        ASSERT_GT(importa(12.5), 0) << testing::PrintToString(dialogos->log);
        // Freeing the order also detached it from the previous round's load, so the one row
        // expected here belongs to the load just created.
        EXPECT_EQ(despesaDoPedido3001(), Textos{caso.despesa});
    }
}

// A Null type and a type of 0 both mean that no expense is posted, even with a toll of 12.5 in the
// file. The import itself must still succeed.
TEST_F(PedagioTest, NoExpenseWithoutTollOrExpenseType) {
    struct Caso {
        const char* nome;
        Variant tipo;
        double pedagio;
    } casos[] = {
        {"toll 0", Variant(1), 0},
        {"type Null", Variant(), 12.5},
        {"type 0", Variant(0), 12.5},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The order freed by hand, and the same file allowed again.
        rawExec("UPDATE KORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE "
                "SEQUENCIAL_PEDIDO = 3001; UPDATE KORVA_VEN.RETORNO_ROTEIRIZADOR SET "
                "HASH_ARQUIVO = NULL");
        importador.idTipoDespesaPedagio = caso.tipo;
        ASSERT_GT(importa(caso.pedagio), 0);
        EXPECT_TRUE(despesaDoPedido3001().empty());
    }
    // The query by order joins the items and would miss a record posted without one. Counting the
    // records closes that gap: the 1 is the demo's own record of load 301.
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM KORVA_FRO.LANCAMENTO_DESPESA"), 1);
}

// Both rounds import the same file without freeing the order or clearing the hash, which works
// because a refused import leaves the tables as they were.
TEST_F(PedagioTest, MissingCategoryOrSupplierIsAnInconsistencyOfTheRoute) {
    struct Caso {
        const char* nome;
        const char* arranjo;
        const char* desfaz;
        std::string mensagem;
    } casos[] = {
        {"no travel category",
         "UPDATE KORVA_VEN.PARAMETROS SET ID_CATEGORIA_VIAGEM = NULL WHERE CODIGO_EMPRESA = 3",
         "UPDATE KORVA_VEN.PARAMETROS SET ID_CATEGORIA_VIAGEM = 1 WHERE CODIGO_EMPRESA = 3",
         "Não foi configurado a Categoria de Viagem no Parametros de Vendas."},
        {"no supplier with the company's tax id",
         "UPDATE KORVA_MAT.FORNECEDOR SET ID_ENTIDADE = 3002 WHERE CODIGO_FORNECEDOR = 1",
         "UPDATE KORVA_MAT.FORNECEDOR SET ID_ENTIDADE = 2003 WHERE CODIGO_FORNECEDOR = 1",
         "Não Existe nenhuma Fornecedor vinculados a Empresa."},
    };
    importador.idTipoDespesaPedagio = Variant(1);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        dialogos->log.clear();
        rawExec(caso.arranjo);
        // Taken after the arrangement, so the comparison below shows what the import changed and
        // not what the test itself did.
        const auto antes = retratoTabelas();
        EXPECT_EQ(importa(12.5), 0);
        // Order 0 marks an inconsistency of the route as a whole; the plate is what ties it to the
        // file.
        EXPECT_EQ(listadas(), Textos{"0 ABC-1234 " + caso.mensagem});
        EXPECT_EQ(dialogos->log, Textos{kInconsistente});
        EXPECT_EQ(retratoTabelas(), antes);
        // The cases share one database. Without this the second case would run with the travel
        // category still missing.
        rawExec(caso.desfaz);
    }
}

TEST_F(PedagioTest, DatabaseRefusalOfTheItemIsRecordedWithItsMessage) {
    // The item sequence is set back, so the next item number already exists.
    rawExec("UPDATE ORA_SEQUENCES SET LAST_NUMBER = 0 WHERE OWNER = 'KORVA_FRO' AND NAME = "
            "'SQ_ITEM_LANCAMENTO_DESPESA'");
    importador.idTipoDespesaPedagio = Variant(1);
    EXPECT_EQ(importa(12.5), 0);
    ASSERT_EQ(importador.inconsistencias().size(), 1u);
    // rfind with position 0 tests for a prefix: the error code must open the description, and the
    // rest of the database's text is left free.
    EXPECT_EQ(importador.inconsistencias()[0].descricao.rfind("ORA-00001", 0), 0u)
        << importador.inconsistencias()[0].descricao;
    EXPECT_EQ(importador.inconsistencias()[0].pedido, 0);
}

TEST_F(PedagioTest, ExistingExpenseRecordIsUpdatedNotDuplicated) {
    importador.idTipoDespesaPedagio = Variant(1);
    int inconsistencias = 0;
    const DateTime inicio = DateTime::fromDate(2024, 5, 2);
    const DateTime fim = DateTime::fromDate(2024, 5, 3);
    // Load 301 already has record 1, so this call must overwrite its vehicle, distances, delivery
    // count and end date instead of inserting a second record.
    importador.lancaDespesaPedagio("DEF 5678", inconsistencias, 301, 102, 3, 0, 55.5, 4, 20.75,
                                   inicio, fim);
    EXPECT_EQ(inconsistencias, 0);
    const std::string registro =
        "SELECT SEQUENCIAL_CONTROLE || ' ' || CODIGO_EQUIPAMENTO || ' ' || KM_INICIAL || ' ' || "
        "KM_FINAL || ' ' || QUANTIDADE_ENTREGA || ' ' || date(DATA_FINAL_VIAGEM) FROM "
        "KORVA_FRO.LANCAMENTO_DESPESA WHERE SEQUENCIAL_ROMANEIO = 301";
    EXPECT_EQ(rawColumn(registro), Textos{"1 102 0 55.5 4 2024-05-03"});
    const std::string itens = "SELECT SEQUENCIAL_ITEM_LANCAMENTO || ' ' || SEQUENCIAL_TIPO_DESPESA "
                              "|| ' ' || VALOR_DESPESA || ' ' || SITUACAO_APROVACAO FROM "
                              "KORVA_FRO.ITEM_LANCAMENTO_DESPESA WHERE SEQUENCIAL_CONTROLE = 1 "
                              "ORDER BY 1";
    // Item 1 already had expense type 1: it keeps its number and takes the new value, 20.75, so
    // posting the same toll type again does not add up.
    EXPECT_EQ(rawColumn(itens), Textos{"1 1 20.75 A"});

    // Another expense type adds its item under the same record.
    importador.idTipoDespesaPedagio = Variant(4);
    importador.lancaDespesaPedagio("DEF 5678", inconsistencias, 301, 102, 3, 0, 55.5, 4, 7, inicio,
                                   fim);
    // Items are matched by expense type within the record. Type 4 finds none, so it becomes item 2
    // in state P, and item 1 keeps its 20.75.
    EXPECT_EQ(rawColumn(itens), (Textos{"1 1 20.75 A", "2 4 7 P"}));
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM KORVA_FRO.LANCAMENTO_DESPESA"), 1);
}

TEST_F(PedagioTest, NewRecordTakesTheVehicleOwnerAndTheTripDates) {
    importador.idTipoDespesaPedagio = Variant(1);
    int inconsistencias = 0;
    // Load 303 has no trip expense yet; vehicle 106 belongs to owner 2.
    importador.lancaDespesaPedagio("PQR-7A90", inconsistencias, 303, 106, 3, 0, 15.2, 1, 3.4,
                                   DateTime::fromDate(2024, 5, 2), DateTime::fromDate(2024, 5, 3));
    EXPECT_EQ(inconsistencias, 0);
    // The owner 2 and the travel category 1 are not among the call's arguments: the owner comes
    // with the vehicle, the category from the company's parameters.
    EXPECT_EQ(rawColumn("SELECT CODIGO_EQUIPAMENTO || ' ' || CODIGO_PROPRIETARIO || ' ' || "
                        "date(DATA_VIAGEM) || ' ' || date(DATA_FINAL_VIAGEM) || ' ' || "
                        "ID_CATEGORIA_VIAGEM || ' ' || KM_FINAL FROM "
                        "KORVA_FRO.LANCAMENTO_DESPESA WHERE SEQUENCIAL_ROMANEIO = 303"),
              Textos{"106 2 2024-05-02 2024-05-03 1 15.2"});
}

} // namespace
} // namespace korva::route_import::test
