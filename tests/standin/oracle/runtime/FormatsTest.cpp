// TO_CHAR, TO_DATE and TO_NUMBER with format models, under both NLS numeric characters.
#include "RuntimeTesting.h"

namespace oracle::test {
namespace {

using FormatsTest = RuntimeTest;

// A case pairs an SQL expression with the value it must give, and a failing case adds text looked
// for in the error. Digits are rounded before the fit is judged: 999.996 under '990.99' becomes
// 1000.00, needs four integer positions and so gives only '#'. 2.675 must give 2.68 although the
// nearest double lies slightly below it.
TEST_F(FormatsTest, NumberModelsWithPointDecimal) {
    // Without FM the result is one character wider than the model, for the sign: 123 under '99999'
    // takes six characters. An overflow fills that same width, and FM does not shorten it, so
    // 12345 gives four '#' under both '999' and 'FM999'. After the point FM drops the zeros of '9'
    // positions but keeps those of '0' positions, and the point itself stays, as in "1.".
    expectCases(db(), {
                          {"ora_to_char(1234.5, 'FM999G999G990D00')", text("1,234.50")},
                          {"ora_to_char(0.5, 'FM999G999G990D00')", text("0.50")},
                          {"ora_to_char(-1234567.891, 'FM999G999G990D00')", text("-1,234,567.89")},
                          {"ora_to_char(1234.5, '99990.000')", text("  1234.500")},
                          {"ora_to_char(-5, '99990.000')", text("    -5.000")},
                          {"ora_to_char(123, 'FM0000000000')", text("0000000123")},
                          {"ora_to_char(123, '99999')", text("   123")},
                          {"ora_to_char(0, '999')", text("   0")},
                          {"ora_to_char(0.5, '9.99')", text("  .50")},
                          {"ora_to_char(2.675, 'FM9990.00')", text("2.68")},
                          {"ora_to_char(1.5, 'FM9.99')", text("1.5")},
                          {"ora_to_char(1, 'FM9.99')", text("1.")},
                          {"ora_to_char(1.5, 'FM9.00')", text("1.50")},
                          {"ora_to_char(12345, '999')", text("####")},
                          {"ora_to_char(12345, 'FM999')", text("####")},
                          {"ora_to_char(999.996, '990.99')", text("#######")},
                          {"ora_to_char(1234567, '9,999,999')", text(" 1,234,567")},
                          {"ora_to_char(12, '9,999')", text("    12")},
                          {"ora_to_char(-12, 'S999')", text(" -12")},
                          {"ora_to_char(12, 'FM999MI')", text("12")},
                          {"ora_to_char(-12, '999MI')", text(" 12-")},
                          {"ora_to_char(5, 'FM9X9')", null, "ORA-01481"},
                      });
}

TEST_F(FormatsTest, DAndGFollowTheSessionWhilePointAndCommaAreLiteral) {
    // Must come before the cases, since D, G and model-less conversions read the session's
    // characters. The same model then turns 1234.5 into "1.234,50", while '.' and ',' written in a
    // model stay as they are. Without a model, '12.5' is no longer a number.
    useDecimalComma();
    expectCases(db(), {
                          {"ora_to_char(1234.5, 'FM999G999G990D00')", text("1.234,50")},
                          {"ora_to_char(12000, 'FM9999999999999D00')", text("12000,00")},
                          {"ora_to_char(1234.5, '99990.000')", text("  1234.500")},
                          {"ora_to_char(1234567, 'FM9,999,999')", text("1,234,567")},
                          {"ora_to_char(0.25)", text(",25")},
                          {"ora_to_char(-1.5)", text("-1,5")},
                          {"ora_to_number('1.234,50', 'FM999G999G990D00')", real(1234.5)},
                          {"ora_to_number('12,5')", real(12.5)},
                          {"ora_to_number('12.5')", null, "ORA-01722"},
                      });
}

// Integral results are expected as integers even when written with an exponent, so '1e3' gives
// 1000. Empty text gives null without an error, while a number with more digits than its model
// fails just as letters do.
TEST_F(FormatsTest, ToNumber) {
    expectCases(db(), {
                          {"ora_to_number('  42 ')", integer(42)},
                          {"ora_to_number('-0.75')", real(-0.75)},
                          {"ora_to_number('1e3')", integer(1000)},
                          {"ora_to_number('1,234.5', '9,999.99')", real(1234.5)},
                          {"ora_to_number('12345', '999')", null, "ORA-01722"},
                          {"ora_to_number('abc')", null, "ORA-01722: invalid number"},
                          {"ora_to_number('')", null},
                          {"ora_to_number(7)", integer(7)},
                      });
}

// Dates travel as text in the form 'YYYY-MM-DD HH24:MI:SS'. 'Month' is padded to nine characters,
// and FM removes both that padding and the leading zero of the day. Quoted text in a model is
// copied, and an unknown element raises ORA-01821.
TEST_F(FormatsTest, DateModels) {
    expectCases(db(),
                {
                    {"ora_to_char('2024-03-05 14:07:09', 'DD/MM/YYYY')", text("05/03/2024")},
                    {"ora_to_char('2024-03-05 14:07:09', 'dd/mm/yyyy hh24:mi:ss')",
                     text("05/03/2024 14:07:09")},
                    {"ora_to_char('2024-03-05 14:07:09', 'DDMMYYYY')", text("05032024")},
                    {"ora_to_char('2024-03-05 14:07:09', 'YYYY-MM-DD\"T\"HH24:MI:SS')",
                     text("2024-03-05T14:07:09")},
                    {"ora_to_char('2024-03-05 14:07:09', 'HH:MI AM')", text("02:07 PM")},
                    {"ora_to_char('2024-03-05 14:07:09', 'YY')", text("24")},
                    {"ora_to_char('2024-03-05 14:07:09', 'DD-MON-YYYY')", text("05-MAR-2024")},
                    {"ora_to_char('2024-03-05 14:07:09', 'Month')", text("March    ")},
                    {"ora_to_char('2024-03-05 14:07:09', 'FMMonth DD')", text("March 5")},
                    {"ora_to_char('2024-03-05 14:07:09')", text("05-MAR-24")},
                    {"ora_to_char('2024-03-05 14:07:09', 'DD/XX')", null, "ORA-01821"},
                });
}

TEST_F(FormatsTest, ToDateReadsModelsAndRejectsImpossibleDates) {
    // The fixed clock supplies the parts a model leaves out: '02:30 PM' takes year and month from
    // it but day 1, giving 2024-06-01 14:30:00. Without it that case would depend on the day of
    // the run.
    session().fixClock("2024-06-15 10:00:00");
    // The separators and digit counts of the input may differ from the model's, so '5-3-2024' fits
    // 'DD/MM/YYYY'. Two-digit years fall in different centuries: 24 is read as 2024 and 99 as
    // 1999. A day the month lacks gives the same ORA-01847 as day 32.
    expectCases(db(),
                {
                    {"ora_to_date('05/03/2024', 'DD/MM/YYYY')", text("2024-03-05 00:00:00")},
                    {"ora_to_date('05/03/2024 14:07:09', 'dd/mm/yyyy hh24:mi:ss')",
                     text("2024-03-05 14:07:09")},
                    {"ora_to_date('05032024', 'DDMMYYYY')", text("2024-03-05 00:00:00")},
                    {"ora_to_date('5-3-2024', 'DD/MM/YYYY')", text("2024-03-05 00:00:00")},
                    {"ora_to_date('05-MAR-24')", text("2024-03-05 00:00:00")},
                    {"ora_to_date('05-mar-99')", text("1999-03-05 00:00:00")},
                    {"ora_to_date('02:30 PM', 'HH:MI AM')", text("2024-06-01 14:30:00")},
                    {"ora_to_date('2024-03-05 14:07:09')", text("2024-03-05 14:07:09")},
                    {"ora_to_date('30/02/2024', 'DD/MM/YYYY')", null, "ORA-01847"},
                    {"ora_to_date('01/13/2024', 'DD/MM/YYYY')", null, "ORA-01843"},
                    {"ora_to_date('32/01/2024', 'DD/MM/YYYY')", null, "ORA-01847"},
                    {"ora_to_date('01/01/2024 25:00', 'DD/MM/YYYY HH24:MI')", null, "ORA-01850"},
                    {"ora_to_date('01/01/2024 junk', 'DD/MM/YYYY')", null, "ORA-01830"},
                    {"ora_to_date('x1/01/2024', 'DD/MM/YYYY')", null, "ORA-01858"},
                    {"ora_to_date('', 'DD/MM/YYYY')", null},
                });
}

TEST_F(FormatsTest, ImplicitAndCastDates) {
    // Set to something other than the stored form, so that the cases show both being read: text
    // already in the stored form, with or without a time, and text in the session's format.
    session().dateFormat = "DD/MM/YYYY";
    session().fixClock("2024-06-15 10:00:00");
    // 'ORA-018' leaves open which date error is raised. Casting to a short length cuts text,
    // 'abcdef' to "abc", but a number that does not fit raises ORA-25137, since cut digits would
    // be another number.
    expectCases(db(), {
                          {"ora_implicit_date('2024-03-05 14:07:09')", text("2024-03-05 14:07:09")},
                          {"ora_implicit_date('2024-03-05')", text("2024-03-05 00:00:00")},
                          {"ora_implicit_date('2024-02-30 10:00:00')", null, "ORA-018"},
                          {"ora_implicit_date(ora_sysdate())", text("2024-06-15 10:00:00")},
                          {"ora_implicit_date('05/03/2024')", text("2024-03-05 00:00:00")},
                          {"ora_implicit_date('31/02/2024')", null, "ORA-01847"},
                          {"ora_implicit_date('hello')", null, "ORA-01861"},
                          {"ora_implicit_date(5)", null, "ORA-00932"},
                          {"ora_cast_date('05/03/2024')", text("2024-03-05 00:00:00")},
                          {"ora_cast_char(12.5, 10)", text("12.5")},
                          {"ora_cast_char('abcdef', 3)", text("abc")},
                          {"ora_cast_char(12345, 3)", null, "ORA-25137"},
                      });
}

} // namespace
} // namespace oracle::test
