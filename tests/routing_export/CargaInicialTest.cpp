// "Gerar Carga" of the initial load: the selection keys 2, 3 and 4 of KORVA.CLAUSULA_IN and the
// product, vehicle and client files per layout.
#include "ExportFixture.h"

#include "FormatSettings.h"
#include "routing_export/CargaInicial.h"
#include "routing_export/Selecao.h"

#include <algorithm>
#include <string>
#include <vector>

namespace korva::routing_export {
namespace {

using Strings = std::vector<std::string>;

// Ticks rows in the lists, runs the load for a company and then looks at three places: the files
// in the export folder, the dialog log and the keys in KORVA.CLAUSULA_IN.
class CargaInicialTest : public test::ExportFixture {
protected:
    // Taken from the fixture's `today`, so that the expected file names carry the same day as the
    // lists.
    std::string day() const { return formatDateTime("dd-mm-yyyy", today); }
    // Returns the numbers as texts and keeps duplicates, which the tests on families and groups
    // count on.
    Strings clausulaIn(int key) const {
        return rawColumn("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = " +
                         std::to_string(key) + " ORDER BY NUMERO");
    }
    // Ticks the product rows of the (family, group) pairs.
    void tickGroups(const std::vector<std::pair<int, int>>& groups) {
        lists.openProdutosOnce();
        db::Query& q = lists.qryProdutos;
        std::vector<int> rows;
        // Rows are gathered in the list's order, not in that of the pairs given.
        for (int row = 0; row < q.recordCount(); ++row)
            for (const auto& [familia, grupo] : groups)
                if (q.value(row, q.fieldByName("CODIGO_FAMILIA").index()).number() == familia &&
                    q.value(row, q.fieldByName("CODIGO_GRUPO").index()).number() == grupo)
                    rows.push_back(row);
        // Catches a pair that is not listed, which would leave fewer rows than pairs. A failed
        // ASSERT returns from this helper only: nothing is ticked, and the calling test goes on.
        ASSERT_EQ(rows.size(), groups.size());
        applySelection(q, rows, SelectionAction::Selecionar);
    }
    // Ticks the first `count` rows, whichever vehicles they are; `count` must not exceed the
    // number of vehicles listed.
    void tickVehicles(std::size_t count) {
        lists.openVeiculosOnce();
        std::vector<int> rows;
        for (int row = 0; row < static_cast<int>(count); ++row)
            rows.push_back(row);
        applySelection(lists.qryVeiculos, rows, SelectionAction::Selecionar);
    }

