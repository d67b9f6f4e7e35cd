// Character functions: no empty string, '||' over NULL, positions counted in characters.
#include "RuntimeTesting.h"

namespace oracle::test {
namespace {

using TextFunctionsTest = RuntimeTest;

TEST_F(TextFunctionsTest, ConcatSkipsNullAndNeverGivesEmptyText) {
    // Numbers are joined as Oracle writes them, without a zero before the decimal point: 0.5
    // becomes ".5". Two numbers are joined as text too, so 10 and 1.25 give "101.25" and not a
    // sum.
    expectCases(db(), {
                          {"ora_concat('a', NULL)", text("a")},
                          {"ora_concat(NULL, 'b')", text("b")},
                          {"ora_concat(NULL, NULL)", null},
                          {"ora_concat('', '')", null},
                          {"ora_concat('n=', 0.5)", text("n=.5")},
                          {"ora_concat('n=', -0.5)", text("n=-.5")},
                          {"ora_concat(10, 1.25)", text("101.25")},
                          {"ora_concat('a', 'b', 'c')", text("abc")},
                      });
}

TEST_F(TextFunctionsTest, ConcatUsesTheSessionCharactersAndDateFormat) {
    useDecimalComma();
    session().dateFormat = "DD/MM/YYYY";
    // The decimal character comes from the session, but no group character is put in: 1234.5 gives
    // "1234,5". Text in the form of a stored date is taken as a date and written in the session's
    // format.
    expectCases(db(), {
                          {"ora_concat('', 0.5)", text(",5")},
                          {"ora_concat('v', 1234.5)", text("v1234,5")},
                          {"ora_concat('d=', '2024-03-05 10:20:30')", text("d=05/03/2024")},
                      });
}

TEST_F(TextFunctionsTest, SubstrCountsFromOneZeroAndNegative) {
    // Position 0 counts as 1, and a negative one counts from the end: -3 in six characters starts
    // at the fourth, "d". A start outside the text gives NULL and is not moved to the nearest end,
    // while a length that is too long is cut to what remains.
    expectCases(db(), {
                          {"ora_substr('abcdef', 2, 3)", text("bcd")},
                          {"ora_substr('abcdef', 0, 2)", text("ab")},
                          {"ora_substr('abcdef', 1, 2)", text("ab")},
                          {"ora_substr('abcdef', -2)", text("ef")},
                          {"ora_substr('abcdef', -3, 2)", text("de")},
                          {"ora_substr('abcdef', -9)", null},
                          {"ora_substr('abcdef', 7)", null},
                          {"ora_substr('abcdef', 2, 0)", null},
                          {"ora_substr('abcdef', 2, -1)", null},
                          {"ora_substr('abcdef', 5, 100)", text("ef")},
                          {"ora_substr('ação', 2, 2)", text("çã")},
                          {"ora_substr(123456, 2, 3)", text("234")},
                          {"ora_substr(NULL, 1)", null},
                      });
}

TEST_F(TextFunctionsTest, InstrWithPositionAndOccurrence) {
    // The result counts from the start of the text, wherever the search began. A negative position
    // searches backwards: in "banana", -2 starts at the fifth character and finds the "a" at 4.
    // The second "pão" is at character 7, though it starts at byte 8. An empty search text gives
    // NULL, but an occurrence of 0 is an error.
    expectCases(db(), {
                          {"ora_instr('banana', 'an')", integer(2)},
                          {"ora_instr('banana', 'an', 3)", integer(4)},
                          {"ora_instr('banana', 'an', 1, 2)", integer(4)},
                          {"ora_instr('banana', 'an', 1, 3)", integer(0)},
                          {"ora_instr('banana', 'a', -1)", integer(6)},
                          {"ora_instr('banana', 'a', -2)", integer(4)},
                          {"ora_instr('banana', 'a', -1, 3)", integer(2)},
                          {"ora_instr('banana', 'x')", integer(0)},
                          {"ora_instr('banana', 'a', 0)", integer(0)},
                          {"ora_instr('pão e pão', 'pão', 2)", integer(7)},
                          {"ora_instr('banana', '')", null},
                          {"ora_instr('banana', 'a', 1, 0)", null, "ORA-01428"},
                      });
}

TEST_F(TextFunctionsTest, PadAndTrim) {
    // Both pads keep the leftmost characters when the text is longer than the width, so
    // ora_lpad('abcdef', 3, '0') gives "abc". The fill repeats and may stop midway: "xy" over
    // three places is "xyx". Width is counted in characters, so "ação" needs one point to reach 5.
    // Trimming everything away gives NULL, and ora_trim3 accepts a single trim character only.
    expectCases(db(), {
                          {"ora_lpad('7', 3, '0')", text("007")},
                          {"ora_lpad('abc', 6)", text("   abc")},
                          {"ora_lpad('abcdef', 3, '0')", text("abc")},
                          {"ora_rpad('ab', 5, 'xy')", text("abxyx")},
                          {"ora_rpad('abcdef', 2)", text("ab")},
                          {"ora_lpad('ab', 0)", null},
                          {"ora_lpad('ab', 3, NULL)", null},
                          {"ora_rpad('ação', 5, '.')", text("ação.")},
                          {"ora_trim('  a b  ')", text("a b")},
                          {"ora_trim('   ')", null},
                          {"ora_ltrim('xxaxx', 'x')", text("axx")},
                          {"ora_rtrim('xxaxx', 'x')", text("xxa")},
                          {"ora_rtrim('12.3000', '0')", text("12.3")},
                          {"ora_ltrim('  a')", text("a")},
                          {"ora_trim3('L', '0', '00120')", text("120")},
                          {"ora_trim3('T', '0', '00120')", text("0012")},
                          {"ora_trim3('B', '0', '00120')", text("12")},
                          {"ora_trim3('B', '0', '000')", null},
                          {"ora_trim3('B', 'ab', 'abc')", null, "ORA-30001"},
                      });
}

TEST_F(TextFunctionsTest, ReplaceCaseLengthAndCharacters) {
    // A missing, NULL or empty replacement deletes the matches, whereas a NULL search text leaves
    // the value alone; a result with nothing left is NULL. Case changes cover accented letters,
    // and ora_ascii gives the code point, 199 for "Ç", not the first of its UTF-8 bytes.
    expectCases(db(), {
                          {"ora_replace('a.b.c', '.', ',')", text("a,b,c")},
                          {"ora_replace('a.b.c', '.')", text("abc")},
                          {"ora_replace('a.b.c', '.', NULL)", text("abc")},
                          {"ora_replace('a.b.c', NULL, 'x')", text("a.b.c")},
                          {"ora_replace('..', '.', '')", null},
                          {"ora_replace(NULL, 'a', 'b')", null},
                          {"ora_upper('ação é')", text("AÇÃO É")},
                          {"ora_lower('JOÃO')", text("joão")},
                          {"ora_length('ação')", integer(4)},
                          {"ora_length('')", null},
                          {"ora_length(12.5)", integer(4)},
                          {"ora_chr(65)", text("A")},
                          {"ora_concat(ora_chr(13), ora_chr(10))", text("\r\n")},
                          {"ora_ascii('A')", integer(65)},
                          {"ora_ascii('Ç')", integer(199)},
                      });
}

// Text that a function leaves as it is comes back as it is, also read from a row; a date or a
// number comes back as its text, and text that is no well-formed UTF-8 as the character
// functions read it (a stray byte is a Latin-1 character, an overlong form its character).
TEST_F(TextFunctionsTest, TextLeftAsItIsAndWhatIsNotPlainText) {
    session().dateFormat = "DD/MM/YYYY";
    exec(db(), "CREATE TABLE W (ID INTEGER PRIMARY KEY, V TEXT)");
    // The cast stores the bytes unchecked, so row 3 holds "A" and a lone E9 byte, which is not
    // valid UTF-8. The ids 1 to 3 used below follow from the insertion order.
    exec(db(), "INSERT INTO W (V) VALUES ('AÇÃO  '), ('SEM TROCA'), (CAST(X'41E9' AS TEXT))");
    // Cutting and trimming write the stray E9 as a proper "é", bytes C3 A9, while ora_replace
    // without a match returns the bytes untouched. C1 A1 is an overlong form of code 0x61, hence
    // "a". A date is turned into its session text before it is cut, so the result is "05/03/2024".
    expectCases(
        db(), {
                  {"ora_substr('abc', 1, 30)", text("abc")},
                  {"ora_substr('ação', 0)", text("ação")},
                  {"ora_substr('ação', 3)", text("ão")},
                  {"ora_substr('ação', -3, 2)", text("çã")},
                  {"ora_substr(12, 1)", text("12")},
                  {"ora_substr('2024-03-05 10:20:30', 1, 30)", text("05/03/2024")},
                  {"ora_substr(CAST(X'41E9' AS TEXT), 1, 5)", text("A\xC3\xA9")},
                  {"ora_substr(CAST(X'41C1A1' AS TEXT), 2)", text("a")},
                  {"ora_trim('ação')", text("ação")},
                  {"ora_trim('  ação ')", text("ação")},
                  {"ora_trim(12.5)", text("12.5")},
                  {"ora_trim('2024-03-05 10:20:30')", text("05/03/2024")},
                  {"ora_trim(CAST(X'41E920' AS TEXT))", text("A\xC3\xA9")},
                  {"ora_replace('abc', 'x', 'y')", text("abc")},
                  {"ora_replace(0.5, 'x', 'y')", text(".5")},
                  {"ora_replace('2024-03-05 10:20:30', 'x')", text("05/03/2024")},
                  {"ora_replace(CAST(X'41E9' AS TEXT), 'x', 'y')", text("A\xE9")},
                  {"(SELECT ora_replace(V, 'Ç', 'C') FROM W WHERE ID = 1)", text("ACÃO  ")},
                  {"(SELECT ora_trim(ora_replace(V, 'Ç', 'C')) FROM W WHERE ID = 1)", text("ACÃO")},
                  {"(SELECT ora_substr(V, 1, 4) FROM W WHERE ID = 1)", text("AÇÃO")},
                  {"(SELECT ora_replace(V, 'Ç', 'C') FROM W WHERE ID = 2)", text("SEM TROCA")},
                  {"(SELECT ora_substr(V, 1, 30) FROM W WHERE ID = 2)", text("SEM TROCA")},
                  {"(SELECT ora_nvl(V, 'x') FROM W WHERE ID = 2)", text("SEM TROCA")},
                  {"(SELECT ora_substr(V, 1) FROM W WHERE ID = 3)", text("A\xC3\xA9")},
              });
}

// SUBSTR over texts of 0 to 24 characters, ASCII or with one character of two or three bytes at
// each place (ASCII text is cut by bytes, read eight at a time), read from a row, with positions
// and lengths as integers, decimals and text: each against the characters cut one by one.
TEST_F(TextFunctionsTest, SubstrOverATableOfTextsPositionsAndLengths) {
    exec(db(), "CREATE TABLE T (ID INTEGER PRIMARY KEY, V TEXT)");
    std::vector<std::vector<std::string>> texts;
    // With wide at -1 the text is plain ASCII; otherwise the character at that place is the
    // two-byte or the three-byte one. That makes 25 plain texts and 600 mixed ones. Each text is
    // kept as a list of characters, so the expected result can be put together without decoding
    // UTF-8.
    for (int size = 0; size <= 24; ++size)
        for (int wide = -1; wide < size; ++wide)
            for (const char* other : {"\xC3\xA9", "\xE2\x82\xAC"}) {
                std::vector<std::string> chars;
                for (int k = 0; k < size; ++k)
                    chars.push_back(k == wide ? other : std::string(1, static_cast<char>('a' + k)));
                texts.push_back(chars);
                // A text without a wide character would be the same for the second value of other,
                // so it is added once.
                if (wide < 0)
                    break;
            }
    sqlite3_stmt* raw = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db(), "INSERT INTO T (V) VALUES (?)", -1, &raw, nullptr),
              SQLITE_OK);
    for (const auto& chars : texts) {
        std::string joined;
        for (const auto& c : chars)
            joined += c;
        // SQLite keeps its own copy, because the binding outlasts the reset while joined ends with
        // this iteration.
        sqlite3_bind_text(raw, 1, joined.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(raw), SQLITE_DONE);
        // A statement that has been stepped must be reset before new values can be bound to it.
        sqlite3_reset(raw);
    }
    sqlite3_finalize(raw);

