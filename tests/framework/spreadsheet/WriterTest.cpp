// Both workbook writers through their shared interface, read back by independent readers.
#include "WorkbookReader.h"

#include "Errors.h"
#include "TestSupport.h"
#include "spreadsheet/XlsWriter.h"
#include "spreadsheet/XlsxWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>

namespace korva {
namespace {

using test::ReadCell;
using test::ReadSheet;
using test::readWorkbook;

// Carries its own factory, so the tests that run for both formats need no branch to build a
// writer.
struct Format {
    std::string name;
    std::string extension;
    std::function<std::unique_ptr<SpreadsheetWriter>(const std::filesystem::path&)> create;
};

const Format kFormats[] = {
    {"xls", ".xls", [](const auto& p) { return std::make_unique<XlsWriter>(p); }},
    {"xlsx", ".xlsx", [](const auto& p) { return std::make_unique<XlsxWriter>(p); }},
};

class WriterTest : public ::testing::TestWithParam<Format> {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a machine without the readers
    // reports what is missing instead of a string of failed reads.
    void SetUp() override {
        const std::string missing = test::readersMissing();
        ASSERT_TRUE(missing.empty()) << missing;
    }
    // Only builds the path inside the temporary folder; nothing is created on disk until a writer
    // closes.
    std::filesystem::path file(const std::string& stem = "book") const {
        return dir.path() / (stem + GetParam().extension);
    }
    std::unique_ptr<SpreadsheetWriter> create(const std::filesystem::path& path) const {
        return GetParam().create(path);
    }

