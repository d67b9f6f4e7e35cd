// A grid's records written into a sheet of either format, read back independently.
#include "WorkbookReader.h"

#include "TestSupport.h"
#include "spreadsheet/GridWorkbook.h"
#include "spreadsheet/XlsWriter.h"
#include "spreadsheet/XlsxWriter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korva {
namespace {

// Each column tries another kind of value or picture, and the records mix in nulls, an empty text
// and a date with a time. The expected table in the first test refers to these records by
// position, with record n in sheet row n + 1, so a change here has to be repeated there.
GridData sampleGrid() {
    GridData grid;
    grid.sheetName = "Pendentes";
    grid.columns = {
        {"Pedido", "NUMERO_PEDIDO", "", false},
        {"Valor", "VALOR_TOTAL", "##,##0.00", false},
        {"Emissão", "DATA_EMISSAO", "", false},
        {"Entrega", "DATA_ENTREGA", "dd/mm/yy", false},
        {"Cliente", "NOME_CLIENTE", "", false},
        {"Enviado", "ENVIADO", "", true},
        {"Peso", "PESO", "", false},
        {"Ativo", "ATIVO", "", false},
    };
    // 9007199254740 does not fit in 32 bits, so it shows that a large integer isn't cut. Enviado
    // is the one column with its flag set, and holds true, "S" and 0 to show that different kinds
    // of value become 1 or 0.
    grid.rows = {
        {Variant(1001), Variant(1234.5), Variant(DateTime::fromDate(2026, 12, 13)),
         Variant(DateTime::fromDate(2026, 12, 20)), Variant("Padaria São João"), Variant(true),
         Variant(std::int64_t{9007199254740}), Variant(true)},
        {Variant(1002), Variant(-0.5), Variant(DateTime::fromCivil({2026, 12, 13, 8, 30, 0})),
         Variant(), Variant(""), Variant("S"), Variant(), Variant(false)},
        {Variant(), Variant(), Variant(), Variant(), Variant("Mercado"), Variant(0),
         Variant(std::int64_t{-7}), Variant()},
    };
    return grid;
}

struct Format {
    std::string name;
    std::string extension;
};

class GridSheetTest : public ::testing::TestWithParam<Format> {
protected:
    // Any name other than xls gives the xlsx writer, so a third format would need its own branch
    // here.
    std::unique_ptr<SpreadsheetWriter> create(const std::filesystem::path& path) const {
        if (GetParam().name == "xls")
            return std::make_unique<XlsWriter>(path);
        return std::make_unique<XlsxWriter>(path);
    }
    test::TempDir dir;
};

TEST_P(GridSheetTest, RecordsKeepTheirNativeTypesAndDisplayFormats) {
    const std::string missing = test::readersMissing();
    ASSERT_TRUE(missing.empty()) << missing;
    const auto path = dir.path() / ("grid" + GetParam().extension);
    auto writer = create(path);
    writeGridSheet(*writer, sampleGrid());
    // The file has to be closed before it is read back, as the writer produces it on close.
    writer->close();

    const std::vector<test::ReadSheet> book = test::readWorkbook(path);
    ASSERT_EQ(book.size(), 1u);
    const test::ReadSheet& sheet = book[0];
    EXPECT_EQ(sheet.name, "Pendentes");
    // One caption row and three records. The last record still counts as a row because some of its
    // cells have values.
    EXPECT_EQ(sheet.rows, 4);
    EXPECT_EQ(sheet.columns, 8);

    const char* captions[] = {"Pedido",  "Valor",   "Emissão", "Entrega",
                              "Cliente", "Enviado", "Peso",    "Ativo"};
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(captions[c]);
        EXPECT_EQ(sheet.at(0, c).kind, "text");
        EXPECT_EQ(sheet.at(0, c).value, captions[c]);
        EXPECT_TRUE(sheet.at(0, c).bold);
        // Asserted before the lookup, because widths.at would throw for a column without a stored
        // width.
        ASSERT_TRUE(sheet.widths.count(c));
        EXPECT_GE(sheet.widths.at(c), 6);
        EXPECT_LE(sheet.widths.at(c), 61);
    }
    // "Padaria São João" has 16 characters but 18 bytes in UTF-8, so the width has to allow for at
    // least the characters.
    EXPECT_GE(sheet.widths.at(4), 16) << "the longest client name fits";

    struct Expected {
        int row, column;
        const char* kind;
        const char* value;
        const char* format;
    };
    // The reader reports whole numbers with ".0". Without a picture, a date at midnight shows the
    // date only, while 08:30 brings in the time. Null and empty text leave no cell, even in a
    // column with a picture such as (2, 3). Booleans become the texts True and False, except in
    // the flagged column, where they are numbers.
    const Expected expected[] = {
        {1, 0, "number", "1001.0", "General"},
        {1, 1, "number", "1234.5", "#,##0.00"},
        {1, 2, "date", "2026-12-13 00:00:00", "dd/mm/yyyy"},
        {1, 3, "date", "2026-12-20 00:00:00", "dd/mm/yy"},
        {1, 4, "text", "Padaria São João", "General"},
        {1, 5, "number", "1.0", "General"},
        {1, 6, "number", "9007199254740.0", "General"},
        {1, 7, "text", "True", "General"},
        {2, 1, "number", "-0.5", "#,##0.00"},
        {2, 2, "date", "2026-12-13 08:30:00", "dd/mm/yyyy hh:mm:ss"},
        {2, 3, "none", "", ""},
        {2, 4, "none", "", ""},
        {2, 5, "number", "1.0", "General"},
        {2, 6, "none", "", ""},
        {2, 7, "text", "False", "General"},
        {3, 0, "none", "", ""},
        {3, 5, "number", "0.0", "General"},
        {3, 6, "number", "-7.0", "General"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE("cell " + std::to_string(e.row) + "," + std::to_string(e.column));
        const test::ReadCell cell = sheet.at(e.row, e.column);
        EXPECT_EQ(cell.kind, e.kind);
        EXPECT_EQ(cell.value, e.value);
        EXPECT_EQ(cell.format, e.format);
    }
}

TEST_P(GridSheetTest, RecordWithTheWrongNumberOfValuesIsRefused) {
    GridData grid = sampleGrid();
    // Leaves seven values for eight columns. The first record is complete, so the check has to
    // look at each record and not just the first.
    grid.rows[1].pop_back();
    auto writer = create(dir.path() / ("grid" + GetParam().extension));
    EXPECT_THROW(writeGridSheet(*writer, grid), std::invalid_argument);
}

// The name picks the writer in create and also labels the test, so it must stay alphanumeric as
// GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Formats, GridSheetTest,
                         ::testing::Values(Format{"xls", ".xls"}, Format{"xlsx", ".xlsx"}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace korva
