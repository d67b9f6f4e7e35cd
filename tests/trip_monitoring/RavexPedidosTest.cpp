// Ravex 2.0 order sending against the Ravex stand-in (korva-services' code): what is registered
// when, where each id is stored, the order's integration status, and the soft failures that keep
// the ids obtained. Demo company 4 (Curitiba): client 112 known to Ravex with its city and state,
// client 113 unknown; orders 4001 (112, products 1-3), 4002 (113, products 4 and 6), 4003 (112,
// product 3).
#include "MonitoramentoFixture.h"

#include "RotinasBanco.h"
#include "trip_monitoring/MonitoramentoViagens.h"

#include <gmock/gmock.h>

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace korva::trip_monitoring::test {
namespace {

class RavexPedidosTest : public MonitoramentoFixture {
protected:
    // The selection travels through the database: the order numbers are written to list 1 and the
    // window reads them when the button runs. The company is set before FormShow, and an empty
    // vector leaves nothing selected.
    ResultadoBotao envia(const std::vector<int>& pedidos) {
        // Without this, a second call would add its orders to those of the first.
        ExcluiClausulaIn(database, 1);
        for (int pedido : pedidos)
            InsereClausulaIn(database, 1, Variant(static_cast<double>(pedido)));
        janela.vCodigoEmpresa = 4;
        janela.FormShow();
        return janela.executaBotao(Botao::EnviaPedidos);
    }
    // Reads this class's own window. Its log keeps growing over several envia() calls until it is
    // cleared.
    std::vector<std::string> linhas(CorLog cor) const {
        std::vector<std::string> saida;
        for (const auto& linha : janela.log.linhas())
            if (linha.cor == cor)
                saida.push_back(linha.texto);
        return saida;
    }
    // Joins status and file name, so "E API" means status E with the name API. The result is empty
    // when the order has no integration row.
    std::string situacao(int pedido) const {
        return rawValue("SELECT SITUACAO_INTEGRACAO || ' ' || NOME_ARQUIVO FROM "
                        "KORVA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = " +
                        std::to_string(pedido));
    }
    // Gives every object of order 4001 a Ravex id except its items.
    void pedido4001SemItens() {
        // The ids are built from the product number, so product 2 gets 55102 and product 3 gets
        // 55103. Product 1 is not touched and must already have an id in the demo data, since the
        // tests expect no product to be sent.
        rawExec("UPDATE KORVA_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = '5510' || SEQUENCIAL_PRODUTO "
                "WHERE SEQUENCIAL_PRODUTO IN (2, 3);"
                "UPDATE KORVA_VEN.PEDIDO SET ID_INTEGRACAO_RAVEX = '884001' "
                "WHERE SEQUENCIAL_PEDIDO = 4001;");
        ravex.carregaIdsDoBanco(database);
    }

    // Built once per test, after the fixture's database is ready, so its log and failure record
    // carry over between calls.
    MonitoramentoViagens janela{database};
};

// A stored Ravex id is what makes the window skip an object. With all but the items known, only
// the three items are sent, and their ids are stored before the order is marked.
TEST_F(RavexPedidosTest, EverythingKnownSendsOnlyTheItemsThenMarksTheOrder) {
    pedido4001SemItens();
    EXPECT_EQ(envia({4001}), ResultadoBotao::Concluido);

    EXPECT_TRUE(ravex.recebidos("grupo").empty());
    EXPECT_TRUE(ravex.recebidos("ponto").empty());
    EXPECT_TRUE(ravex.recebidos("produto").empty());
    EXPECT_TRUE(ravex.recebidos("pedido").empty());
    const auto itens = ravex.recebidos("item");
    ASSERT_EQ(itens.size(), 3u);
    // The second item is product 2, so it must carry the id 55102 written above, not the internal
    // number.
    EXPECT_EQ(itens[1]["produtoId"], "55102");
    EXPECT_EQ(itens[1]["valorUnitario"], "38.5");
    EXPECT_THAT(
        rawColumn("SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 4001 "
                  "AND ID_INTEGRACAO_RAVEX IS NOT NULL"),
        ElementsAre("3"));
    EXPECT_EQ(situacao(4001), "E API");
    const auto verdes = linhas(CorLog::Verde);
    EXPECT_THAT(verdes, Contains("Pedido 4001 integrado com sucesso..."));
    EXPECT_THAT(linhas(CorLog::Preto), Contains("Cidade e Estado já parametrizados..."));
    EXPECT_THAT(linhas(CorLog::Preto), Contains("...................................."));
}

// Neither order has an item to send: 4001 has lost its items and those of 4003 already have ids.
// Both still count as integrated, but only 4001 gets a new integration row.
TEST_F(RavexPedidosTest, OrderWithoutItemsIsMarkedAndAnExistingSentRowIsKept) {
    pedido4001SemItens();
    rawExec("DELETE FROM KORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 4001;"
            "INSERT INTO KORVA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, "
            "SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO) "
            "VALUES (9401, 4003, 'L', 'E', 'PED_ANTIGO.txt');"
            "UPDATE KORVA_VEN.PEDIDO SET ID_INTEGRACAO_RAVEX = '884003' "
            "WHERE SEQUENCIAL_PEDIDO = 4003;"
            "UPDATE KORVA_VEN.ITEM_PEDIDO SET ID_INTEGRACAO_RAVEX = 'x' || SEQUENCIAL_ITEM_PEDIDO "
            "WHERE SEQUENCIAL_PEDIDO = 4003;");
    ravex.carregaIdsDoBanco(database);
    EXPECT_EQ(envia({4001, 4003}), ResultadoBotao::Concluido);

    EXPECT_TRUE(ravex.recebidos("item").empty());
    EXPECT_EQ(situacao(4001), "E API");
    // Already "E": left as the file export wrote it, and the success line still written.
    EXPECT_EQ(situacao(4003), "E PED_ANTIGO.txt");
    EXPECT_THAT(linhas(CorLog::Verde), Contains("Pedido 4003 integrado com sucesso..."));
}

// Follows the ids along the chain: the client type and the city feed the point, the point feeds
// the order, and each id obtained is stored so that it is not asked for again.
TEST_F(RavexPedidosTest, UnknownClientIsRegisteredWithTheIdsStoredOnTheClient) {
    EXPECT_EQ(envia({4002}), ResultadoBotao::Concluido);

    // The type, the state (then the city with that state), the point, the products, the order.
    EXPECT_EQ(rawValue("SELECT ID_INTEGRACAO_RAVEX FROM KORVA_FIN.TIPO_CLIENTE WHERE "
                       "SEQUENCIAL_TIPO_CLIENTE = 2"),
              ravex.recebidos("grupo").size() == 1 ? "70001" : "?");
    // State and city are stored together on the client because this order has no delivery place of
    // its own.
    EXPECT_EQ(rawValue("SELECT ID_UF_RAVEX || ' ' || ID_CIDADE_RAVEX FROM KORVA_FIN.CLIENTE "
                       "WHERE CODIGO_CLIENTE = 113"),
              "41 4113700");
    const auto pontos = ravex.recebidos("ponto");
    ASSERT_EQ(pontos.size(), 1u);
    EXPECT_EQ(pontos[0]["cidadeId"], "4113700");
    EXPECT_EQ(pontos[0]["grupoReferenciaId"], "70001");
    EXPECT_EQ(pontos[0]["tipoPessoa"], "F");
    EXPECT_EQ(pontos[0]["complemento"], "");
    EXPECT_EQ(pontos[0]["endereco"], "Avenida Higienópolis, 1100");
    EXPECT_EQ(ravex.recebidos("produto").size(), 2u);
    const auto pedidos = ravex.recebidos("pedido");
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0]["numero"], "4002");
    // The order must refer to the point just registered, whose id was stored on the client in the
    // same run.
    EXPECT_EQ(pedidos[0]["pontoReferenciaId"],
              rawValue("SELECT ID_INTEGRACAO_RAVEX FROM KORVA_FIN.CLIENTE WHERE "
                       "CODIGO_CLIENTE = 113"));
    // The weight of the first product in product-code order (200101, 30 units of 0.2 kg).
    EXPECT_EQ(pedidos[0]["pesoBruto"], "6.00");
    EXPECT_EQ(pedidos[0]["pesoLiquido"], "6.00");
    EXPECT_EQ(ravex.recebidos("item").size(), 2u);
    EXPECT_EQ(situacao(4002), "E API");
    EXPECT_THAT(linhas(CorLog::Verde), Contains("Estado encontrado com sucesso..."));
    EXPECT_THAT(linhas(CorLog::Verde), Contains("Cidade encontrado com sucesso..."));

    // A second run registers nothing again.
    janela.log.limpar();
    EXPECT_EQ(envia({4002}), ResultadoBotao::Concluido);
    EXPECT_EQ(ravex.recebidos("ponto").size(), 1u);
    EXPECT_EQ(ravex.recebidos("pedido").size(), 1u);
    EXPECT_EQ(ravex.recebidos("item").size(), 2u);
}