    test::TempDir dir;
};

TEST_P(WriterTest, CellsKeepTheirTypesValuesAndFormats) {
    const auto path = file();
    auto writer = create(path);
    writer->addSheet("Pedidos_xls");
    const StyleId bold = writer->addStyle({"", true});
    const StyleId money = writer->addStyle({"#,##0.00", false});
    const StyleId stamp = writer->addStyle({"dd/mm/yyyy hh:mm:ss", false});
    // Registering an equal style again must give the same id rather than a second entry.
    EXPECT_EQ(writer->addStyle({"#,##0.00", false}), money) << "a style is registered once";
    writer->setColumnWidth(0, 12);
    writer->setColumnWidth(4, 26);
    writer->writeText(0, 0, "Documento", bold);
    // The last character lies outside the 16-bit range and takes two UTF-16 units, so the text
    // checks surrogate pairs as well as accents.
    writer->writeText(0, 1, "Observação: ação é €5 — ✓ 𝄞");
    writer->writeNumber(1, 0, 42);
    writer->writeNumber(1, 1, -1234567.891, money);
    writer->writeNumber(1, 2, 0.1);
    writer->writeNumber(1, 3, 1e20);
    writer->writeNumber(1, 4, 1.23);
    // The xls format can pack whole numbers that fit in 30 signed bits. -536870912 is -2^29, the
    // lowest that fits, and 536870912 is 2^29, the first that does not, so both sides of the limit
    // are read back.
    writer->writeNumber(1, 5, -536870912);
    writer->writeNumber(1, 6, 536870912);
    // Written without a style, yet expected back as dd/mm/yyyy, since a bare number would not be
    // read as a date.
    writer->writeDate(2, 0, DateTime::fromDate(2026, 12, 13));
    writer->writeDate(2, 1, DateTime::fromCivil({2026, 12, 13, 23, 45, 10}), stamp);
    // A styled blank stays as a cell with its format, unlike the empty text on the next line.
    writer->writeBlank(2, 2, money);
    writer->writeText(2, 3, "");
    writer->writeText(3, 0, "first");
    writer->writeText(3, 0, "second"); // the last write counts
    writer->close();

    const std::vector<ReadSheet> book = readWorkbook(path);
    ASSERT_EQ(book.size(), 1u);
    const ReadSheet& sheet = book[0];
    EXPECT_EQ(sheet.name, "Pedidos_xls");
    EXPECT_EQ(sheet.rows, 4);

    struct Expected {
        int row, column;
        std::string kind, value, format;
        // Rows of the table that leave this out expect a plain font.
        bool bold = false;
    };
    const Expected expected[] = {
        {0, 0, "text", "Documento", "General", true},
        {0, 1, "text", "Observação: ação é €5 — ✓ 𝄞", "General"},
        {1, 0, "number", "42.0", "General"},
        {1, 1, "number", "-1234567.891", "#,##0.00"},
        {1, 2, "number", "0.1", "General"},
        {1, 3, "number", "1e+20", "General"},
        {1, 4, "number", "1.23", "General"},
        {1, 5, "number", "-536870912.0", "General"},
        {1, 6, "number", "536870912.0", "General"},
        {2, 0, "date", "2026-12-13 00:00:00", "dd/mm/yyyy"},
        {2, 1, "date", "2026-12-13 23:45:10", "dd/mm/yyyy hh:mm:ss"},
        {2, 2, "blank", "", "#,##0.00"},
        {3, 0, "text", "second", "General"},
    };
    // Numbers are compared as text, so a value that lost its last digits would fail, such as 0.1
    // or -1234567.891.
    for (const Expected& e : expected) {
        SCOPED_TRACE("cell " + std::to_string(e.row) + "," + std::to_string(e.column));
        const ReadCell cell = sheet.at(e.row, e.column);
        EXPECT_EQ(cell.kind, e.kind);
        EXPECT_EQ(cell.value, e.value);
        EXPECT_EQ(cell.format, e.format);
        EXPECT_EQ(cell.bold, e.bold);
    }
    EXPECT_EQ(sheet.at(2, 3).kind, "none") << "an empty text is no cell at all";
    ASSERT_TRUE(sheet.widths.count(0) && sheet.widths.count(4));
    // Stored widths may differ a little from the ones asked for, so one unit either way is
    // accepted.
    EXPECT_NEAR(sheet.widths.at(0), 12, 1);
    EXPECT_NEAR(sheet.widths.at(4), 26, 1);
}

// Writes go to the sheet added last, so (0, 0) is written twice here without one replacing the
// other.
TEST_P(WriterTest, SeveralSheetsInOrder) {
    const auto path = file();
    auto writer = create(path);
    writer->addSheet("Pedidos_xls");
    writer->writeText(0, 0, "um");
    writer->addSheet("Clientes_xls");
    writer->writeText(0, 0, "dois");
    writer->writeText(1, 1, "um"); // the shared text serves both sheets
    // A sheet without cells must still appear in the workbook, in its place.
    writer->addSheet("Vazia");
    writer->close();

    const std::vector<ReadSheet> book = readWorkbook(path);
    ASSERT_EQ(book.size(), 3u);
    EXPECT_EQ(book[0].name, "Pedidos_xls");
    EXPECT_EQ(book[0].at(0, 0).value, "um");
    EXPECT_EQ(book[1].name, "Clientes_xls");
    EXPECT_EQ(book[1].at(0, 0).value, "dois");
    EXPECT_EQ(book[1].at(1, 1).value, "um");
    EXPECT_EQ(book[2].name, "Vazia");
    EXPECT_TRUE(book[2].cells.empty());
}

TEST_P(WriterTest, ManyAndLongTextsSurviveTheStringTable) {
    // Thousands of distinct texts, some longer than a record and some in UTF-16, make the shared
    // string table continue over many records and split strings across them.
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) {
        // The index makes every text distinct, so none can share an entry in the table.
        std::string text = "texto " + std::to_string(i) + " ";
        // Every 97th text is repeated 2000 times: text 0 gets 10,000 plain characters, and text 97
        // gets 8000 that need UTF-16. The others stay short, with up to 12 repeats, so strings end
        // at many different offsets within a record.
        const int repeat = i % 97 == 0 ? 2000 : i % 13;
        for (int k = 0; k < repeat; ++k)
            text += i % 2 ? "ção✓" : "abcde";
        texts.push_back(text);
    }
    // The last two are long on purpose: 20,000 characters that fit in one byte each, then 18,000
    // that take two. Both stay under the limit of 32,767 characters per cell.
    texts.push_back(std::string(20000, 'x'));
    texts.push_back([] {
        std::string s;
        for (int i = 0; i < 9000; ++i)
            s += "ü€";
        return s;
    }());

