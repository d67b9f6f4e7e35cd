// The planner's command line and its choice of files in an export folder.
#include "Errors.h"
#include "Planejador.h"
#include "PlannerTestFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

namespace korva::planner {
namespace {

// The tests follow the planner from its command line to its summary. lerOpcoesPlanejador turns the
// arguments into an OpcoesPlanejador or throws UsoInvalido; executarPlanejador takes those
// options, reads the export folder, writes the return file and gives back the planned routes. The
// bad command lines are each paired with a fragment of the message they must give, and the folder
// test writes its own export records before it plans.
TEST(PlannerOptions, BadUsageSaysWhat) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--folder", "x", "--db", "d", "--out", "o"}, "say which planner"},
        {{"pathfind", "--db", "d", "--out", "o"}, "give --folder, or --clients and --orders"},
        {{"pathfind", "--folder", "x", "--db", "d"}, "give the return file with --out"},
        {{"pathfind", "--clients", "c", "--orders", "p", "--out", "o"},
         "give the vehicles with --vehicles or --db"},
        {{"pathfind", "--folder", "x", "--db", "d", "--vehicles", "v", "--out", "o"}, "not both"},
        {{"roadnet", "--folder", "x", "--out", "o", "--toll-per-km", "1"}, "PathFind options"},
        {{"pathfind", "--folder", "x", "--out", "o", "--origin", "-23.5"}, "expected LAT,LON"},
        {{"pathfind", "--folder", "x", "--out", "o", "--version", "15"}, "only 14.6"},
        {{"roadnet", "--folder", "x", "--out", "o", "--date", "2026-02-30"}, "expected a date"},
        {{"pathfind", "--folder"}, "--folder needs a value"},
        {{"pathfind", "--folder", "x", "--out", "o", "--fast"}, "unknown option --fast"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            lerOpcoesPlanejador(c.args);
            ADD_FAILURE() << "accepted";
        } catch (const UsoInvalido& error) {
            // The message need only contain the fragment, so the text around it may change. An
            // exception of another type passes this catch by and fails the test.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(PlannerOptions, AGoodCommandLine) {
    const auto options =
        lerOpcoesPlanejador({"pathfind", "--folder", "exp", "--db", "demo.db", "--out", "r.txt",
                             "--origin", "-23.55,-46.63", "--version", "14.6", "--route-id", "R1"});
    EXPECT_EQ(options.layout, LayoutPlanejador::PathFind);
    EXPECT_EQ(options.pasta, "exp");
    // ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(options.origem);
    EXPECT_DOUBLE_EQ(options.origem->longitude, -46.63);
    EXPECT_TRUE(options.pathFind.versao14_6);
    EXPECT_EQ(options.pathFind.idRota, "R1");
    // Help is accepted on its own, without the planner, folder and return file that the other
    // command lines must name.
    EXPECT_TRUE(lerOpcoesPlanejador({"--help"}).ajuda);
}

// From the export folder: the newest file of each kind, the vehicles of its vehicle file.
TEST(PlannerOptions, TheFolderGivesItsNewestFiles) {
    using namespace korva::planner::test;
    korva::test::TempDir dir;
    writeLines(dir.path() / "REMESSA_CLIENTE-13-12-2026.txt",
               {clientRecord("101", "-23.5891", "-46.6346")});
    writeLines(dir.path() / "REMESSA_PEDIDO-13-12-2026.txt",
               {orderRecord(3001, "101", {"10.000"})});
    writeLines(dir.path() / "REMESSA_VEICULO-13-12-2026.txt",
               {vehicleRecord("ABC-1234", 101, "000", "1200000")});
    // Keeps the modification times of the two order files apart; written back to back they could
    // get the same one, with nothing to tell which is newer.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    writeLines(dir.path() / "REMESSA_PEDIDO-13-12-2026_1.txt",
               {orderRecord(3002, "101", {"5.000"}), orderRecord(3003, "999", {"5.000"})});
    EXPECT_EQ(arquivoMaisRecente(dir.path(), "REMESSA_PEDIDO")->filename(),
              "REMESSA_PEDIDO-13-12-2026_1.txt");
    EXPECT_FALSE(arquivoMaisRecente(dir.path(), "Pedido"));

    // Neither --vehicles nor --db is given, so the vehicle has to come from the folder's
    // REMESSA_VEICULO file.
    OpcoesPlanejador options = lerOpcoesPlanejador(
        {"pathfind", "--folder", dir.path().string(), "--out", dir.file("rotas.txt")});
    std::ostringstream summary;
    const auto routes = executarPlanejador(options, summary);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0].veiculo.placa, "ABC-1234");
    // Two stops, 3002 and 3003, show that the newer order file was read alone: order 3001 is in
    // the older one.
    ASSERT_EQ(routes[0].paradas.size(), 2u);
    EXPECT_EQ(routes[0].paradas[0].pedido.numero, 3002);
    EXPECT_EQ(routes[0].paradas[1].pedido.numero, 3003) << "unknown client: no position, last";
    // The load is 5.000 + 5.000 kg. The capacity was written as 1200000 and is read in hundredths,
    // hence 12000.00.
    EXPECT_NE(summary.str().find("route 1: ABC-1234, 2 stops, 10.00 of 12000.00 kg"),
              std::string::npos)
        << summary.str();
    // Relies on the first run having left rotas.txt behind: the same options must now be refused
    // instead of replacing it.
    EXPECT_THROW(executarPlanejador(options, summary), Error) << "the return file exists";
}

} // namespace
} // namespace korva::planner