    struct Argument {
        const char* sql; // NULL: no length
        int value;       // as Oracle truncates it
    };
    // The range goes past both ends of the longest text, 24 characters. Fractions are cut towards
    // zero: -2.7 acts as -2, and 0.4 as 0, which then counts as 1.
    const Argument positions[] = {{"-26", -26}, {"-24", -24}, {"-3", -3}, {"-1", -1}, {"0", 0},
                                  {"1", 1},     {"2", 2},     {"9", 9},   {"24", 24}, {"25", 25},
                                  {"2.7", 2},   {"-2.7", -2}, {"'3'", 3}, {"8.0", 8}, {"0.4", 0}};
    const Argument lengths[] = {{nullptr, 0}, {"0", 0},   {"1", 1},   {"3", 3},  {"8", 8},
                                {"100", 100}, {"2.9", 2}, {"-1", -1}, {"'9'", 9}};
    // Counts mismatches over 15 positions, 9 lengths and 625 texts, 84375 comparisons in all, so
    // that only the first ten are reported.
    int wrong = 0;
    for (const Argument& position : positions)
        for (const Argument& length : lengths) {
            // Sorting by ID returns the rows in the order of texts, which the loop below relies on
            // to pair each row with its characters.
            const std::string sql = std::string("SELECT V, ora_substr(V, ") + position.sql +
                                    (length.sql ? std::string(", ") + length.sql : "") +
                                    ") FROM T ORDER BY ID";
            ASSERT_EQ(sqlite3_prepare_v2(db(), sql.c_str(), -1, &raw, nullptr), SQLITE_OK);
            for (const auto& chars : texts) {
                ASSERT_EQ(sqlite3_step(raw), SQLITE_ROW) << sqlite3_errmsg(db());
                const auto size = static_cast<int>(chars.size());
                int start = position.value == 0 ? 1 : position.value;
                // Counts a negative position from the end: with 10 characters, -3 becomes 8. A
                // position too far back stays below 1 and gives NULL below.
                if (start < 0)
                    start += size + 1;
                // The characters left from start to the end, which also caps a longer length. With
                // 10 characters, start 8 leaves 3, and a length of "2.9" takes 2 of them, the
                // eighth and the ninth.
                int count = size - start + 1;
                if (length.sql)
                    count = std::min(count, length.value);
                // Stands for SQL NULL on both sides of the comparison; no text here contains
                // brackets, so it cannot be mistaken for a real result.
                std::string expected = "(NULL)";
                if (size > 0 && start >= 1 && start <= size && count >= 1) {
                    expected.clear();
                    for (int k = start - 1; k < start - 1 + count; ++k)
                        expected += chars[static_cast<std::size_t>(k)];
                }
                const auto* got = sqlite3_column_text(raw, 1);
                const std::string result = got ? reinterpret_cast<const char*>(got) : "(NULL)";
                // The counter goes up only on a mismatch. The later ones stay silent, but the test
                // has failed by then.
                if (result != expected && ++wrong <= 10)
                    ADD_FAILURE() << sql << " of '" << sqlite3_column_text(raw, 0) << "': got '"
                                  << result << "', expected '" << expected << "'";
            }
            sqlite3_finalize(raw);
        }
}

