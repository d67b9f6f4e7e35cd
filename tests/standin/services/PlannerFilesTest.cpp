// Reading the export files as the planner receives them.
#include "ArquivosRemessa.h"
#include "PlannerTestFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace korva::planner {
namespace {

using namespace korva::planner::test;

// Every test has its own temporary directory, so tests can reuse a file name without seeing each
// other's records.
class PlannerFiles : public ::testing::Test {
protected:
    std::filesystem::path write(const std::string& name, const std::vector<std::string>& lines) {
        const std::filesystem::path path = dir_.path() / name;
        writeLines(path, lines);
        return path;
    }
    korva::test::TempDir dir_;
};

// The text of a coordinate is kept as written, comma included, while posicao holds the parsed
// numbers. A client with empty or unreadable coordinates stays in the list without a position; for
// client 104 the bad latitude is enough, although its longitude is a number.
TEST_F(PlannerFiles, ClientsKeepTheirCoordinateTextsAndReadPointOrComma) {
    const auto path = write("REMESSA_CLIENTE.txt",
                            {clientRecord("101", "-23.5891", "-46.6346"),
                             clientRecord("102", "-23,6167", "-46,6393"),
                             clientRecord("103", "", ""), clientRecord("104", "abc", "-46.1")});
    const auto clients = lerClientes(path);
    ASSERT_EQ(clients.size(), 4u);
    EXPECT_EQ(clients[0].codigo, "101");
    EXPECT_EQ(clients[0].latitudeTexto, "-23.5891");
    ASSERT_TRUE(clients[0].posicao);
    EXPECT_DOUBLE_EQ(clients[0].posicao->longitude, -46.6346);
    ASSERT_TRUE(clients[1].posicao) << "Roadnet writes a decimal comma";
    EXPECT_DOUBLE_EQ(clients[1].posicao->latitude, -23.6167);
    EXPECT_EQ(clients[1].latitudeTexto, "-23,6167");
    EXPECT_FALSE(clients[2].posicao);
    EXPECT_FALSE(clients[3].posicao);
}

// The weights add up to 12.5 + 30 + 0.25 = 42.75, with ".250" read as 0.25. An order without items
// is kept and weighs 0.
TEST_F(PlannerFiles, OrderWeightIsTheSumOfItsItemsAndUnderOneHasNoLeadingZero) {
    const auto path =
        write("REMESSA_PEDIDO.txt", {orderRecord(3001, "101", {"12.500", "30.000", ".250"}),
                                     orderRecord(3002, "102", {})});
    const auto orders = lerPedidosPathFind(path);
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].numero, 3001);
    EXPECT_EQ(orders[0].cliente, "101");
    EXPECT_DOUBLE_EQ(orders[0].peso, 42.75);
    EXPECT_EQ(orders[1].numero, 3002);
    EXPECT_DOUBLE_EQ(orders[1].peso, 0);
}

// The weight is the third field from the end. In the second line the name itself contains a
// semicolon, which shifts the later fields by one when counted from the front; from the end the
// weight is still ",750", that is 0.75.
TEST_F(PlannerFiles, RoadnetOrdersCountTheWeightFromTheEndOfTheLine) {
    const auto path = write("Pedido.txt", {"5001;109;2;JOAO;123,500;1.234,500;10,00",
                                           "5002;110;;NOME; COM PONTO E VIRGULA;,750;0,000;1,00"});
    const auto orders = lerPedidosRoadnet(path);
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_DOUBLE_EQ(orders[0].peso, 123.5);
    EXPECT_EQ(orders[0].cliente, "109");
    EXPECT_DOUBLE_EQ(orders[1].peso, 0.75);
}

// "1200000" has no point and is divided by 100, giving 12000, while "1500.00" is taken as it
// stands. The vehicle with "001" is dropped, so the second result is code 103.
TEST_F(PlannerFiles, VehicleCapacityInHundredthsUnlessItHasAPointAndOnlyActiveOnes) {
    const auto path =
        write("REMESSA_VEICULO.txt", {vehicleRecord("ABC1234", 101, "000", "1200000"),
                                      vehicleRecord("JKL9012", 104, "001", "1200000"),
                                      vehicleRecord("GHI1J23", 103, "000", "1500.00")});
    const auto vehicles = lerVeiculos(path);
    ASSERT_EQ(vehicles.size(), 2u);
    EXPECT_EQ(vehicles[0].placa, "ABC1234");
    EXPECT_EQ(vehicles[0].codigo, 101);
    EXPECT_DOUBLE_EQ(vehicles[0].capacidade, 12000);
    EXPECT_EQ(vehicles[1].codigo, 103);
    EXPECT_DOUBLE_EQ(vehicles[1].capacidade, 1500);
}