    const auto path = file();
    auto writer = create(path);
    writer->addSheet("Textos");
    for (std::size_t i = 0; i < texts.size(); ++i)
        writer->writeText(static_cast<int>(i), 0, texts[i]);
    writer->close();

    const std::vector<ReadSheet> book = readWorkbook(path);
    ASSERT_EQ(book.size(), 1u);
    ASSERT_EQ(book[0].rows, static_cast<int>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const ReadCell cell = book[0].at(static_cast<int>(i), 0);
        // Stops at the first difference, because one wrong split could shift all the texts after
        // it and flood the report.
        ASSERT_EQ(cell.value, texts[i]) << "row " << i;
    }
}

TEST_P(WriterTest, LargeSheetReadsBack) {
    // The size of the longest pending list: 20,000 rows of 10 columns.
    constexpr int kRows = 20000, kColumns = 10;
    const auto path = file();
    auto writer = create(path);
    writer->addSheet("Plan1");
    const StyleId money = writer->addStyle({"#,##0.00", false});
    for (int c = 0; c < kColumns; ++c)
        writer->writeText(0, c, "Coluna " + std::to_string(c));
    for (int r = 1; r <= kRows; ++r) {
        writer->writeNumber(r, 0, r);
        // Only 500 client names are used, so each repeats 40 times, while the order texts in
        // column 4 are all distinct. Together they load the string table with both shared and
        // single entries.
        writer->writeText(r, 1, "Cliente " + std::to_string(r % 500));
        writer->writeNumber(r, 2, r * 1.25 + 0.003, money);
        // The day runs from 1 to 28, so it is valid for any r.
        writer->writeDate(r, 3, DateTime::fromDate(2026, 1, 1 + r % 28));
        writer->writeText(r, 4, "Pedido " + std::to_string(r));
        // Most square roots need a full double, so these cells can't take a shorter number form.
        for (int c = 5; c < kColumns; ++c)
            writer->writeNumber(r, c, std::sqrt(r * c));
    }
    writer->close();
    // Makes sure the xls case really is large: 3 MB spans more than 6000 sectors of the compound
    // file.
    if (GetParam().name == "xls") {
        EXPECT_GT(std::filesystem::file_size(path), 3u * 1024 * 1024);
    }

    const std::vector<ReadSheet> book = readWorkbook(path);
    ASSERT_EQ(book.size(), 1u);
    const ReadSheet& sheet = book[0];
    EXPECT_EQ(sheet.rows, kRows + 1);
    EXPECT_EQ(sheet.columns, kColumns);
    // Samples the first two records, one in the middle and the last; the cell count at the end
    // covers the rest.
    for (int r : {1, 2, 9999, kRows}) {
        SCOPED_TRACE("row " + std::to_string(r));
        EXPECT_EQ(sheet.at(r, 0).value, std::to_string(r) + ".0");
        EXPECT_EQ(sheet.at(r, 1).value, "Cliente " + std::to_string(r % 500));
        // The text is parsed back and compared with a small tolerance, as the sum itself is
        // rounded in floating point.
        EXPECT_NEAR(std::stod(sheet.at(r, 2).value), r * 1.25 + 0.003, 1e-9);
        EXPECT_EQ(sheet.at(r, 3).kind, "date");
        EXPECT_EQ(sheet.at(r, 4).value, "Pedido " + std::to_string(r));
        EXPECT_NEAR(std::stod(sheet.at(r, 9).value), std::sqrt(r * 9.0), 1e-12);
    }
    // 20,001 rows of 10 cells make 200,010, so a cell dropped or added anywhere shows up.
    EXPECT_EQ(sheet.cells.size(), static_cast<std::size_t>((kRows + 1) * kColumns));
}

TEST_P(WriterTest, BadInputIsRefused) {
    auto writer = create(file());
    struct Case {
        std::string name;
        std::function<void()> action;
    };
    // Added before the cases run, both as the name that PLAN1 collides with and as the sheet the
    // cell writes go to.
    writer->addSheet("Plan1");
    // Each value is the first one past its limit: 32 characters for a sheet name, 32,768 for a
    // text, and row 1048576, which counting from 0 is one beyond the last xlsx row. All the cases
    // use one writer, so a refusal must also leave it usable for the next.
    const Case cases[] = {
        {"empty sheet name", [&] { writer->addSheet(""); }},
        {"sheet name of 32 characters", [&] { writer->addSheet(std::string(32, 'a')); }},
        {"sheet name with a slash", [&] { writer->addSheet("a/b"); }},
        {"repeated sheet name in other case", [&] { writer->addSheet("PLAN1"); }},
        {"text over 32767 characters", [&] { writer->writeText(0, 0, std::string(32768, 'a')); }},
        {"negative row", [&] { writer->writeNumber(-1, 0, 1); }},
        {"row past the format", [&] { writer->writeNumber(1048576, 0, 1); }},
        {"infinite number", [&] { writer->writeNumber(0, 0, HUGE_VAL); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.action(), Error);
    }
    // 31 characters is the longest name allowed, and accepting it shows that the refusals above
    // did not spoil the writer.
    EXPECT_NO_THROW(writer->addSheet(std::string(31, 'a')));
}

// The inner blocks destroy each writer before the folder is checked. The first fails in close for
// want of a sheet; the second has content but is never closed, so its destructor must not save it.
TEST_P(WriterTest, WorkbookWithoutSheetIsRefusedAndNothingIsWritten) {
    const auto path = file();
    {
        auto writer = create(path);
        EXPECT_THROW(writer->close(), Error);
    }
    {
        auto abandoned = create(path);
        abandoned->addSheet("Plan1");
        abandoned->writeText(0, 0, "never written");
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_P(WriterTest, UnwritableFileThrowsError) {
    // Only close is expected to throw. Creating the writer and filling it must work even though
    // the folder does not exist, since the file is not needed until then.
    auto writer = create(dir.path() / "missing folder" / ("book" + GetParam().extension));
    writer->addSheet("Plan1");
    writer->writeText(0, 0, "x");
    EXPECT_THROW(writer->close(), Error);
}

// The names xls and xlsx become the test suffixes, and some tests also compare against them.
INSTANTIATE_TEST_SUITE_P(Formats, WriterTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return info.param.name; });

TEST(XlsWriterTest, RowsAndColumnsBeyondTheOldFormatAreRefused) {
    test::TempDir dir;
    XlsWriter writer(dir.path() / "book.xls");
    writer.addSheet("Plan1");
    // Rows and columns count from 0, so this is the last cell of 65,536 rows by 256 columns; each
    // write below goes one step past a single limit.
    EXPECT_NO_THROW(writer.writeNumber(65535, 255, 1));
    EXPECT_THROW(writer.writeNumber(65536, 0, 1), Error);
    EXPECT_THROW(writer.writeNumber(0, 256, 1), Error);
    EXPECT_THROW(writer.setColumnWidth(256, 10), Error);
}

// One short text makes far less than 4096 bytes of records, yet the container refuses smaller
// streams, so the workbook stream must still reach that size.
TEST(XlsWriterTest, SmallWorkbookIsACompoundFileWithAWorkbookStream) {
    test::TempDir dir;
    const auto path = dir.path() / "small.xls";
    XlsWriter writer(path);
    writer.addSheet("Plan1");
    writer.writeText(0, 0, "a");
    writer.close();
    std::ifstream in(path, std::ios::binary);
    // Starts as zeros, so a file that is missing or too short fails the comparison instead of
    // matching leftover memory.
    unsigned char magic[8] = {};
    in.read(reinterpret_cast<char*>(magic), 8);
    const unsigned char expected[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    EXPECT_TRUE(std::equal(magic, magic + 8, expected));
    // Header, at least 4096 bytes of stream, the directory and the FAT.
    EXPECT_EQ(std::filesystem::file_size(path) % 512, 0u);
    // The smallest possible file is 512 + 4096 + 512 + 512 = 5632 bytes, or 11 sectors counting
    // the header.
    EXPECT_GE(std::filesystem::file_size(path), 512u + 4096u + 512u + 512u);
}

} // namespace
} // namespace korva