// The order's weight follows the order lists' rule: an item sold in units ('U') weighs its
// quantity times its average or net weight, an item sold by weight its quantity, a shipped item
// its shipped weight unless it ships in mode 'B'. Order 4002's first product is 200101 (net
// weight 0.2 kg).
struct CasoPeso {
    // Pasted as it stands into an UPDATE, so it must be valid SQL; columns it does not name keep
    // their demo values.
    const char* item; // SET clause of the item of product 200101
    // Expected for both the gross and the net weight, as text with two decimals.
    const char* peso;
};

class RavexPesoPedidoTest : public RavexPedidosTest,
                            public ::testing::WithParamInterface<CasoPeso> {};

TEST_P(RavexPesoPedidoTest, WeightOfTheOrderSent) {
    // Product 4 is the one with code 200101. The order's other item, product 6, is left alone, and
    // its weight does not enter the expected value.
    rawExec(std::string("UPDATE KORVA_VEN.ITEM_PEDIDO SET ") + GetParam().item +
            " WHERE SEQUENCIAL_PEDIDO = 4002 AND SEQUENCIAL_PRODUTO = 4");
    EXPECT_EQ(envia({4002}), ResultadoBotao::Concluido);
    const auto pedidos = ravex.recebidos("pedido");
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0]["pesoBruto"], GetParam().peso);
    EXPECT_EQ(pedidos[0]["pesoLiquido"], GetParam().peso);
}

