// The lists of the page "Carga Inicial": product groups, vehicles and the clients invoiced (or
// issued) in a period, with the address fields of the planner's client file.
#include "RoutingFixture.h"

#include <algorithm>

#include <string>
#include <vector>

namespace korva::routing_export {
namespace {

using Strings = std::vector<std::string>;
using Integers = std::vector<std::int64_t>;

// Works on the inherited `lists` and `today`: a test opens a list on the demo data and reads its
// columns back as texts or integers. Raw SQL run before the opening shapes what the list shows;
// run after it, it reveals whether the list was queried again.
class CargaInicialListsTest : public test::RoutingFixture {
protected:
    // The page's default period: the last 360 days up to today.
    void openClients(int company) {
        lists.openCargaInicialClientes(company, DateTime(today.days() - 360), today);
    }
    bool locateClient(std::int64_t client) {
        // Moves the list's cursor as well as answering, so the text() reads that follow take their
        // values from this client's row.
        return lists.Q_CargaIinicialCliente.locate("CODIGO_CLIENTE", Variant(client));
    }
};

TEST_F(CargaInicialListsTest, ProductsAreTheActiveGroupsByFamily) {
    lists.openProdutosOnce();
    EXPECT_EQ(texts(lists.qryProdutos, "GRUPO"),
              (Strings{"Queijos", "Iogurtes", "Presuntos", "Salames", "Sucos"}));
    // Lines up with the names above row by row: Queijos and Iogurtes belong to family 1, Presuntos
    // and Salames to 2, Sucos to 3.
    EXPECT_EQ(integers(lists.qryProdutos, "CODIGO_FAMILIA"), (Integers{1, 1, 2, 2, 3}));
    EXPECT_EQ(integers(lists.qryProdutos, "SELECIONADO"), (Integers{0, 0, 0, 0, 0}));
}

TEST_F(CargaInicialListsTest, VehiclesAreTheActiveEquipmentWithModelOwnerAndDesignation) {
    lists.openVeiculosOnce();
    EXPECT_EQ(integers(lists.qryVeiculos, "CODIGO"), (Integers{101, 102, 103, 105, 106, 107}));
    // Has to stop the test on failure: the reads below take whatever row the cursor is on.
    ASSERT_TRUE(lists.qryVeiculos.locate("CODIGO", Variant(101)));
    EXPECT_EQ(text(lists.qryVeiculos, "NUMERO_PLACA"), "ABC-1234");
    EXPECT_EQ(text(lists.qryVeiculos, "MODELO"), "VW 24.280 Constellation");
    EXPECT_EQ(text(lists.qryVeiculos, "PROPRIETARIO"), "Korva Alimentos Ltda - São Paulo");
    EXPECT_EQ(text(lists.qryVeiculos, "DENOMINACAO"), "Caminhão Truck");
    EXPECT_EQ(text(lists.qryVeiculos, "ID_INTEGRACAO_RAVEX"), "9001");
}

// Proves that the second openVeiculosOnce() does not query again. Both a tick and a change in the
// table are used, because a new query would lose the first and show the second.
TEST_F(CargaInicialListsTest, OpenListsKeepTheirTicksWhenOpenedAgain) {
    lists.openVeiculosOnce();
    const int selected = lists.qryVeiculos.fieldByName("SELECIONADO").index();
    // Rows count from zero, so row 2 is the third vehicle, 103.
    lists.qryVeiculos.setLocalValue(2, selected, Variant(1));
    rawExec("UPDATE KORVA_FRO.EQUIPAMENTO SET ATIVO_INATIVO = 'I' WHERE CODIGO_EQUIPAMENTO = 101");
    lists.openVeiculosOnce();
    // Six values, the third ticked: a fresh query would drop the vehicle just made inactive and
    // return five rows, all unticked.
    EXPECT_EQ(integers(lists.qryVeiculos, "SELECIONADO"), (Integers{0, 0, 1, 0, 0, 0}));
}

TEST_F(CargaInicialListsTest, ClientsOfTheCompanysOrdersInThePeriodExceptAbroad) {
    // São Paulo filters by the issue date; client 106 lives abroad ('EX'); 3004 goes to 105.
    openClients(3);
    Integers clients = integers(lists.Q_CargaIinicialCliente, "CODIGO_CLIENTE");
    // The list comes ordered by name, so the codes are sorted here to compare them as a set.
    std::sort(clients.begin(), clients.end());
    EXPECT_EQ(clients, (Integers{101, 102, 103, 104, 105, 107, 108}));
    // Ordered by the name as written in the file.
    const Strings names = texts(lists.Q_CargaIinicialCliente, "RAZAO_SOCIAL");
    // std::string compares byte by byte, so an accented letter sorts after the plain ASCII ones; a
    // list ordered by language rules could fail here.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

    // A period before every order lists nobody.
    lists.openCargaInicialClientes(3, DateTime(today.days() - 720), DateTime(today.days() - 361));
    // The period ends 361 days back, one day before the default period begins, so the two do not
    // overlap.
    EXPECT_EQ(lists.Q_CargaIinicialCliente.recordCount(), 0);
}

TEST_F(CargaInicialListsTest, InvoicingCompanyTakesTheInvoicingDate) {
    // Campinas filters by DATA_FATURAMENTO: only its invoiced orders count.
    rawExec("UPDATE KORVA_VEN.PEDIDO SET DATA_FATURAMENTO = NULL WHERE SEQUENCIAL_PEDIDO = 1002");
    openClients(1);
    Integers clients = integers(lists.Q_CargaIinicialCliente, "CODIGO_CLIENTE");
    std::sort(clients.begin(), clients.end());
    // Order 1002 has lost its invoicing date, so it no longer brings its client into the list.
    EXPECT_EQ(clients, (Integers{103, 115}));
}

// Each case holds a client's expected row, checked field by field. Company 5 is opened once and
// the cursor is moved from case to case.
TEST_F(CargaInicialListsTest, ClientRowIsWrittenAsThePlannerReadsIt) {
    struct Case {
        std::int64_t client;
        std::string razaoSocial, endereco, municipio, bairro, estado, cep, canal, situacao,
            latitude, cnpj;
    } cases[] = {
        // A street and number longer than 50 characters: the street gives way.
        {110, "Supermercado Uberlândia Ltda", "Avenida Engenheiro Doutor Francisco de Paula ,1234",
         "Uberlândia", "Santa Mônica", "MG", "38408100", "VAREJ", "0", "-18.9186",
         "62738154000132"},
        // The delivery place's address; no number.
        {109, "Atacadão Ribeirão Preto Ltda", "Rodovia Anhanguera Km 312,", "Ribeirão Preto",
         "Distrito Industrial", "SP", "14078000", "ATACA", "0", "-21.1670", "50893416000154"},
        // A delivery place with no fields at all.
        {115, "Cantina Nonna Rosa Ltda", ",", "", "", "", "", "FOODS", "0", "-22.9056",
         "16394827000167"},
    };
    openClients(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.client);
        ASSERT_TRUE(locateClient(c.client));
        EXPECT_EQ(text(lists.Q_CargaIinicialCliente, "RAZAO_SOCIAL"), c.razaoSocial);
        EXPECT_EQ(text(lists.Q_CargaIinicialCliente, "ENDERECO"), c.endereco);
        EXPECT_EQ(text(lists.Q_CargaIinicialCliente, "MUNICIPIO"), c.municipio);
        EXPECT_EQ(text(lists.Q_CargaIinicialCliente, "BAIRRO"), c.bairro);
        EXPECT_EQ(text(lists.Q_CargaIinicialCliente, "ESTADO"), c.estado);
        EXPECT_EQ(text(lists.Q_CargaIinicialCliente, "CEP"), c.cep);
        EXPECT_EQ(text(lists.Q_CargaIinicialCliente, "CANAL"), c.canal);
        EXPECT_EQ(text(lists.Q_CargaIinicialCliente, "SITUACAO"), c.situacao);
        EXPECT_EQ(text(lists.Q_CargaIinicialCliente, "LATITUDE"), c.latitude);
        EXPECT_EQ(text(lists.Q_CargaIinicialCliente, "CNPJ"), c.cnpj);
        EXPECT_EQ(text(lists.Q_CargaIinicialCliente, "HORA_INICIAL"), "0000");
        EXPECT_EQ(text(lists.Q_CargaIinicialCliente, "HORA_FINAL"), "0000");
    }
    // The cursor is still on the last case, client 115, whose address is the separating comma
    // alone: no padding is added.
    EXPECT_EQ(text(lists.Q_CargaIinicialCliente, "ENDERECO").size(), 1u);
    ASSERT_TRUE(locateClient(110));
    // The number is kept whole: 45 characters of street plus the five of ",1234" make exactly 50.
    // The text is plain ASCII, so size() in bytes equals the number of characters.
    EXPECT_EQ(text(lists.Q_CargaIinicialCliente, "ENDERECO").size(), 50u);
}

// Covers three rules at once: capital accented letters in the name become plain ones, the name is
// cut to 30 characters, and street and number are trimmed before being joined.
TEST_F(CargaInicialListsTest, NamesLoseTheLettersThePlannerDoesNotTake) {
    rawExec("UPDATE KORVA_FIN.CLIENTE SET RAZAO_SOCIAL = 'AÇOUGUE SÃO JOÃO DOS LEÕES E"
            " IRMÃOS LTDA', SITUACAO = 'I', ENDERECO = '  Praça da Conceição  ', NUMERO = ' 7 '"
            " WHERE CODIGO_CLIENTE = 111");
    openClients(5);
    ASSERT_TRUE(locateClient(111));
    // The cut falls after the first letter of IRMÃOS, the 30th character. Lower-case accents stay,
    // as "Uberlândia" in the cases above shows.
    EXPECT_EQ(text(lists.Q_CargaIinicialCliente, "RAZAO_SOCIAL"), "ACOUGUE SAO JOAO DOS LEOES E I");
    // The address keeps its accents; only the name has them replaced.
    EXPECT_EQ(text(lists.Q_CargaIinicialCliente, "ENDERECO"), "Praça da Conceição,7");
    // State 'I' is written as 1, against the 0 of the clients in the cases above.
    EXPECT_EQ(text(lists.Q_CargaIinicialCliente, "SITUACAO"), "1");
}

} // namespace
} // namespace korva::routing_export