// REPLACE and TO_CHAR read each argument once: NULL and '' in every place, numbers and dates as
// their text, the export's REPLACE(TO_CHAR(x, model), ',', '.') and text longer than the copy
// kept on the stack.
TEST_F(TextFunctionsTest, ReplaceAndToCharOverNullEmptyNumbersAndDates) {
    useDecimalComma();
    session().dateFormat = "DD/MM/YYYY";
    std::string pairs;
    std::string points;
    for (int i = 0; i < 150; ++i) {
        pairs += "a,";
        points += "a.";
    }
    // The long expression is a temporary string of which Case keeps only the pointer; it lives
    // until this whole call ends, so the list must stay inside the call. The numbers pass through
    // the session's decimal comma: 1.5 is read as "1,5" and the replacement makes it "1.5". A date
    // given as the model becomes "05/03/2024", which is no number model and gives ORA-01481.
    expectCases(
        db(),
        {
            {"ora_replace('', 'a', 'b')", null},
            {"ora_replace('a,b', '', 'x')", text("a,b")},
            {"ora_replace('a,b', ',', '')", text("ab")},
            {"ora_replace('x,y', ',', NULL)", text("xy")},
            {"ora_replace('abc', 'abc', '')", null},
            {"ora_replace(1.5, ',', '.')", text("1.5")},
            {"ora_replace(12, 1, 3)", text("32")},
            {"ora_replace('2024-03-05 10:20:30', '/', '-')", text("05-03-2024")},
            {"ora_replace(ora_to_char(1234.5, 'FM9999999999999D00'), ',', '.')", text("1234.50")},
            {"ora_replace(ora_to_char(-0.125, 'FM9999999999999D000'), ',', '.')", text("-.125")},
            {("ora_replace('" + pairs + "', ',', '.')").c_str(), text(points.c_str())},
            {"ora_to_char(12.5, '')", null},
            {"ora_to_char(12.5, NULL)", null},
            {"ora_to_char(NULL, 'FM99')", null},
            {"ora_to_char(7, 'FM99')", text("7")},
            {"ora_to_char('7,5', 'FM99D0')", text("7,5")},
            {"ora_to_char('2024-03-05 10:20:30', 'DD/MM/YYYY')", text("05/03/2024")},
            {"ora_to_char(5, '2024-03-05 10:20:30')", null, "ORA-01481"},
        });
}