    // contexto and consultas belong to the base class, so they are built before this member and
    // outlive it.
    CargaInicial carga{contexto, consultas};
};

TEST_F(CargaInicialTest, MarcarGruposStoresFamiliesAndGroupsOfTheTickedRows) {
    // Leftovers from an earlier selection: those under keys 3 and 4 must be replaced, while key 1
    // belongs to another selection and must survive.
    rawExec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (3, 99), (4, 99), (1, 5)");
    tickGroups({{1, 1}, {2, 2}, {1, 2}});
    EXPECT_EQ(MarcarGruposSelecionados(database, lists.qryProdutos), 3);
    // The pairs (1,1), (1,2) and (2,2) give families 1, 1, 2 and groups 1, 2, 2. One number is
    // stored per ticked row, repeats included, and the link between a family and its group is
    // lost.
    EXPECT_EQ(clausulaIn(3), (Strings{"1", "1", "2"}));
    EXPECT_EQ(clausulaIn(4), (Strings{"1", "2", "2"}));
    EXPECT_EQ(clausulaIn(1), Strings{"5"});

    lists.qryProdutos.close();
    // A closed list counts as nothing ticked, yet the old numbers must still be cleared, or the
    // next load would use the previous selection.
    EXPECT_EQ(MarcarGruposSelecionados(database, lists.qryProdutos), 0);
    EXPECT_TRUE(clausulaIn(3).empty());
    EXPECT_TRUE(clausulaIn(4).empty());
}

TEST_F(CargaInicialTest, MarcarVeiculosStoresTheTickedEquipmentCodes) {
    tickVehicles(2);
    // tickVehicles(2) ticked rows 0 and 1, so the first two codes are the ones to expect.
    const auto codes = integers(lists.qryVeiculos, "CODIGO");
    EXPECT_EQ(MarcarVeiculosSelecionados(database, lists.qryVeiculos), 2);
    Strings expected{std::to_string(codes.at(0)), std::to_string(codes.at(1))};
    // Both sides are sorted as texts, since numeric order and text order can differ.
    std::sort(expected.begin(), expected.end());
    Strings stored = clausulaIn(2);
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, expected);
}

TEST_F(CargaInicialTest, ProductLoadWritesTheLayoutsFileForEveryFamilyAndGroupTicked) {
    // PathFind's fixed-width file and Roadnet's ';' file share the name.
    const std::string file = "REMESSA_PRODUTO-" + day() + ".txt";
    for (const int company : {3, 5}) {
        SCOPED_TRACE(company);
        // Both companies write the same file name, so company 3's file has to go before company 5
        // runs.
        std::filesystem::remove_all(folder);
        dialogs->log.clear();
        // Queijos (family 1, group 1) and Salames (2, 2): the lists are tested apart, so
        // Iogurtes (1, 2) and Presuntos (2, 1) come along.
        lists.qryProdutos.close();
        // The list was closed just above, so this opens it afresh and the ticks of the previous
        // pass are gone.
        tickGroups({{1, 1}, {2, 2}});
        // Puts the cursor on a known row, to check below that the load leaves the user's position
        // alone.
        lists.qryProdutos.moveTo(1);
        ASSERT_TRUE(carga.GerarCargaProdutos(parametros(company), lists.qryProdutos));
        EXPECT_EQ(lists.qryProdutos.recNo(), 1);
        EXPECT_EQ(files(), Strings{file});
        const std::string text = readFile(file);
        // Families {1, 2} and groups {1, 2} are matched separately, so two ticked pairs select
        // four combinations.
        for (const char* product : {"100101", "100201", "200101", "200201"})
            EXPECT_NE(text.find(product), std::string::npos) << product;
        // A product of the unticked family 3: shows that the file is filtered and does not simply
        // hold everything.
        EXPECT_EQ(text.find("300101"), std::string::npos);
        EXPECT_EQ(dialogs->log.back(), "information: Arquivo gerado com sucesso!");
    }
}

// The result tells the caller which way the load went: company 3 gets a file, while company 4 gets
// only the stored selection and a value saying that the vehicles are meant for the monitoring.
TEST_F(CargaInicialTest, VehicleLoadWritesTheVehicleFileOrLeavesThemForTheMonitoring) {
    tickVehicles(2);
    EXPECT_EQ(carga.GerarCargaVeiculos(parametros(3), lists.qryVeiculos), CargaVeiculos::Gerada);
    EXPECT_EQ(files(), Strings{"REMESSA_VEICULO-" + day() + ".txt"});
    EXPECT_EQ(dialogs->log.back(), "information: Arquivo gerado com sucesso!");

    std::filesystem::remove_all(folder);
    EXPECT_EQ(carga.GerarCargaVeiculos(parametros(4), lists.qryVeiculos),
              CargaVeiculos::ParaMonitoramento);
    EXPECT_TRUE(files().empty());
    // The two ticked codes are in place under key 2 after the run that writes no file.
    EXPECT_EQ(clausulaIn(2).size(), 2u);
}

TEST_F(CargaInicialTest, RefusalsAndTheDeclinedQuestion) {
    lists.openProdutosOnce();
    lists.openVeiculosOnce();
    // One answer for each of the two questions. Once they are used up, the dialogs answer yes,
    // which the second half of the test relies on.
    dialogs->answers = {false, false};
    // Declining comes before the check of the selection: nothing is ticked here, yet no error is
    // shown.
    EXPECT_FALSE(carga.GerarCargaProdutos(parametros(3), lists.qryProdutos));
    EXPECT_EQ(carga.GerarCargaVeiculos(parametros(3), lists.qryVeiculos), CargaVeiculos::Recusada);
    EXPECT_EQ(dialogs->log, (Strings{std::string("question: ") + kConfirmaCargaProdutos,
                                     std::string("question: ") + kConfirmaCargaVeiculos}));

    dialogs->log.clear();
    EXPECT_THROW(carga.GerarCargaProdutos(parametros(3), lists.qryProdutos), ExecucaoAbortada);
    // Company 4 writes no vehicle file, but an empty selection is refused there too.
    EXPECT_THROW(carga.GerarCargaVeiculos(parametros(4), lists.qryVeiculos), ExecucaoAbortada);
    EXPECT_EQ(dialogs->log, (Strings{std::string("question: ") + kConfirmaCargaProdutos,
                                     std::string("error: ") + kNenhumRegistroSelecionado,
                                     std::string("question: ") + kConfirmaCargaVeiculos,
                                     std::string("error: ") + kNenhumVeiculoSelecionado}));
    // Two pairs for four calls: the declined runs leave the panel alone, and the aborted ones hide
    // it again although they end in an exception.
    EXPECT_EQ(progress.events, (Strings{"show", "hide", "show", "hide"}));
    EXPECT_TRUE(files().empty());
}

TEST_F(CargaInicialTest, ClientLoadWritesTheListedClientsThenReopensTheList) {
    struct Case {
        int company;
        Strings messages;
    } cases[] = {// Under PathFind too the load says, once, that it wrote its file.
                 {3, {"information: Arquivo gerado com sucesso!"}},
                 {5, {"information: Arquivo gerado com sucesso!"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.company);
        std::filesystem::remove_all(folder);
        dialogs->log.clear();
        lists.openCargaInicialClientes(c.company, DateTime(today.days() - 360), today);
        // Counted before the load, because the callback passed below stands for reopening the
        // list.
        const int listed = lists.Q_CargaIinicialCliente.recordCount();
        int reopened = 0;
        // The callback here only counts its calls. The list is already open, so the one call is
        // the reopening after the load.
        carga.GerarCargaClientes(parametros(c.company), lists.Q_CargaIinicialCliente,
                                 [&] { ++reopened; });
        EXPECT_EQ(reopened, 1);
        EXPECT_EQ(files(), Strings{"REMESSA_CLIENTE-" + day() + ".txt"});
        const std::string text = readFile("REMESSA_CLIENTE-" + day() + ".txt");
        // One line per listed client, each ended by a newline.
        EXPECT_EQ(static_cast<int>(std::count(text.begin(), text.end(), '\n')), listed);
        EXPECT_EQ(dialogs->log, c.messages);
    }
}

// A list never opened has no period: it is opened with the period chosen before the file is
// written (before, the writer ran it with the dates unbound and wrote an empty file that it
// called a success).
TEST_F(CargaInicialTest, ClientLoadOfAListNeverOpenedOpensItFirst) {
    // Really opens the list, unlike the counting callback of the test above, because the load
    // needs its rows.
    const auto abrir = [&] {
        lists.openCargaInicialClientes(5, DateTime(today.days() - 360), today);
    };
    // States the starting point; with an open list this test would only repeat the one above.
    ASSERT_FALSE(lists.Q_CargaIinicialCliente.active());
    carga.GerarCargaClientes(parametros(5), lists.Q_CargaIinicialCliente, abrir);
    // Can only be counted after the load, which is what opened the list.
    const int listed = lists.Q_CargaIinicialCliente.recordCount();
    // Without this, an empty list and an empty file would agree at zero lines and pass.
    ASSERT_GT(listed, 0);
    const std::string text = readFile("REMESSA_CLIENTE-" + day() + ".txt");
    EXPECT_EQ(static_cast<int>(std::count(text.begin(), text.end(), '\n')), listed);
    EXPECT_EQ(dialogs->log, Strings{"information: Arquivo gerado com sucesso!"});
}

} // namespace
} // namespace korva::routing_export