// With 30 units the net weight gives 30 x 0.2 = 6.00, and a lower-case 'u' counts the same. An
// average weight goes before the net one: 30 x 0.25 = 7.50. Sold by weight, 12.5 is taken as it
// is. Shipped in mode 'N' the 7.3 counts; in mode 'B' it is ignored and the demo quantity gives
// 6.00 again.
INSTANTIATE_TEST_SUITE_P(
    Itens, RavexPesoPedidoTest,
    ::testing::Values(
        CasoPeso{"TIPO_UNIDADE_MEDIDA = 'U', QUANTIDADE = 30", "6.00"},
        CasoPeso{"TIPO_UNIDADE_MEDIDA = 'u', QUANTIDADE = 30", "6.00"},
        CasoPeso{"TIPO_UNIDADE_MEDIDA = 'U', QUANTIDADE = 30, PESO_MEDIO_ESTOQUE = 0.25", "7.50"},
        CasoPeso{"TIPO_UNIDADE_MEDIDA = 'P', QUANTIDADE = 12.5", "12.50"},
        CasoPeso{"EXPEDIDO = 1, MODO_EMBARQUE = 'N', QUANTIDADE_PESO = 7.3", "7.30"},
        CasoPeso{"EXPEDIDO = 1, MODO_EMBARQUE = 'B', QUANTIDADE_PESO = 7.3", "6.00"}));

// When the order names a delivery place, the address and the state and city ids belong to that
// place. The client's own fields must stay NULL, or they would hold the ids of another city.
TEST_F(RavexPedidosTest, DeliveryPlaceWithItsOwnStateKeepsTheIds) {
    rawExec("INSERT INTO KORVA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, "
            "DESCRICAO, ENDERECO, NUMERO, BAIRRO, CIDADE, CODIGO_CIDADE, UF, CEP, LATITUDE, "
            "LONGITUDE) VALUES (1131, 113, 'Filial Maringá', 'Avenida Brasil', '55', 'Zona 1', "
            "'MARINGA', 10, 'PR', '87013-000', '-23.42', '-51.93');"
            "UPDATE KORVA_VEN.PEDIDO SET SEQUENCIAL_LOCAL_ENTREGA = 1131 "
            "WHERE SEQUENCIAL_PEDIDO = 4002;");
    EXPECT_EQ(envia({4002}), ResultadoBotao::Concluido);

    EXPECT_EQ(rawValue("SELECT ID_UF_RAVEX || ' ' || ID_CIDADE_RAVEX FROM KORVA_FIN.LOCAL_ENTREGA "
                       "WHERE SEQUENCIAL_LOCAL_ENTREGA = 1131"),
              "41 4115200");
    EXPECT_EQ(rawValue("SELECT COALESCE(ID_UF_RAVEX, 'NULL') FROM KORVA_FIN.CLIENTE "
                       "WHERE CODIGO_CLIENTE = 113"),
              "NULL");
    const auto pontos = ravex.recebidos("ponto");
    ASSERT_EQ(pontos.size(), 1u);
    EXPECT_EQ(pontos[0]["endereco"], "Avenida Brasil, 55");
    // The postcode is sent without its hyphen: 87013-000 becomes 87013000.
    EXPECT_EQ(pontos[0]["cep"], "87013000");
}

