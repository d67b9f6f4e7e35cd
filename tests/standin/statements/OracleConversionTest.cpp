// Oracle's implicit conversions in comparisons and its date format models, each through
// korva::db::Query on the demo database: text against numbers is compared as numbers, text
// against dates as dates read with the session's date format, text against text as text; and
// every separator of a date format model is read and written back.
#include "StatementCase.h"

namespace korva::test {
namespace {

// Scratch rows of the IN-list table: key 50 holds the texts '02', '05', '10', '9' (CARACTER)
// and key 7 the numbers 1 and 2 (NUMERO).
void conversionRows(StatementContext& c) {
    // The texts are chosen so that the two orders disagree: as text '10' comes before '9', as a
    // number after it. Many expected counts below depend on exactly these four values.
    c.env.rawExec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (50, 1, '02'), "
                  "(50, 2, '05'), (50, 3, '10'), (50, 4, '9'), (7, 1, NULL), (7, 2, NULL)");
}

// A key whose text is no number: comparing it with a number must fail.
void notANumberRow(StatementContext& c) {
    // Has key 51 and not 50, so the counts over key 50 never meet a text that cannot be converted.
    c.env.rawExec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (51, 1, 'x')");
}

// The decimal comma matters to the comparison cases as well: it is what lets '2,5' be read as a
// number.
void brazilianDates(StatementContext& c) {
    c.env.session().dateFormat = "DD/MM/YYYY";
    c.env.session().decimalChar = ',';
    c.env.session().groupChar = '.';
}

// A return imported on 2024-03-15 09:00:00, for comparisons with a DATE column.
void datedReturn(StatementContext& c) {
    // The session format has to be day first, since the cases built on this row compare its date
    // with texts such as '16/03/2024'.
    brazilianDates(c);
    c.env.insertReturn(StatementEnv::kReturn, c.env.company(3), "2024-03-15 09:00:00");
}

// Joins two preparation steps into one, run in the given order. Both are captured by value, so the
// returned function stays valid after the arguments are gone.
Arrange both(Arrange first, Arrange second) {
    return [first, second](StatementContext& c) {
        first(c);
        second(c);
    };
}

// Turns a condition into a one-row query. 'N' stands for false and for unknown alike, since a CASE
// takes its ELSE branch when the condition is NULL.
std::string yesOrNo(const std::string& condition) {
    return "SELECT CASE WHEN " + condition + " THEN 'S' ELSE 'N' END V FROM DUAL";
}

// The condition is appended after AND without parentheses, so one with an OR at its top level
// would escape the limit to key 50.
std::string countOfKey50(const std::string& condition) {
    return "SELECT COUNT(*) N FROM KORVA.CLAUSULA_IN WHERE CHAVE = 50 AND " + condition;
}

// Ends with the column name and a blank; the caller adds operator and value. The id is spelled out
// in the text and has to equal StatementEnv::kReturn, under which datedReturn inserts its row.
const std::string kReturnsAfter = "SELECT COUNT(*) N FROM KORVA_VEN.RETORNO_ROTEIRIZADOR WHERE "
                                  "ID_RETORNO_ROTEIRIZADOR = 900001 AND DATA_IMPORTACAO ";

std::vector<StatementCase> comparisonCases() {
    std::vector<StatementCase> rows;
    // The two statements as a user sent them.
    rows.push_back(valueOf("TextInListOfNumbers",
                           "select case when '02' in (02, 05) then 'y' else 'n' end a from dual",
                           "y"));
    rows.push_back(valueOf("ToDateWithHyphensAndColons",
                           "select to_date('2026-12-15 10:11:12', 'yyyy-mm-dd hh24:mi:ss') d "
                           "from dual",
                           dateOf(2026, 12, 15, 10, 11, 12)));

    // Literals: text against a number is a number; text against text stays text.
    const std::vector<std::pair<std::string, std::string>> literals = {
        {"TextEqualsNumber", "'02' = 2"},           {"NumberEqualsText", "2 = '02'"},
        {"TextNotEqualsNumber", "'3' <> 2"},        {"TextLessThanNumber", "'9' < 10"},
        {"TextAtMostNumber", "'10' <= 10"},         {"TextGreaterThanNumber", "'10' > 9"},
        {"TextAtLeastNumber", "10 >= '09'"},        {"TextBetweenNumbers", "'5' BETWEEN 2 AND 10"},
        {"TextNotInNumbers", "'03' NOT IN (2, 5)"}, {"ExpressionsConvertToo", "'1' || '0' > 9"},
    };
    // All of these are true as numbers. SQLite sorts any number before any text, so '9' < 10 would
    // be false there. In the last condition || binds tighter than >, so the text '10' is built
    // first and then compared with 9.
    for (const auto& [name, condition] : literals)
        rows.push_back(valueOf("Literal_" + name, yesOrNo(condition), "S"));
    // The counterpart to the list above: as numbers all three would be true, as texts all three
    // are false. '10' sorts before '9', '02' is not '2', and '5' lies beyond '10'.
    const std::vector<std::pair<std::string, std::string>> textual = {
        {"TextGreaterThanTextIsTextual", "'10' > '9'"},
        {"TextEqualsTextIsTextual", "'02' = '2'"},
        {"TextBetweenTextsIsTextual", "'5' BETWEEN '2' AND '10'"},
    };
    for (const auto& [name, condition] : textual)
        rows.push_back(valueOf("Literal_" + name, yesOrNo(condition), "N"));
    // The conversion error must reach the caller; answering 'N' would hide that the text is not a
    // number.
    rows.push_back(refused("Literal_TextThatIsNoNumberFails", yesOrNo("'abc' = 1"), {"ORA-01722"}));
    rows.push_back(
        refused("Literal_TextThatIsNoNumberInListFails", yesOrNo("'x' IN (1, 2)"), {"ORA-01722"}));
    // Needs the session's decimal comma, as the text is converted with the session's characters
    // while the literal 2.5 in the SQL keeps its point.
    rows.push_back(
        valueOf("Literal_DecimalCommaOfTheSession", yesOrNo("'2,5' = 2.5"), "S", brazilianDates));
    // What Oracle refuses before it runs: a date against a number, a simple CASE of two types.
    rows.push_back(refused("Literal_DateAgainstNumberIsRefused", yesOrNo("SYSDATE > 1"),
                           {"ORA-00932", "expected DATE got NUMBER"}));
    // A simple CASE does not convert as = does: '02' = 2 is accepted above, yet the same pair as
    // CASE operand and WHEN value is refused for its types.
    rows.push_back(refused("SimpleCaseOfTextWithNumbersIsRefused",
                           "SELECT CASE '02' WHEN 2 THEN 'S' ELSE 'N' END V FROM DUAL",
                           {"ORA-00932", "expected CHAR got NUMBER"}));
    // Between texts the comparison stays textual, so '02' passes over the branch for '2' and takes
    // the second one.
    rows.push_back(valueOf("SimpleCaseOfOneType",
                           "SELECT CASE '02' WHEN '2' THEN 'A' WHEN '02' THEN 'B' END V FROM DUAL",
                           "B"));

    // Text against dates: read with the session's date format.
    const std::string march15 = "TO_DATE('15/03/2024 10:00', 'dd/mm/yyyy hh24:mi')";
    // The date carries 10:00 while a text without a time is read as midnight. That is why the 15th
    // is both different from and greater than '15/03/2024', and why the conditions for equality
    // and IN need TRUNC.
    const std::vector<std::pair<std::string, std::string>> dates = {
        {"DateEqualsText", "TRUNC(" + march15 + ") = '15/03/2024'"},
        {"DateNotEqualsText", march15 + " <> '15/03/2024'"},
        {"DateLessThanText", march15 + " < '16/03/2024'"},
        {"DateAtMostText", "'15/03/2024' <= " + march15},
        {"DateGreaterThanText", march15 + " > '15/03/2024'"},
        {"DateAtLeastText", march15 + " >= '14/03/2024'"},
        {"DateBetweenTexts", march15 + " BETWEEN '01/03/2024' AND '31/03/2024'"},
        {"DateInTexts", "TRUNC(" + march15 + ") IN ('14/03/2024', '15/03/2024')"},
    };
    // These run with the DD/MM/YYYY session; in another format texts such as '31/03/2024' would
    // not be read as the intended days.
    for (const auto& [name, condition] : dates)
        rows.push_back(valueOf("Date_" + name, yesOrNo(condition), "S", brazilianDates));
    rows.push_back(refused("Date_TextThatIsNoDateFails", yesOrNo(march15 + " = 'amanhã'"),
                           {"ORA-01858"}, Run::Open, brazilianDates));

    // Columns: the catalog knows CARACTER is text and NUMERO a number.
    const std::vector<std::tuple<std::string, std::string, int>> columns = {
        {"TextColumnEqualsNumber", "CARACTER = 2", 1},
        {"TextColumnInNumbers", "CARACTER IN (02, 05)", 2},
        {"TextColumnNotInNumbers", "CARACTER NOT IN (2, 5)", 2},
        {"TextColumnGreaterThanNumber", "CARACTER > 9", 1},
        {"TextColumnAtLeastNumber", "9 <= CARACTER", 2},
        {"TextColumnLessThanNumber", "CARACTER < 5", 1},
        {"TextColumnAtMostNumber", "CARACTER <= 5", 2},
        {"TextColumnNotEqualsNumber", "CARACTER <> 10", 3},
        {"TextColumnBetweenNumbers", "CARACTER BETWEEN 5 AND 10", 3},
        {"TextColumnAgainstTextIsTextual", "CARACTER < '9'", 3},
        {"NumberColumnEqualsText", "NUMERO = '02'", 1},
        {"NumberColumnInTexts", "NUMERO IN ('1', '4')", 2},
    };
    // Each count is taken over '02', '05', '10' and '9'. BETWEEN 5 AND 10 finds 5, 10 and 9, so 3.
    // Against the text '9' the order is textual and '02', '05' and '10' lie below it, again 3,
    // where numbers would give 2.
    for (const auto& [name, condition, count] : columns)
        rows.push_back(valueOf("Column_" + name, countOfKey50(condition), count, conversionRows));
    rows.push_back(refused("Column_TextThatIsNoNumberFails",
                           "SELECT COUNT(*) N FROM KORVA.CLAUSULA_IN WHERE CHAVE = 51 AND "
                           "CARACTER = 1",
                           {"ORA-01722"}, Run::Open, notANumberRow));
    // The text means midnight at the start of the 16th, and the return of 09:00 on the 15th lies
    // before it.
    rows.push_back(
        valueOf("Column_DateAgainstText", kReturnsAfter + "< '16/03/2024'", 1, datedReturn));
    // A count of 0 is right here: the text becomes midnight and the column holds 09:00, so
    // equality compares the time too and not just the day.
    rows.push_back(valueOf("Column_DateAgainstTextOfTheSameDay", kReturnsAfter + "= '15/03/2024'",
                           0, datedReturn));

    // Bind values: typed when the statement runs.
    const auto bound = [](std::function<void(db::Query&)> bind) {
        // Inserts the scratch rows first and then sets the bind on the case's own query. The bind
        // function is copied into the returned step, which runs long after this call has ended.
        return [bind](StatementContext& c) {
            conversionRows(c);
            bind(c.query);
        };
    };
    // The integer 2 makes the comparison numeric, so it finds '02'.
    rows.push_back(valueOf("Bind_NumberAgainstTextColumn", countOfKey50("CARACTER = :V"), 1,
                           bound([](db::Query& q) { q.setInteger("V", 2); })));
    // Of 2, 5, 10 and 9 only 10 lies above 9.5. Compared as texts, '10' would fall below it.
    rows.push_back(valueOf("Bind_FloatAgainstTextColumn", countOfKey50("CARACTER > :V"), 1,
                           bound([](db::Query& q) { q.setFloat("V", 9.5); })));
    // The same SQL as with the integer, yet no row is found: a text bind keeps the comparison
    // textual and '2' is not '02'. The type of the value decides, not the statement.
    rows.push_back(valueOf("Bind_TextAgainstTextColumnIsTextual", countOfKey50("CARACTER = :V"), 0,
                           bound([](db::Query& q) { q.setText("V", "2"); })));
    rows.push_back(valueOf("Bind_TextEqualToTextColumn", countOfKey50("CARACTER = :V"), 1,
                           bound([](db::Query& q) { q.setText("V", "02"); })));
    // Only '9' sorts after '5' as text. As numbers 9 and 10 would both qualify and the count would
    // be 2.
    rows.push_back(valueOf("Bind_TextBelowTextColumnIsTextual", countOfKey50(":V < CARACTER"), 1,
                           bound([](db::Query& q) { q.setText("V", "5"); })));
    // Both binds are texts against number columns, so '7' and '02' are converted. Without the key,
    // the row of key 50 with NUMERO 2 would be counted too.
    rows.push_back(valueOf("Bind_TextAgainstNumberColumn",
                           "SELECT COUNT(*) N FROM KORVA.CLAUSULA_IN WHERE CHAVE = :K AND "
                           "NUMERO = :V",
                           1, bound([](db::Query& q) {
                               q.setText("K", "7");
                               q.setText("V", "02");
                           })));
    rows.push_back(refused("Bind_TextThatIsNoNumberFails",
                           "SELECT COUNT(*) N FROM KORVA.CLAUSULA_IN WHERE NUMERO = :V",
                           {"ORA-01722"}, Run::Open,
                           bound([](db::Query& q) { q.setText("V", "dois"); })));
    // The bound text is read as midnight of the 15th, so the return of 09:00 that day lies after
    // it. The row and session come first, then the bind.
    rows.push_back(valueOf(
        "Bind_TextAgainstDateColumn", kReturnsAfter + "> :D", 1,
        both(datedReturn, [](StatementContext& c) { c.query.setText("D", "15/03/2024"); })));
    // A bound date keeps its time, so it has to agree to the second with the inserted 09:00:00 to
    // give 1.
    rows.push_back(valueOf("Bind_DateAgainstDateColumn", kReturnsAfter + "= :D", 1,
                           both(datedReturn, [](StatementContext& c) {
                               c.query.setDateTime("D", dateOf(2024, 3, 15, 9, 0, 0));
                           })));
    rows.push_back(
        refused("Bind_TextThatIsNoDateFails", kReturnsAfter + "> :D", {"ORA-01858"}, Run::Open,
                both(datedReturn, [](StatementContext& c) { c.query.setText("D", "ontem"); })));
    return rows;
}

// Every separator Oracle accepts between the elements of a date format model, in TO_DATE and
// back through TO_CHAR.
std::vector<StatementCase> formatModelCases() {
    std::vector<StatementCase> rows;
    // The names only label the cases; the second text is what goes into both the date and its
    // model.
    const std::vector<std::pair<std::string, std::string>> separators = {
        {"Hyphen", "-"}, {"Slash", "/"},     {"Dot", "."},   {"Comma", ","},
        {"Colon", ":"},  {"Semicolon", ";"}, {"Blank", " "},
    };
    for (const auto& [name, s] : separators) {
        // The separator goes into four places, two in the date and two in the time, while the
        // blank between them stays fixed. The hyphen, for instance, gives 2024-03-15 10-20-30.
        const std::string text = "2024" + s + "03" + s + "15 10" + s + "20" + s + "30";
        const std::string model = "yyyy" + s + "mm" + s + "dd hh24" + s + "mi" + s + "ss";
        // The text is expected back unchanged from TO_CHAR, so a separator that is skipped when
        // reading but lost when writing still fails.
        rows.push_back(rowsOf("Separator_" + name,
                              "SELECT TO_DATE('" + text + "', '" + model +
                                  "') D, TO_CHAR(TO_DATE('" + text + "', '" + model + "'), '" +
                                  model + "') T FROM DUAL",
                              {{dateOf(2024, 3, 15, 10, 20, 30), text}}));
    }
    // Parts in double quotes are literal text: skipped when reading and copied when writing. The
    // letters in 'Dia' must therefore not be taken for format elements. dd still writes two
    // digits, hence 05.
    rows.push_back(rowsOf("QuotedLiteralText",
                          "SELECT TO_DATE('Dia 15 de 03 de 2024', '\"Dia \"dd\" de \"mm\" de "
                          "\"yyyy') D, TO_CHAR(DATE '2024-03-05', '\"Dia \"dd\" de \"mm\" de "
                          "\"yyyy') T FROM DUAL",
                          {{dateOf(2024, 3, 15), "Dia 05 de 03 de 2024"}}));
    // One fm at the front covers the elements after it, so both day and month lose their zero;
    // when reading, the short numbers are accepted.
    rows.push_back(rowsOf("FillModeDropsLeadingZeros",
                          "SELECT TO_CHAR(DATE '2024-03-05', 'fmdd/mm/yyyy') T, "
                          "TO_DATE('5/3/2024', 'fmdd/mm/yyyy') D FROM DUAL",
                          {{"5/3/2024", dateOf(2024, 3, 5)}}));
    // fx alone would refuse the one-digit day and month; the fm beside it lifts the demand for
    // full width.
    rows.push_back(rowsOf("ExactModeWithFillAcceptsShortNumbers",
                          "SELECT TO_DATE('5/3/2024', 'fxfmdd/mm/yyyy') D FROM DUAL",
                          {{dateOf(2024, 3, 5)}}));
    rows.push_back(valueOf("ExactModeReadsFullWidth",
                           "SELECT TO_DATE('05/03/2024', 'fxdd/mm/yyyy') D FROM DUAL",
                           dateOf(2024, 3, 5)));
    // Differs from the case above by the missing zero alone, so it is the width of the day that is
    // refused.
    rows.push_back(refused("ExactModeRefusesShortNumbers",
                           "SELECT TO_DATE('5/03/2024', 'fxdd/mm/yyyy') D FROM DUAL",
                           {"ORA-01862"}));
    // All digits are in place here and only the hyphens differ from the slashes of the model,
    // which has an error number of its own.
    rows.push_back(refused("ExactModeRefusesAnotherSeparator",
                           "SELECT TO_DATE('05-03-2024', 'fxdd/mm/yyyy') D FROM DUAL",
                           {"ORA-01861"}));
    rows.push_back(refused("LettersWhereDigitsBelongFail",
                           "SELECT TO_DATE('ab/03/2024', 'dd/mm/yyyy') D FROM DUAL",
                           {"ORA-01858"}));
    // The inner date is first written as text in the session's format, '15/03/2024', which loses
    // the 10:20, and then read with the outer model. The session format must therefore fit that
    // model, which is why brazilianDates is set.
    rows.push_back(valueOf("ToDateOfADateGoesThroughTheSessionFormat",
                           "SELECT TO_DATE(TO_DATE('15/03/2024 10:20', 'dd/mm/yyyy hh24:mi'), "
                           "'dd/mm/yyyy') D FROM DUAL",
                           dateOf(2024, 3, 15), brazilianDates));
    return rows;
}

// Shared by both tables of cases below; it has no members, so nothing passes from one case to the
// next through it.
class OracleConversion : public ::testing::TestWithParam<StatementCase> {};

TEST_P(OracleConversion, HoldsThroughQuery) {
    runStatementCase(GetParam());
}

// Gives a test the name of its case. Both instantiations use it, so names have to be unique within
// each table and made of letters, digits and underscores.
std::string rowName(const ::testing::TestParamInfo<StatementCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Comparisons, OracleConversion, ::testing::ValuesIn(comparisonCases()),
                         rowName);
// A separate prefix keeps these tests apart from the comparisons, so either group can be picked
// with a test filter.
INSTANTIATE_TEST_SUITE_P(DateFormatModels, OracleConversion,
                         ::testing::ValuesIn(formatModelCases()), rowName);

} // namespace
} // namespace korva::test