// One malformed file and the error it must cause. The line counts from 1, and message may be just
// the beginning of the text after the position.
struct BadRecord {
    const char* name;
    std::vector<std::string> lines;
    // A plain function pointer, so all readers need one signature; those that return clients or
    // vehicles go through the wrappers below.
    std::vector<Pedido> (*read)(const std::filesystem::path&);
    const char* message; // part of the error, after "file:line: "
    int line;
};

// The clients are discarded, because these cases only care about the exception that passes
// through.
std::vector<Pedido> readClientsAsOrders(const std::filesystem::path& path) {
    lerClientes(path);
    return {};
}
std::vector<Pedido> readVehiclesAsOrders(const std::filesystem::path& path) {
    lerVeiculos(path);
    return {};
}

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the one from PlannerFiles.
class PlannerBadRecords : public PlannerFiles, public ::testing::WithParamInterface<BadRecord> {};

TEST_P(PlannerBadRecords, NameTheFileAndLine) {
    const BadRecord& c = GetParam();
    const auto path = write("file.txt", c.lines);
    try {
        c.read(path);
        FAIL() << "accepted";
    } catch (const ArquivoInvalido& error) {
        const std::string expected =
            path.string() + ":" + std::to_string(c.line) + ": " + c.message;
        // Only the beginning is compared, so the message may go on after the expected part. The
        // path is included, which shows that the error names the file actually read.
        EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected) << error.what();
    }
}

const std::string kGoodOrder = orderRecord(3001, "101", {"1.000"});

INSTANTIATE_TEST_SUITE_P(
    Cases, PlannerBadRecords,
    ::testing::Values(
        BadRecord{"OrderCutShort",
                  {kGoodOrder, kGoodOrder.substr(0, 150)},
                  lerPedidosPathFind,
                  "order record of 150 characters",
                  2},
        BadRecord{"OrderWithoutNumber",
                  {kGoodOrder.substr(0, 43) + std::string(15, ' ') + kGoodOrder.substr(58)},
                  lerPedidosPathFind,
                  "invalid order number",
                  1},
        BadRecord{"ItemWeightNotANumber",
                  {kGoodOrder.substr(0, 118 + 15) + padRight("12KG", 15) + kGoodOrder.substr(148)},
                  lerPedidosPathFind,
                  "invalid weight in the item at column 119",
                  1},
        BadRecord{"RoadnetTooFewFields",
                  {"5001;109;2;JOAO;1,0;0,000"},
                  lerPedidosRoadnet,
                  "order line of 6 fields",
                  1},
        BadRecord{"RoadnetWeightText",
                  {"5001;109;2;JOAO;abc;0,000;1"},
                  lerPedidosRoadnet,
                  "invalid order weight",
                  1},
        BadRecord{"ClientWrongLength",
                  {clientRecord("101", "1", "2") + " "},
                  readClientsAsOrders,
                  "client record of 238 characters",
                  1},
        BadRecord{"ClientWrongType",
                  {"20" + clientRecord("101", "1", "2").substr(2)},
                  readClientsAsOrders,
                  "client record does not start with 10",
                  1},
        BadRecord{"VehicleWithoutCode",
                  {vehicleRecord("ABC1234", 1, "000", "100").replace(20, 15, 15, ' ')},
                  readVehiclesAsOrders,
                  "invalid vehicle record",
                  1}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that cannot be opened has no line to name, so only the Error type is checked. An empty
// list would hide the missing export.
TEST_F(PlannerFiles, AMissingFileIsAnError) {
    EXPECT_THROW(lerPedidosPathFind(dir_.path() / "none.txt"), Error);
}

} // namespace
} // namespace korva::planner