// A refused product ends the run at once, but the ids stored before it are not undone, so a later
// run takes up the work where this one stopped.
TEST_F(RavexPedidosTest, SoftFailuresEndTheRunKeepingWhatWasObtained) {
    // A product without description: Ravex refuses it; the state and city found stay stored.
    rawExec("UPDATE KORVA_VEN.PRODUTO SET DESCRICAO = ' ' WHERE SEQUENCIAL_PRODUTO = 6");
    // The second order is there to show that the failure ends the whole run and not just order
    // 4002.
    EXPECT_EQ(envia({4002, 4003}), ResultadoBotao::Falhou);

    EXPECT_THAT(linhas(CorLog::Vermelho),
                ElementsAre(AllOf(HasSubstr("Atenção! Falha no Envio do Produto - "),
                                  HasSubstr("descricao"),
                                  HasSubstr(", verifique no console de integração"))));
    EXPECT_EQ(rawValue("SELECT ID_CIDADE_RAVEX FROM KORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 113"),
              "4113700");
    EXPECT_EQ(rawValue("SELECT COALESCE(ID_INTEGRACAO_RAVEX, 'NULL') FROM KORVA_VEN.PRODUTO "
                       "WHERE SEQUENCIAL_PRODUTO = 4"),
              ravex.recebidos("produto").size() == 1 ? rawValue("SELECT ID_INTEGRACAO_RAVEX FROM "
                                                                "KORVA_VEN.PRODUTO WHERE "
                                                                "SEQUENCIAL_PRODUTO = 4")
                                                     : "?");
    // Products go before the order that uses them, so the refusal leaves no order at Ravex and no
    // integration row.
    EXPECT_TRUE(ravex.recebidos("pedido").empty());
    EXPECT_EQ(situacao(4002), "");
    // The next order is not reached.
    EXPECT_THAT(linhas(CorLog::Preto), ::testing::Not(Contains("Integrando Pedido 4003...")));
    EXPECT_EQ(janela.estado.vIdentificador, "Envio de Produto Pendente");

    // Mended, the next run continues from there.
    rawExec("UPDATE KORVA_VEN.PRODUTO SET DESCRICAO = 'Suco de Uva Integral 1L' WHERE "
            "SEQUENCIAL_PRODUTO = 6");
    // A new window finds the selection still in list 1, so envia() is not needed, and it starts
    // with an empty log and failure record.
    MonitoramentoViagens outra(database);
    outra.vCodigoEmpresa = 4;
    outra.FormShow();
    EXPECT_EQ(outra.executaBotao(Botao::EnviaPedidos), ResultadoBotao::Concluido);
    // Still the point of the first run: its id had been stored before the product failed.
    EXPECT_EQ(ravex.recebidos("ponto").size(), 1u);
    EXPECT_THAT(rawColumn("SELECT COUNT(*) FROM KORVA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO IN "
                          "(4, 6) AND ID_INTEGRACAO_RAVEX IS NOT NULL"),
                ElementsAre("2"));
    EXPECT_EQ(situacao(4002), "E API");
}

// Two kinds of trouble in one run: a state that cannot be found only writes a notice, and so does
// the city that depends on it. The run goes on until Ravex refuses the point, and that ends it.
TEST_F(RavexPedidosTest, UnknownStateIsANoticeAndTheHardPointFailureAborts) {
    rawExec("UPDATE KORVA_FIN.CLIENTE SET UF = 'XX' WHERE CODIGO_CLIENTE = 113");
    EXPECT_EQ(envia({4002}), ResultadoBotao::Falhou);

    EXPECT_THAT(linhas(CorLog::Destaque),
                ElementsAre("Estado não encontrada", "Cidade não encontrada"));
    // Without a city Ravex refuses the point: a hard failure, logged by the button handler.
    EXPECT_THAT(linhas(CorLog::Vermelho),
                ElementsAre(HasSubstr("Atenção! Falha no Envio do Ponto de Referência - ")));
    EXPECT_THAT(logRows(), Contains(HasSubstr("Envio de Ponto de Referência Pendente")));
    // Turns all the rows into one text, so a single search covers each column of the log.
    EXPECT_TRUE(semSegredos(::testing::PrintToString(logRows()), kSenhasDemo));
}

// An empty selection is no failure: the button finishes as Concluido and the highlighted line is
// the only sign that nothing was sent.
TEST_F(RavexPedidosTest, NothingSelectedIsSaid) {
    EXPECT_EQ(envia({}), ResultadoBotao::Concluido);
    EXPECT_THAT(linhas(CorLog::Destaque), ElementsAre("Nenhum pedido selecionado para envio."));
}

} // namespace
} // namespace korva::trip_monitoring::test
