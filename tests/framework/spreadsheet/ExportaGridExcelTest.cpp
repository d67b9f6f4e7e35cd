// The grid export's dialog flow with a scripted dialogs service, and the files it leaves.
#include "WorkbookReader.h"

#include "Errors.h"
#include "TestSupport.h"
#include "dialogs/ScriptedDialogs.h"
#include "spreadsheet/ExportaGridExcel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace korva {
namespace {

// The log is compared whole, so these lines must match the scripted service's prefix and the
// dialog text exactly, accents included.
const std::string kSave = "save: Exportar dados do grid";
const std::string kQuestion = "question: Arquivo já existe. Deseja substituí-lo?";
const std::string kDone = "information: Exportação do grid concluída.";

// The second record has a null in the number column and text in the date column, so the export has
// to go by each value and not by its column.
GridData smallGrid() {
    GridData grid;
    grid.columns = {{"Pedido", "NUMERO_PEDIDO", "", false},
                    {"Valor", "VALOR", "##,##0.00", false},
                    {"Entrega", "DATA_ENTREGA", "", false}};
    grid.rows = {{Variant(7), Variant(10.25), Variant(DateTime::fromDate(2026, 3, 1))},
                 {Variant(8), Variant(), Variant("texto")}};
    return grid;
}

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, so comparing with known content also shows that the file still exists.
std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream closes at the end of the statement, so the content is on disk before the
// test goes on. An existing file is truncated.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class ExportaGridExcelTest : public ::testing::Test {
protected:
    // The service is handed over to setDialogs, and the raw pointer taken before the move lets
    // tests queue answers and read the log.
    void SetUp() override {
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs_ = scripted.get();
        previous_ = setDialogs(std::move(scripted));
    }
    // Putting the earlier service back keeps the script from leaking into other tests. The
    // scripted one is given up here, so dialogs_ must not be used afterwards.
    void TearDown() override { setDialogs(std::move(previous_)); }

    // Files in the folder other than the ones named: a failed export leaves nothing behind.
    std::vector<std::string> filesBesides(std::initializer_list<std::string> known) const {
        std::vector<std::string> extra;
        // Looks at the folder itself and not into subfolders, and compares bare file names with
        // exact case.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (std::find(known.begin(), known.end(), name) == known.end())
                extra.push_back(name);
        }
        return extra;
    }

    // Not owned; usable from SetUp until TearDown.
    ScriptedDialogs* dialogs_ = nullptr;
    std::unique_ptr<Dialogs> previous_;
    test::TempDir dir;
};

