// NUMBER arithmetic: decimal results, exact integers, Oracle's rounding and errors.
#include "RuntimeTesting.h"

namespace oracle::test {
namespace {

using ArithmeticTest = RuntimeTest;

// Sums and products are decimal: 0.1 + 0.2 must be 0.3, where plain doubles give
// 0.30000000000000004. A whole result comes back as an integer, even from 0.5 + 0.5. 3000000000
// squared still fits 64 bits and stays exact, while the largest integer plus 1 becomes a real of
// 15 significant digits. NULL is looked at before the divisor, so NULL / 0 is NULL and no error.
TEST_F(ArithmeticTest, OperatorsGiveDecimalResults) {
    expectCases(db(), {
                          {"ora_add(0.1, 0.2)", real(0.3)},
                          {"ora_sub(0.3, 0.1)", real(0.2)},
                          {"ora_mul(1.1, 1.1)", real(1.21)},
                          {"ora_div(7, 2)", real(3.5)},
                          {"ora_div(6, 3)", integer(2)},
                          {"ora_div(1, 3)", real(0.333333333333333)},
                          {"ora_add(0.5, 0.5)", integer(1)},
                          {"ora_add(9223372036854775807, 1)", real(9.22337203685478e18)},
                          {"ora_mul(3000000000, 3000000000)", integer(9000000000000000000)},
                          {"ora_neg(5)", integer(-5)},
                          {"ora_neg(-0.5)", real(0.5)},
                          {"ora_add('2', 3)", integer(5)},
                          {"ora_add(NULL, 1)", null},
                          {"ora_mul(2, '')", null},
                          {"ora_div(NULL, 0)", null},
                      });
}

// '1,5' fails here because the session has not been switched to the decimal comma. Text in date
// form is recognised as a date, so multiplying it gives ORA-00932 and not ORA-01722.
TEST_F(ArithmeticTest, DivisionByZeroAndBadNumbersAreErrors) {
    expectCases(db(), {
                          {"ora_div(1, 0)", null, "ORA-01476: divisor is equal to zero"},
                          {"ora_div(1.5, 0.0)", null, "ORA-01476: divisor is equal to zero"},
                          {"ora_add('abc', 1)", null, "ORA-01722: invalid number"},
                          {"ora_add('1,5', 1)", null, "ORA-01722: invalid number"},
                          {"ora_mul('2024-01-01 00:00:00', 2)", null, "ORA-00932"},
                      });
}

// The comma replaces the point and is not accepted beside it: '1,5' now parses and '1.5' fails.
// Blanks around the number and a leading sign are allowed.
TEST_F(ArithmeticTest, TextOperandsUseTheSessionDecimalCharacter) {
    useDecimalComma();
    expectCases(db(), {
                          {"ora_add('1,5', 1)", real(2.5)},
                          {"ora_add(' -0,25 ', 0)", real(-0.25)},
                          {"ora_add('1.5', 1)", null, "ORA-01722: invalid number"},
                      });
}

// The doubles for 2.675 and 1.005 lie slightly below the written values, so rounding them in
// binary would give 2.67 and 1. Halves move away from zero, as -2.5 to -3, and 1250 at -2 digits
// gives 1300, where half-to-even would give 1200.
TEST_F(ArithmeticTest, RoundIsDecimalHalfAwayFromZero) {
    expectCases(db(), {
                          {"ora_round(2.675, 2)", real(2.68)},
                          {"ora_round(1.005, 2)", real(1.01)},
                          {"ora_round(-2.5)", integer(-3)},
                          {"ora_round(2.5)", integer(3)},
                          {"ora_round(2.4)", integer(2)},
                          {"ora_round(1234.5678, -2)", integer(1200)},
                          {"ora_round(1250, -2)", integer(1300)},
                          {"ora_round(0.0005, 3)", real(0.001)},
                          {"ora_round(9.995, 2)", integer(10)},
                          {"ora_round(15, 1)", integer(15)},
                          {"ora_round(NULL, 1)", null},
                          {"ora_round(1.5, NULL)", null},
                      });
}

// Cutting goes toward zero: -2.7 gives -2, where a floor would give -3, and 1299 at -2 digits
// gives 1200, where rounding would give 1300.
TEST_F(ArithmeticTest, TruncCutsDigits) {
    expectCases(db(), {
                          {"ora_trunc(2.679, 2)", real(2.67)},
                          {"ora_trunc(-2.7)", integer(-2)},
                          {"ora_trunc(1299, -2)", integer(1200)},
                          {"ora_trunc(0.3, 0)", integer(0)},
                      });
}

// The remainder takes the sign of the dividend (-11 and 4 give -3), and a zero divisor returns the
// dividend instead of raising ORA-01476. In the second ora_ceil case SQLite's own operators add in
// binary and leave about 5.6e-17, which is above zero and so goes up to 1.
TEST_F(ArithmeticTest, NumericFunctions) {
    expectCases(db(), {
                          {"ora_abs(-3.5)", real(3.5)},
                          {"ora_mod(11, 4)", integer(3)},
                          {"ora_mod(-11, 4)", integer(-3)},
                          {"ora_mod(11, 0)", integer(11)},
                          {"ora_mod(5.5, 2)", real(1.5)},
                          {"ora_floor(-1.5)", integer(-2)},
                          {"ora_ceil(1.2)", integer(2)},
                          {"ora_ceil(0.1 + 0.2 - 0.3)", integer(1)},
                          {"ora_sign(-0.1)", integer(-1)},
                          {"ora_sign(0)", integer(0)},
                          {"ora_power(2, 10)", integer(1024)},
                          {"ora_power(2, -1)", real(0.5)},
                          {"ora_power(-8, 0.5)", null, "ORA-01428"},
                      });
}

// The precision is checked after rounding: 999.995 becomes 1000.00, which needs six digits where
// five are allowed, while 99.994 becomes 99.99 and fits in four. A precision with a NULL scale
// rounds to a whole number; with both NULL the value stays as it is.
TEST_F(ArithmeticTest, CastNumberRoundsAndChecksPrecision) {
    expectCases(db(), {
                          {"ora_cast_number(2.675, 5, 2)", real(2.68)},
                          {"ora_cast_number(12.5, 3, NULL)", integer(13)},
                          {"ora_cast_number(123.45, NULL, NULL)", real(123.45)},
                          {"ora_cast_number(999.995, 5, 2)", null, "ORA-01438"},
                          {"ora_cast_number(99.994, 4, 2)", real(99.99)},
                          {"ora_cast_number(NULL, 4, 2)", null},
                      });
}

// Numbers are brought to decimal form too, not only text: 0.1 + 0.2 arrives as the binary sum and
// leaves as 0.3.
TEST_F(ArithmeticTest, ImplicitNumberParsesText) {
    useDecimalComma();
    expectCases(db(), {
                          {"ora_implicit_number('12,50')", real(12.5)},
                          {"ora_implicit_number('42')", integer(42)},
                          {"ora_implicit_number(0.1 + 0.2)", real(0.3)},
                          {"ora_implicit_number('')", null},
                          {"ora_implicit_number('12a')", null, "ORA-01722: invalid number"},
                      });
}

TEST_F(ArithmeticTest, SumAndAverageAreDecimal) {
    // X has no declared type, so SQLite keeps each value as inserted. Group 3 holds only a NULL
    // and group 9 has no rows; both must give NULL, not 0.
    exec(db(), "CREATE TABLE T(G INTEGER, X)");
    exec(db(), "INSERT INTO T VALUES (1, 0.1), (1, 0.2), (1, NULL), (2, 5), (2, 2), (3, NULL)");
    expectCases(db(), {
                          {"ora_sum(X) FROM T WHERE G = 1", real(0.3)},
                          {"ora_avg(X) FROM T WHERE G = 2", real(3.5)},
                          {"ora_sum(X) FROM T WHERE G = 2", integer(7)},
                          {"ora_sum(X) FROM T WHERE G = 3", null},
                          {"ora_avg(X) FROM T WHERE G = 9", null},
                      });
}

// The frame holds at most two rows, so from the third row on a value must leave the sum as another
// enters: 0.1, 0.1 + 0.2, 0.2 + 0.3, 0.3 + 1.
TEST_F(ArithmeticTest, SumWorksAsWindowFunction) {
    exec(db(), "CREATE TABLE T(N INTEGER, X)");
    exec(db(), "INSERT INTO T VALUES (1, 0.1), (2, 0.2), (3, 0.3), (4, 1)");
    // The four sums are joined into one text so that a single value checks them all.
    const Outcome running = run(db(), "SELECT group_concat(S, '|') FROM (SELECT ora_sum(X) OVER "
                                      "(ORDER BY N ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) S "
                                      "FROM T ORDER BY N)");
    EXPECT_EQ(running.error, "");
    EXPECT_EQ(running.value, text("0.1|0.3|0.5|1.3"));
}

// One bad text fails the whole sum; it is not skipped the way a NULL is.
TEST_F(ArithmeticTest, SumRejectsTextThatIsNoNumber) {
    exec(db(), "CREATE TABLE T(X)");
    exec(db(), "INSERT INTO T VALUES ('1'), ('x')");
    expectCases(db(), {{"ora_sum(X) FROM T", null, "ORA-01722: invalid number"}});
}

} // namespace
} // namespace oracle::test
