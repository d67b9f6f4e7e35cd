// The return files, read back by the columns the ERP's importers read.
#include "ArquivoRotas.h"
#include "Errors.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace korva::planner {
namespace {

// The tests turn one fixed route into the lines of the PathFind and Roadnet return files and read
// them back by column or as whole lines. route builds the sample, linhasPathFind and linhasRoadnet
// format it, and the gravarRetorno functions write the result to disk. PathFind lines have fixed
// columns, so a value that is too wide must be refused: it would push every later field out of its
// place. The helper columns cuts out such a field without its surrounding blanks.
std::string columns(const std::string& line, std::size_t first, std::size_t last) {
    // Columns count from 1 and both ends are included: (8, 15) takes eight characters from index
    // 7.
    std::string field = line.substr(first - 1, last - first + 1);
    const auto begin = field.find_first_not_of(' ');
    const auto end = field.find_last_not_of(' ');
    // A blank field has no first character to start from, and substr at npos would throw.
    return begin == std::string::npos ? "" : field.substr(begin, end - begin + 1);
}

Parada parada(std::int64_t order, const std::string& client, const std::string& latitude,
              const std::string& longitude) {
    // The position stays unset; the coordinates in the files are checked against these texts.
    Parada p;
    p.pedido.numero = order;
    p.pedido.cliente = client;
    p.latitudeTexto = latitude;
    p.longitudeTexto = longitude;
    return p;
}

Rota route() {
    Rota r;
    r.numero = 3;
    r.veiculo = {101, "ABC-1234", 12000};
    // The second stop has no coordinates, for the blank-field checks.
    r.paradas = {parada(3001, "101", "-23.5891", "-46.6346"), parada(3005, "106", "", "")};
    r.peso = 1234.5;
    // Three decimals, so that the two-decimal fields show rounding: 45.678 becomes 45.68.
    r.distanciaKm = 45.678;
    r.trajeto = {{-23.5, -46.6}, {-23.5891, -46.6346}, {-23.5, -46.6}};
    return r;
}

TEST(PlannerPathFindFile, HeaderHasNinetyCharactersAndTheFieldsTheImportReads) {
    OpcoesPathFind options;
    options.pedagioPorKm = 0.5;
    const auto lines = linhasPathFind(route(), options);
    // The header, one line for each of the two stops, and the polyline.
    ASSERT_EQ(lines.size(), 4u);
    const std::string& header = lines[0];
    ASSERT_EQ(header.size(), 90u);
    EXPECT_EQ(columns(header, 1, 7), "HEADER");
    EXPECT_EQ(columns(header, 8, 15), "ABC-1234");
    EXPECT_EQ(columns(header, 25, 26), "02");
    EXPECT_EQ(columns(header, 76, 83), "00045.68");
    EXPECT_EQ(columns(header, 84, 90), "0022.84"); // 45.678 km at 0.50 a km
    EXPECT_EQ(header.find("POLY"), std::string::npos);
}

TEST(PlannerPathFindFile, DeliveryLinesCarryPlateOrderClientAndCoordinatesByColumn) {
    const auto lines = linhasPathFind(route(), {});
    const std::string& first = lines[1];
    EXPECT_NE(columns(first, 1, 7), "HEADER");
    EXPECT_EQ(columns(first, 8, 15), "ABC-1234");
    EXPECT_EQ(columns(first, 17, 19), "001");
    // Compared as a number, so the check does not depend on how the field is padded.
    EXPECT_EQ(std::stoll(columns(first, 20, 34)), 101);
    EXPECT_EQ(std::stoll(columns(first, 44, 58)), 3001);
    EXPECT_EQ(columns(first, 62, 71), "-23.5891");
    EXPECT_EQ(columns(first, 73, 82), "-46.6346");
    EXPECT_EQ(columns(lines[2], 17, 19), "002");
    EXPECT_EQ(std::stoll(columns(lines[2], 44, 58)), 3005);
    // Spans latitude, the gap and longitude: without coordinates all 21 columns stay blank.
    EXPECT_EQ(columns(lines[2], 62, 82), "") << "no coordinates known";
    EXPECT_EQ(columns(lines[0], 84, 90), "0000.00") << "no toll without a rate";
}

TEST(PlannerPathFindFile, PolylineLineHoldsTheTrackFromColumnSeventeen) {
    const auto lines = linhasPathFind(route(), {});
    const std::string& polyline = lines.back();
    EXPECT_NE(polyline.find("POLY"), std::string::npos);
    // Index 16 is column 17. The track goes out and back, so the second step mirrors the first:
    // -8910 and -3460 hundred-thousandths of a degree give zkPfwE, and +8910 and +3460 give
    // {kPgwE.
    EXPECT_EQ(polyline.substr(16), "~ylnC~pl{GzkPfwE{kPgwE");
}

TEST(PlannerPathFindFile, Version14_6DeliveryLines) {
    OpcoesPathFind options;
    options.versao14_6 = true;
    options.idRota = "ROUTE-42";
    const auto lines = linhasPathFind(route(), options);
    ASSERT_EQ(lines[0].size(), 90u);
    const std::string& line = lines[1];
    // The route number and idRota now lead the line, which moves the plate from column 8 to 35.
    // The sequence, client and order shift by the same 27 columns; the coordinates shift by 43, as
    // the CLI field comes before them.
    EXPECT_EQ(columns(line, 1, 9), "000000003");
    EXPECT_EQ(columns(line, 10, 34), "ROUTE-42");
    EXPECT_EQ(columns(line, 35, 42), "ABC-1234");
    EXPECT_EQ(columns(line, 44, 46), "001");
    EXPECT_EQ(std::stoll(columns(line, 47, 61)), 101);
    EXPECT_EQ(std::stoll(columns(line, 71, 85)), 3001);
    EXPECT_EQ(columns(line, 87, 101), "CLI101");
    EXPECT_EQ(columns(line, 105, 114), "-23.5891");
    EXPECT_EQ(columns(line, 116, 125), "-46.6346");
}

TEST(PlannerPathFindFile, ValuesThatDoNotFitAreRefused) {
    struct Case {
        const char* name;
        void (*change)(Rota&);
    } cases[] = {
        {"plate longer than 8", [](Rota& r) { r.veiculo.placa = "ABC-12345"; }},
        {"100 stops", [](Rota& r) { r.paradas.resize(100, r.paradas[0]); }},
        {"distance of 100000 km", [](Rota& r) { r.distanciaKm = 100000; }},
        {"latitude of 11 characters", [](Rota& r) { r.paradas[0].latitudeTexto = "-23.5891234"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh route for each case, so that its one change is all that can cause the refusal.
        Rota r = route();
        c.change(r);
        EXPECT_THROW(linhasPathFind(r, {}), Error);
    }
}

TEST(PlannerRoadnetFile, OneSemicolonLinePerStop) {
    const auto lines = linhasRoadnet(route(), "2026-12-13");
    ASSERT_EQ(lines.size(), 2u);
    // Plate, distance with a decimal comma, stop sequence, the date as passed in, order and route
    // number.
    EXPECT_EQ(lines[0], "ABC-1234;45,68;1;2026-12-13;3001;3");
    EXPECT_EQ(lines[1], "ABC-1234;45,68;2;2026-12-13;3005;3");
}

TEST(PlannerReturnFiles, WrittenWithCrLfAndNeverOverwritten) {
    korva::test::TempDir dir;
    const auto path = dir.path() / "rotas.txt";
    gravarRetornoRoadnet({route()}, path, "2026-12-13");
    // Binary, so that no platform turns CR LF into LF before the comparison.
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "ABC-1234;45,68;1;2026-12-13;3001;3\r\n"
                             "ABC-1234;45,68;2;2026-12-13;3005;3\r\n");
    // The file from the Roadnet call above is still there, and the PathFind writer must refuse it
    // too.
    EXPECT_THROW(gravarRetornoPathFind({route()}, path, {}), Error);
    OpcoesPathFind withoutId;
    withoutId.versao14_6 = true;
    // A new path, so the error comes from the missing idRota, which version 14.6 needs.
    EXPECT_THROW(gravarRetornoPathFind({route()}, dir.path() / "other.txt", withoutId), Error);
}

} // namespace
} // namespace korva::planner