TEST_F(TextFunctionsTest, NvlNvl2AndDecode) {
    // Only NULL and empty text count as missing, so 0 selects the "set" branch of ora_nvl2. Unlike
    // an SQL comparison, ora_decode matches NULL with NULL. A last argument without a partner is
    // the default, and without one an unmatched value gives NULL.
    expectCases(db(), {
                          {"ora_nvl(NULL, 'x')", text("x")},
                          {"ora_nvl('', 'x')", text("x")},
                          {"ora_nvl('a', 'x')", text("a")},
                          {"ora_nvl2(NULL, 'set', 'unset')", text("unset")},
                          {"ora_nvl2(0, 'set', 'unset')", text("set")},
                          {"ora_decode(NULL, NULL, 'null matched', 'other')", text("null matched")},
                          {"ora_decode('', NULL, 'null matched', 'other')", text("null matched")},
                          {"ora_decode(1, NULL, 'null', 'other')", text("other")},
                          {"ora_decode(2, 1, 'one', 2.0, 'two', 'other')", text("two")},
                          {"ora_decode(2, '2', 'text two', 'other')", text("text two")},
                          // Compared as the first search value's type, as Oracle does.
                          {"ora_decode('02', 2, 'number two', 'other')", text("number two")},
                          {"ora_decode(2, '02', 'text two', 'other')", text("other")},
                          {"ora_decode('A', 'B', 1, 'A', 2)", integer(2)},
                          {"ora_decode('A', 'B', 1)", null},
                          {"ora_decode('C', 'B', 1, 0)", integer(0)},
                      });
}

TEST_F(TextFunctionsTest, GreatestAndLeast) {
    // The first argument decides how the others are compared: after 1, the text '10' counts as the
    // integer 10, while compared as text 9 would win. A single NULL makes the result NULL, and
    // dates come back in their stored form, not in the session's format.
    expectCases(db(), {
                          {"ora_greatest(1, 10, 9)", integer(10)},
                          {"ora_greatest(1, '10', 9)", integer(10)},
                          {"ora_least('b', 'a', 'c')", text("a")},
                          {"ora_greatest('2024-01-02 00:00:00', '2024-01-10 00:00:00')",
                           text("2024-01-10 00:00:00")},
                          {"ora_least(1, NULL)", null},
                      });
}

} // namespace
} // namespace oracle::test
