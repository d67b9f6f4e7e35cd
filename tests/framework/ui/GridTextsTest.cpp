/*
 * Checks how GridTexts::load fills the grid's captions from an ini file in a given directory:
 * built-in texts remain where the file or a value is missing, and the [Grid] section and numbered
 * language sections override them. UTF-8 with a byte order mark and Windows-1252 are both read.
 * Each test works in its own temporary directory.
 */
#include "UiTestSupport.h"

#include "Windows1252.h"
#include "ui/DataGrid.h"

#include <fstream>

namespace korva::ui::test {
namespace {

void writeFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps line ends and encoded bytes exactly as given. The temporary stream closes
    // at the end of the statement, so the file is complete before load reads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(GridTexts, MissingFileKeepsTheBuiltInTexts) {
    korva::test::TempDir dir;
    const GridTexts texts = GridTexts::load(dir.path());
    EXPECT_EQ(texts.filterPlaceholder, GridTexts{}.filterPlaceholder);
    EXPECT_EQ(texts.sortAscending, QStringLiteral("Ordenar crescente"));
}

TEST(GridTexts, GridSectionOverridesAndLanguageOneWins) {
    korva::test::TempDir dir;
    // Covers a byte order mark, a comment line, a key in small letters, and spaces and quotes
    // around a value. ClearFilter appears under three languages, and the one under 1046 must win.
    writeFile(dir.file("traducaodevexpress.ini"), "\xEF\xBB\xBF; textos do grid\r\n"
                                                  "[Grid]\r\n"
                                                  "FilterPlaceholder=Digite para filtrar\r\n"
                                                  "sortascending = \"Crescente\"\r\n"
                                                  "PageOf=\r\n"
                                                  "[1033]\r\n"
                                                  "ClearFilter=Clear filter\r\n"
                                                  "[1046]\r\n"
                                                  "ClearFilter=Limpar este filtro\r\n"
                                                  "[3082]\r\n"
                                                  "ClearFilter=Borrar filtro\r\n");
    const GridTexts texts = GridTexts::load(dir.path());
    EXPECT_EQ(texts.filterPlaceholder, QStringLiteral("Digite para filtrar"));
    EXPECT_EQ(texts.sortAscending, QStringLiteral("Crescente"));
    EXPECT_EQ(texts.pageOf, QStringLiteral("de")); // an empty value keeps the built-in text
    EXPECT_EQ(texts.clearFilter, QStringLiteral("Limpar este filtro"));
}

TEST(GridTexts, SingleLanguageAndWindows1252File) {
    korva::test::TempDir dir;
    writeFile(dir.file("traducaodevexpress.ini"),
              toWindows1252("[1046]\nSortDescending=Ordem decrescente\nPage=Pág.\n"));
    const GridTexts texts = GridTexts::load(dir.path());
    EXPECT_EQ(texts.sortDescending, QStringLiteral("Ordem decrescente"));
    EXPECT_EQ(texts.page, QStringLiteral("Pág."));
}

} // namespace
} // namespace korva::ui::test
