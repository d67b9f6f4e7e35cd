// The writers' text routines and the export file naming. Widths count characters, not bytes.
#include "TextRoutines.h"
#include "Errors.h"

#include <TestSupport.h>
#include <gtest/gtest.h>

#include <fstream>

namespace korva {
namespace {

// ---------------------------------------------------------------------------------------------
// Padding and fixed-width fields

struct PadCase {
    const char* name;
    const char* text;
    // In characters. Zero and negative values are allowed, and both give an empty result.
    int length;
    char filler;
    const char* left;  // PreencheEsquerda
    const char* right; // PreencheDireita
};
// The test framework finds this function through the namespace of its argument, so it has to stay
// beside the struct. With it a failure shows the case's name instead of the raw bytes of the
// struct.
void PrintTo(const PadCase& c, std::ostream* os) {
    *os << c.name;
}

class PaddingTest : public ::testing::TestWithParam<PadCase> {};

// Both directions cut at the right end: "abcdef" at length 4 gives "abcd" from either function, so
// filling on the left does not mean keeping the last characters.
TEST_P(PaddingTest, PadsThenKeepsTheFirstCharacters) {
    const auto& c = GetParam();
    EXPECT_EQ(PreencheEsquerda(c.text, c.length, c.filler), c.left);
    EXPECT_EQ(PreencheDireita(c.text, c.length, c.filler), c.right);
}

// "ÊXITO" has five characters in six bytes, so length 7 must add two blanks; counting bytes would
// add only one. The lambda turns the case names into test names, which is why they are unique and
// made of letters alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaddingTest,
    ::testing::Values(PadCase{"Shorter", "123", 6, ' ', "   123", "123   "},
                      PadCase{"ZeroFiller", "45", 5, '0', "00045", "45000"},
                      PadCase{"Exact", "abc", 3, ' ', "abc", "abc"},
                      PadCase{"LongerLosesRightEnd", "abcdef", 4, ' ', "abcd", "abcd"},
                      PadCase{"Empty", "", 3, 'x', "xxx", "xxx"},
                      PadCase{"ZeroLength", "abc", 0, ' ', "", ""},
                      PadCase{"NegativeLength", "abc", -2, ' ', "", ""},
                      PadCase{"AccentedCountsOnce", "ÊXITO", 7, ' ', "  ÊXITO", "ÊXITO  "},
                      PadCase{"CutsBetweenCharacters", "ãçé", 2, ' ', "ãç", "ãç"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Padding, NonAsciiFillerRefused) {
    // 0xC3 opens a two-byte UTF-8 sequence, so repeating it as a filler would give invalid text.
    EXPECT_THROW(PreencheEsquerda("a", 3, static_cast<char>(0xC3)), Error);
}

struct FieldCase {
    const char* name;
    const char* value;
    // 'A' fills with blanks on the right, 'N' with zeros on the left; another letter is refused.
    char kind;
    int width;
    const char* expected;
};
void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.name;
}

class FormataCampoTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FormataCampoTest, TrimsPadsAndCuts) {
    const auto& c = GetParam();
    const std::string result = FormataCampo(c.value, c.kind, c.width);
    EXPECT_EQ(result, c.expected);
    // Checks the width apart from the text, in characters: "SÃO JOSÉ" is 8 characters in 10 bytes,
    // and two blanks bring it to 10 characters in 12 bytes.
    EXPECT_EQ(utf8::length(result), static_cast<std::size_t>(c.width));
}

// Trimming comes before filling: " 7 " becomes "7" and then "007", and a blank number becomes
// empty and then eight zeros. The decimal point takes a place like any digit, so ".50" at width 5
// gets two zeros, and "123.456" is cut after its fifth character, to "123.4".
INSTANTIATE_TEST_SUITE_P(
    Cases, FormataCampoTest,
    ::testing::Values(FieldCase{"TextPadsRight", "ABC", 'A', 6, "ABC   "},
                      FieldCase{"TextTrimmedFirst", "  ABC \t", 'A', 5, "ABC  "},
                      FieldCase{"TextCut", "ABCDEFGH", 'A', 5, "ABCDE"},
                      FieldCase{"TextAccentedWidth", "SÃO JOSÉ", 'A', 10, "SÃO JOSÉ  "},
                      FieldCase{"NumberZerosLeft", "42", 'N', 6, "000042"},
                      FieldCase{"NumberLosesDecimalsFirst", "123.456", 'N', 5, "123.4"},
                      FieldCase{"NumberTrimmed", " 7 ", 'N', 3, "007"},
                      FieldCase{"NumberUnderOneFromDatabase", ".50", 'N', 5, "00.50"},
                      FieldCase{"EmptyTextIsSpaces", "", 'A', 4, "    "},
                      FieldCase{"BlankNumberIsZeros", "   ", 'N', 8, "00000000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormataCampo, UnknownKindRefused) {
    EXPECT_THROW(FormataCampo("1", 'X', 3), Error);
}

TEST(Espacos, CountsSpaces) {
    EXPECT_EQ(Espacos(3), "   ");
    EXPECT_EQ(Espacos(0), "");
    EXPECT_EQ(Espacos(-1), "");
}

// ---------------------------------------------------------------------------------------------
// Replacements

TEST(SubstituiTodos, LeftToRightWithoutRescanning) {
    struct Case {
        const char* name;
        const char* text;
        const char* oldPart;
        const char* newPart;
        const char* expected;
    };
    // The search goes on behind the inserted text. In "aXa" each "a" becomes "aa" once, and the
    // new letters are not searched again. In "aaa" the pair at the start becomes "b" and the
    // single "a" left no longer matches, which gives "ba". An empty old part matches nothing, so
    // the text comes back unchanged.
    const Case cases[] = {
        {"Every occurrence", "a.b.c", ".", ",", "a,b,c"},
        {"Old part inside new part", "aXa", "a", "aa", "aaXaa"},
        {"New part recreates old part", "abab", "ab", "aab", "aabaab"},
        {"Overlapping takes leftmost", "aaa", "aa", "b", "ba"},
        {"Deletion", "1.234.567", ".", "", "1234567"},
        {"Case-sensitive", "Aa", "a", "x", "Ax"},
        {"No occurrence", "abc", "z", "y", "abc"},
        {"Empty old part", "abc", "", "y", "abc"},
        {"Multi-byte", "ação ação", "ção", "cao", "acao acao"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SubstituiTodos(c.text, c.oldPart, c.newPart), c.expected);
    }
}

TEST(TrocaCaractere, ReplacesOneCharacterByAnother) {
    EXPECT_EQ(TrocaCaractere("13/12/2026", "/", "-"), "13-12-2026");
    EXPECT_EQ(TrocaCaractere("maçã", "ã", "a"), "maça");
    // One character may become one of another byte length: the dash put in takes three bytes in
    // UTF-8, the hyphen it replaces takes one.
    EXPECT_EQ(TrocaCaractere("a-b", "-", "—"), "a—b");
    EXPECT_EQ(TrocaCaractere("", "/", "-"), "");
}

TEST(TrocaCaractere, RefusesAnythingButOneCharacter) {
    // The old part must be exactly one character, so two and none are both refused; the last check
    // asks the same of the new part.
    EXPECT_THROW(TrocaCaractere("abc", "ab", "x"), Error);
    EXPECT_THROW(TrocaCaractere("abc", "", "x"), Error);
    EXPECT_THROW(TrocaCaractere("abc", "a", "xy"), Error);
}

// ---------------------------------------------------------------------------------------------
// NormalizaTexto

TEST(NormalizaTexto, ReplacesTheListedAccentedLetters) {
    EXPECT_EQ(NormalizaTexto("áàãâä ÁÀÃÂÄ éèÉÈ íìÍÌ óòöõô ÓÒÖÕÔ úùü ÚÙÜ çÇ ñÑ", false),
              "aaaaa AAAAA eeEE iiII ooooo OOOOO uuu UUU cC nN");
    // Asking for the removal of special characters leaves the letters and blanks in place.
    EXPECT_EQ(NormalizaTexto("São João do Pará", true), "Sao Joao do Para");
}

TEST(NormalizaTexto, OtherAccentedLettersStay) {
    // The replacement covers a fixed set of letters, not accents in general: "é" becomes "e" but
    // "ê" stays. These letters all exist in the code page, so they are not folded for lack of a
    // byte either.
    EXPECT_EQ(NormalizaTexto("ê Ê ë î ï û ý ÿ", false), "ê Ê ë î ï û ý ÿ");
}

// Characters the export files' code page lacks: their base letter where they have one, '?'
// otherwise; characters of the code page stay.
TEST(NormalizaTexto, LettersOutsideTheCodePageFoldToTheirBaseLetter) {
    // "Ł", "ź", "Ő", "Č" and "ħ" lose their mark, while "ĳ" and "漢" have no base letter here and
    // become '?'. "€" and "Œ" belong to the code page and stay.
    EXPECT_EQ(NormalizaTexto("Łódź Őrs Čapek ħ ĳ 漢 € Œ", false), "Lodz Ors Capek h ? ? € Œ");
}

// TextoRegistro

TEST(TextoRegistro, ControlCharactersAndTheSeparatorBecomeBlanks) {
    struct Case {
        const char* value;
        const char* separadores;
        const char* expected;
    } cases[] = {
        {"Rua A\r\nFundos", "", "Rua A  Fundos"},
        {"Nome\tCompleto", "", "Nome Completo"},
        {"A;B;C", ";", "A B C"},
        {"A;B", "", "A;B"},
        {"\x01x\x7fy\u0085z", "", " x y z"},
        {"São\u2028João\u2029", "", "São João "},
        {"Ação: 10%", ";", "Ação: 10%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(TextoRegistro(c.value, c.separadores), c.expected);
        // One blank stands for one character, so the character count is unchanged: CR LF gives two
        // blanks, not one. The byte count can shrink, as U+2028 takes three bytes and its blank
        // one.
        EXPECT_EQ(utf8::length(TextoRegistro(c.value, c.separadores)), utf8::length(c.value));
    }
}

TEST(NormalizaTexto, RemovesTheSpecialCharactersOnlyWhenAsked) {
    const std::string specials = "<>!@#$%¨&*()_+={}[]?;:,|\"~^´`æÆøØ£ƒªº¿®½¼ßµþýÝ";
    // Guards the literal itself: a character lost or changed by the file's encoding would
    // otherwise go unnoticed in the checks below.
    ASSERT_EQ(utf8::length(specials), 46u);
    // The letters at both ends show that the removal stops at the listed characters.
    EXPECT_EQ(NormalizaTexto("A" + specials + "B", true), "AB");
    EXPECT_EQ(NormalizaTexto("A" + specials + "B", false), "A" + specials + "B");
    // The comma, "º" and the parentheses go; the hyphen, slash, apostrophe and full stop are not
    // in the list and stay.
    EXPECT_EQ(NormalizaTexto("Rua X, nº 10 - Bairro (Centro) / Sala 2'3.", true),
              "Rua X n 10 - Bairro Centro / Sala 2'3.");
}

TEST(NormalizaTexto, ReplacementComesBeforeRemoval) {
    // 'ý' is in the removal list and is not replaced; 'ç' becomes 'c' and is kept.
    EXPECT_EQ(NormalizaTexto("çý", true), "c");
}

TEST(NormalizaTexto, InvalidBytesPassThrough) {
    // The byte 0xFF cannot occur in UTF-8. It is copied as it is, and the "á" right behind it is
    // still replaced. The expected literal is split because the "a" would otherwise be read as one
    // more hex digit of the escape.
    EXPECT_EQ(NormalizaTexto("a\xFF"
                             "á",
                             true),
              "a\xFF"
              "a");
}

// ---------------------------------------------------------------------------------------------
// Upper case

TEST(AnsiUpperCase, AsciiAndAccentedLetters) {
    EXPECT_EQ(AnsiUpperCase("distribuidora açaí ltda. nº 1"), "DISTRIBUIDORA AÇAÍ LTDA. Nº 1");
    // Lowering the code by a fixed 0x20 would not do: "ÿ" has its capital far away at U+0178, and
    // "÷" would turn into "×". "ß" has no single capital letter here and stays.
    EXPECT_EQ(AnsiUpperCase("ÿ š œ ž ß ÷"), "Ÿ Š Œ Ž ß ÷");
}

// ---------------------------------------------------------------------------------------------
// UTF-8 helpers

TEST(Utf8, CountsAndCutsCharacters) {
    // These four characters take one, two, three and four bytes, ten in all.
    EXPECT_EQ(utf8::length("aÊ€😀"), 4u);
    EXPECT_EQ(utf8::left("aÊ€😀", 3), "aÊ€");
    EXPECT_EQ(utf8::left("ab", 5), "ab");
    // A truncated sequence counts byte by byte.
    EXPECT_EQ(utf8::length("a\xC3"), 2u);
    // Two of the three bytes of "€": without the last one they count as two characters.
    EXPECT_EQ(utf8::length("\xE2\x82"), 2u);
    // ASCII before, between and after other characters; cuts on every boundary.
    const std::string mixed = "abc\xC3\x8A"
                              "de\xE2\x82\xAC"
                              "f\xC3"
                              "gh";
    // Eleven: eight ASCII letters, "Ê", "€" and the lone 0xC3, which "g" does not complete.
    EXPECT_EQ(utf8::length(mixed), 11u);
    // The entry at index n is the first n characters, from none to ten. The literals are split
    // after the hex escapes because "d", "e" and "f" are hex digits and would be taken into the
    // escape.
    const char* cuts[] = {"",
                          "a",
                          "ab",
                          "abc",
                          "abc\xC3\x8A",
                          "abc\xC3\x8A"
                          "d",
                          "abc\xC3\x8A"
                          "de",
                          "abc\xC3\x8A"
                          "de\xE2\x82\xAC",
                          "abc\xC3\x8A"
                          "de\xE2\x82\xAC"
                          "f",
                          "abc\xC3\x8A"
                          "de\xE2\x82\xAC"
                          "f\xC3",
                          "abc\xC3\x8A"
                          "de\xE2\x82\xAC"
                          "f\xC3"
                          "g"};
    for (std::size_t n = 0; n < std::size(cuts); ++n)
        EXPECT_EQ(utf8::left(mixed, n), cuts[n]) << n;
    EXPECT_EQ(utf8::left(mixed, 99), mixed);
    EXPECT_EQ(utf8::length(std::string(40, 'x')), 40u);
}

// ---------------------------------------------------------------------------------------------
// Export file names

class ExportFileNameTest : public ::testing::Test {
protected:
    // The folder must already exist. The stream is a temporary, so the file is closed by the end
    // of the statement.
    static void touch(const std::filesystem::path& path) { std::ofstream(path) << "x"; }
    test::TempDir dir;
    // The time of day is set but must not show in the names, which use day, month and year only.
    const DateTime day = DateTime::fromCivil({2026, 12, 13, 23, 45, 10});
};

TEST_F(ExportFileNameTest, CreatesTheFolderAndNamesByDate) {
    const auto folder = dir.path() / "export" / "pathfind";
    const auto path = CaminhoArquivoExportacao(folder, "REMESSA_CLIENTE", day);
    // Two levels were missing, "export" and "pathfind", and naming the file creates both.
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(path, folder / "REMESSA_CLIENTE-13-12-2026.txt");
    EXPECT_FALSE(std::filesystem::exists(path)) << "naming must not create the file";
}

TEST_F(ExportFileNameTest, CounterSkipsExistingFiles) {
    const auto folder = dir.path();
    touch(folder / "REMESSA_PEDIDO-13-12-2026.txt");
    // The plain name is taken, so the counter starts at 1. With _1 and _2 taken as well, the next
    // call below gives _3.
    EXPECT_EQ(CaminhoArquivoExportacao(folder, "REMESSA_PEDIDO", day),
              folder / "REMESSA_PEDIDO-13-12-2026_1.txt");
    touch(folder / "REMESSA_PEDIDO-13-12-2026_1.txt");
    touch(folder / "REMESSA_PEDIDO-13-12-2026_2.txt");
    EXPECT_EQ(CaminhoArquivoExportacao(folder, "REMESSA_PEDIDO", day),
              folder / "REMESSA_PEDIDO-13-12-2026_3.txt");
}

TEST_F(ExportFileNameTest, EachStemAndDayHasItsOwnCounter) {
    const auto folder = dir.path();
    touch(folder / "Pedido-13-12-2026.txt");
    // A file of another stem on the same day does not start the counter, and neither does the same
    // stem on another day.
    EXPECT_EQ(CaminhoArquivoExportacao(folder, "Produto", day), folder / "Produto-13-12-2026.txt");
    EXPECT_EQ(CaminhoArquivoExportacao(folder, "Pedido", DateTime::fromDate(2026, 12, 14)),
              folder / "Pedido-14-12-2026.txt");
}

TEST_F(ExportFileNameTest, LeadingBackslashOfTheStemIgnored) {
    // If kept, the backslash would make the name a rooted path on Windows, which drops the folder
    // when the two are joined; elsewhere it would become part of the file name.
    EXPECT_EQ(CaminhoArquivoExportacao(dir.path(), "\\REMESSA_VEICULO", day),
              dir.path() / "REMESSA_VEICULO-13-12-2026.txt");
}

TEST_F(ExportFileNameTest, FolderThatCannotBeCreated) {
    // A regular file stands where a parent folder is needed, so creating the folder fails whatever
    // the permissions.
    touch(dir.path() / "file");
    try {
        CaminhoArquivoExportacao(dir.path() / "file" / "sub", "REMESSA_CLIENTE", day);
        FAIL() << "no exception";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find((dir.path() / "file" / "sub").string()),
                  std::string::npos)
            << e.what();
    }
}

} // namespace
} // namespace korva