TEST_F(ExportaGridExcelTest, CancelStopsWithoutMessage) {
    // A queued nullopt plays the user cancelling the save dialog.
    dialogs_->files.push_back(std::nullopt);
    ExportaGridExcel(smallGrid());
    EXPECT_EQ(dialogs_->log, std::vector<std::string>{kSave});
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(ExportaGridExcelTest, ExtensionChoosesTheFormat) {
    const std::string missing = test::readersMissing();
    ASSERT_TRUE(missing.empty()) << missing;
    struct Case {
        std::string file;
        std::string magic; // first bytes of the format
    };
    // Mixed-case names show that the extension is matched without regard to case, while the file
    // keeps the name as typed.
    const Case cases[] = {
        {"grade.xlsx", "PK"},
        {"GRADE2.XLSX", "PK"},
        {"grade3.xls", "\xD0\xCF\x11\xE0"},
        {"Grade4.XlS", "\xD0\xCF\x11\xE0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // One scripted service serves the whole loop, so the log is emptied to compare each export
        // alone.
        dialogs_->log.clear();
        const auto path = dir.path() / c.file;
        dialogs_->files.push_back(path.string());
        ExportaGridExcel(smallGrid());
        EXPECT_EQ(dialogs_->log, (std::vector<std::string>{kSave, kDone}));
        EXPECT_EQ(contents(path).substr(0, c.magic.size()), c.magic);
        const std::vector<test::ReadSheet> book = test::readWorkbook(path);
        ASSERT_EQ(book.size(), 1u);
        EXPECT_EQ(book[0].name, "Plan1");
        EXPECT_EQ(book[0].at(0, 0).value, "Pedido");
        // Row 0 holds the captions, so the first record is in row 1.
        EXPECT_EQ(book[0].at(1, 1).value, "10.25");
        EXPECT_EQ(book[0].at(1, 1).format, "#,##0.00");
        EXPECT_EQ(book[0].at(1, 2).kind, "date");
        // The column has no picture, so the date takes the default format.
        EXPECT_EQ(book[0].at(1, 2).format, "dd/mm/yyyy");
        EXPECT_EQ(book[0].at(2, 2).value, "texto");
    }
    // Checked after all four exports, so a temporary file left by an earlier one would still show
    // up.
    EXPECT_TRUE(filesBesides({"grade.xlsx", "GRADE2.XLSX", "grade3.xls", "Grade4.XlS"}).empty());
}

// In grade.xls.txt only the last extension counts. None of the names exists in the folder, so no
// replace question is scripted.
TEST_F(ExportaGridExcelTest, UnsupportedExtensionIsRefused) {
    // A name typed without extension gets "Null" from the dialog.
    for (const std::string name : {"grade", "grade.csv", "grade.xlsm", "grade.xls.txt"}) {
        SCOPED_TRACE(name);
        dialogs_->files.push_back((dir.path() / name).string());
        // Caught by hand rather than with EXPECT_THROW because the message shown to the user is
        // checked too.
        try {
            ExportaGridExcel(smallGrid());
            ADD_FAILURE() << "no exception";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Extensão de arquivo não suportada!");
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    // The log is not cleared in the loop, so this covers all the names at once.
    EXPECT_EQ(std::count(dialogs_->log.begin(), dialogs_->log.end(), kDone), 0);
}

TEST_F(ExportaGridExcelTest, ExistingFileIsReplacedOnlyWhenTheUserAgrees) {
    const auto path = dir.path() / "grade.xlsx";
    writeFile(path, "conteúdo anterior");

    dialogs_->files.push_back(path.string());
    // Declining the question ends the export without a message and without touching the file.
    dialogs_->answers.push_back(false);
    ExportaGridExcel(smallGrid());
    EXPECT_EQ(dialogs_->log, (std::vector<std::string>{kSave, kQuestion}));
    EXPECT_EQ(contents(path), "conteúdo anterior");

    // The second round uses the same path and agrees, so only the answer differs between the two
    // outcomes.
    dialogs_->log.clear();
    dialogs_->files.push_back(path.string());
    dialogs_->answers.push_back(true);
    ExportaGridExcel(smallGrid());
    EXPECT_EQ(dialogs_->log, (std::vector<std::string>{kSave, kQuestion, kDone}));
    EXPECT_EQ(contents(path).substr(0, 2), "PK");
    EXPECT_TRUE(filesBesides({"grade.xlsx"}).empty());
}

// Fixes the order of the steps: the replace question comes before the extension check. Even after
// a yes, the refusal leaves the old content alone.
TEST_F(ExportaGridExcelTest, ExistingFileWithUnsupportedExtensionIsAskedAboutFirst) {
    const auto path = dir.path() / "grade.txt";
    writeFile(path, "x");
    dialogs_->files.push_back(path.string());
    dialogs_->answers.push_back(true);
    EXPECT_THROW(ExportaGridExcel(smallGrid()), Error);
    EXPECT_EQ(dialogs_->log, (std::vector<std::string>{kSave, kQuestion}));
    EXPECT_EQ(contents(path), "x");
}

TEST_F(ExportaGridExcelTest, FailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
    // The old format holds 65,536 rows: a longer grid fails half-way through.
    GridData tooLong;
    // With captions in row 0, record i lands in row i + 1, so record 65535 would need row 65536,
    // the first one the old format refuses. By then tens of thousands of rows have been accepted.
    tooLong.columns = {{"N", "N", "", false}};
    for (int i = 0; i < 70000; ++i)
        tooLong.rows.push_back({Variant(i)});
    const struct {
        std::string file;
        GridData grid;
    } cases[] = {
        {"grade.xls", tooLong},
        {"grade.xlsx",
         [] {
             // The second record has two values for three columns, which fails after the first
             // record is already written. It gives the xlsx export a failure too, without a huge
             // grid.
             GridData broken = smallGrid();
             broken.rows[1].pop_back();
             return broken;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto path = dir.path() / c.file;
        writeFile(path, "anterior");
        dialogs_->log.clear();
        dialogs_->files.push_back(path.string());
        dialogs_->answers.push_back(true);
        // Any exception will do, since the two causes differ: a writer refuses a row with Error,
        // while writeGridSheet refuses a short record with std::invalid_argument.
        EXPECT_ANY_THROW(ExportaGridExcel(c.grid));
        EXPECT_EQ(contents(path), "anterior");
        EXPECT_EQ(std::count(dialogs_->log.begin(), dialogs_->log.end(), kDone), 0);
    }
    EXPECT_TRUE(filesBesides({"grade.xls", "grade.xlsx"}).empty());
}

// The parent folder does not exist, so there is no old file to ask about; both formats have to
// report the failure as Error.
TEST_F(ExportaGridExcelTest, MissingFolderIsAnError) {
    dialogs_->files.push_back((dir.path() / "sem pasta" / "grade.xls").string());
    EXPECT_THROW(ExportaGridExcel(smallGrid()), Error);
    dialogs_->files.push_back((dir.path() / "sem pasta" / "grade.xlsx").string());
    EXPECT_THROW(ExportaGridExcel(smallGrid()), Error);
}

} // namespace
} // namespace korva
