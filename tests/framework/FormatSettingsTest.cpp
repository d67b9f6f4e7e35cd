// Number and date conversions with the library's format settings. Number cases run under the
// Brazilian settings (decimal ',', thousands '.') and under decimal '.' with thousands ','.
#include "FormatSettings.h"
#include "Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <optional>
#include <stdexcept>

namespace korva {
namespace {

// Builds a fresh value from the struct's default members instead of reading formatSettings(), so
// tests that pass it explicitly don't depend on whatever separator the library-wide settings hold
// at that moment.
FormatSettings brazil() {
    return FormatSettings{};
}

// Changes just the two number separators; the date and time fields keep their defaults. That is
// why date rows in the variant test expect identical text under both settings.
FormatSettings point() {
    FormatSettings s;
    s.decimalSeparator = '.';
    s.thousandSeparator = ',';
    return s;
}

// ---------------------------------------------------------------------------------------------
// FloatToStr

struct FloatToStrCase {
    // Becomes the suffix of the generated test name, so it has to be unique within its table and
    // made of letters and digits; GoogleTest refuses duplicate or malformed names.
    const char* name;
    double value;
    // Expected text under brazil(); the next field holds the text for the same value under
    // point().
    const char* brazil;
    const char* point;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as the struct. Without it, a failure would dump the row as raw bytes.
void PrintTo(const FloatToStrCase& c, std::ostream* os) {
    *os << c.name;
}

// Empty on purpose: it ties the row type to the suite so that GetParam() returns one row of the
// table instantiated below.
class FloatToStrTest : public ::testing::TestWithParam<FloatToStrCase> {};

TEST_P(FloatToStrTest, GeneralFormatWithFifteenDigits) {
    const auto& c = GetParam();
    EXPECT_EQ(floatToStr(c.value, brazil()), c.brazil);
    EXPECT_EQ(floatToStr(c.value, point()), c.point);
}

// The rows fix where fixed notation gives way to scientific. 999999999999999 has fifteen integer
// digits and stays fixed, while 1e15 has sixteen and becomes 1E15; at the small end 0.0001 stays
// fixed and 1e-5 does not. Digits past the fifteenth are rounded and trailing zeros dropped, so
// 0.1 + 0.2, held as 0.30000000000000004, prints as 0.3. The literal 9007199254740993.0 has no
// exact double and is stored as ...992, which rounds to 9.00719925474099E15. Negative zero loses
// its sign.
INSTANTIATE_TEST_SUITE_P(
    Values, FloatToStrTest,
    ::testing::Values(FloatToStrCase{"Fraction", 1234.5, "1234,5", "1234.5"},
                      FloatToStrCase{"UnderOne", 0.1, "0,1", "0.1"},
                      FloatToStrCase{"Integer", 100, "100", "100"},
                      FloatToStrCase{"Zero", 0, "0", "0"},
                      FloatToStrCase{"NegativeZero", -0.0, "0", "0"},
                      FloatToStrCase{"NegativeSmallFixed", -0.0001, "-0,0001", "-0.0001"},
                      FloatToStrCase{"SmallScientific", 1e-5, "1E-5", "1E-5"},
                      FloatToStrCase{"SmallScientificWithFraction", -1.5e-7, "-1,5E-7", "-1.5E-7"},
                      FloatToStrCase{"LargeScientific", 1e20, "1E20", "1E20"},
                      FloatToStrCase{"SixteenIntegerDigitsScientific", 1e15, "1E15", "1E15"},
                      FloatToStrCase{"FifteenIntegerDigitsFixed", 123456789012345.0,
                                     "123456789012345", "123456789012345"},
                      FloatToStrCase{"NegativeInteger", -987654321.0, "-987654321", "-987654321"},
                      FloatToStrCase{"LargestFixedInteger", -999999999999999.0, "-999999999999999",
                                     "-999999999999999"},
                      FloatToStrCase{"IntegerPastFifteenDigitsRounded", 9007199254740993.0,
                                     "9,00719925474099E15", "9.00719925474099E15"},
                      FloatToStrCase{"FifteenSignificantDigits", 1.0 / 3.0, "0,333333333333333",
                                     "0.333333333333333"},
                      FloatToStrCase{"BinaryNoiseHidden", 0.1 + 0.2, "0,3", "0.3"},
                      FloatToStrCase{"RoundsUpAtFifteenthDigit", 2.9999999999999996, "3", "3"},
                      FloatToStrCase{"NegativeFraction", -1234.5678, "-1234,5678", "-1234.5678"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// FormatFloat

struct FormatFloatCase {
    const char* name;
    // Up to three sections split by semicolons: positive, negative, zero. The separators in it are
    // symbolic: ',' asks for grouping and '.' marks the decimal point whatever the settings say,
    // and the settings decide which characters are printed.
    const char* picture;
    double value;
    const char* brazil;
    const char* point;
};
void PrintTo(const FormatFloatCase& c, std::ostream* os) {
    *os << c.name;
}

class FormatFloatTest : public ::testing::TestWithParam<FormatFloatCase> {};

TEST_P(FormatFloatTest, Picture) {
    const auto& c = GetParam();
    // Both expectations use the same picture, so a difference between the two results can come
    // from the settings alone. The picture is streamed to make a failing row readable.
    EXPECT_EQ(formatFloat(c.picture, c.value, brazil()), c.brazil) << c.picture;
    EXPECT_EQ(formatFloat(c.picture, c.value, point()), c.point) << c.picture;
}

// The doubles nearest 2.675 and 1.005 lie slightly below those values, so rounding the binary
// value would give 2.67 and 1.00; rounding the shortest decimal text gives 2.68 and 1.01. The
// section is settled after rounding: 0.001 under 0.00 becomes zero and takes the zero section, and
// -0.001 drops its sign. A negative section supplies its own marks, so -5 gives (5.00) without a
// minus. With two integer placeholders, 1234.5 scales to 12.345 and prints 12.3E+2. A semicolon
// inside quotes is text, not a section break.
INSTANTIATE_TEST_SUITE_P(
    Pictures, FormatFloatTest,
    ::testing::Values(
        // The Roadnet weight pattern: thousands grouping and three decimals.
        FormatFloatCase{"GroupedThreeDecimals", ",0.000", 1234.5, "1.234,500", "1,234.500"},
        FormatFloatCase{"GroupedZero", ",0.000", 0, "0,000", "0.000"},
        FormatFloatCase{"GroupedUnderOne", ",0.000", 0.75, "0,750", "0.750"},
        FormatFloatCase{"GroupedMillions", ",0.000", 1234567.891, "1.234.567,891", "1,234,567.891"},
        FormatFloatCase{"GroupedNegative", "#,##0.00", -1234.5, "-1.234,50", "-1,234.50"},
        FormatFloatCase{"GroupedBelowThousand", "#,##0", 999, "999", "999"},
        // Rounding is decimal, half away from zero, on the shortest decimal form.
        FormatFloatCase{"RoundsShortestFormUp", "0.00", 2.675, "2,68", "2.68"},
        FormatFloatCase{"RoundsShortestFormUpAgain", "0.00", 1.005, "1,01", "1.01"},
        FormatFloatCase{"RoundsNegativeAwayFromZero", "0.00", -2.675, "-2,68", "-2.68"},
        FormatFloatCase{"RoundsHalfToInteger", "0", 2.5, "3", "3"},
        FormatFloatCase{"RoundsCarryIntoNewDigit", "0.00", 999.999, "1000,00", "1000.00"},
        FormatFloatCase{"NegativeRoundingToZeroHasNoSign", "0.00", -0.001, "0,00", "0.00"},
        // The fixed-width weight pattern: nine integer and six decimal places.
        FormatFloatCase{"FixedWidthWeight", "000000000.000000", 12.5, "000000012,500000",
                        "000000012.500000"},
        FormatFloatCase{"FixedWidthOverflowsLeft", "000000000.000000", 1234567890.5,
                        "1234567890,500000", "1234567890.500000"},
        FormatFloatCase{"LeadingZeros", "00", 5, "05", "05"},
        FormatFloatCase{"MoreDigitsThanPlaceholders", "0", 12345, "12345", "12345"},
        // Optional digits.
        FormatFloatCase{"OptionalDecimalsDropped", "0.##", 1, "1", "1"},
        FormatFloatCase{"OptionalDecimalsKept", "0.0#", 1.555, "1,56", "1.56"},
        FormatFloatCase{"OptionalDecimalTrimmed", "0.0#", 1.5, "1,5", "1.5"},
        FormatFloatCase{"NoIntegerZero", "#.##", 0.5, ",5", ".5"},
        FormatFloatCase{"ZeroWithOnlyOptionalDigits", "#.##", 0, "", ""},
        FormatFloatCase{"NoIntegerPlaceholder", ".00", 12.345, "12,35", "12.35"},
        // Scientific notation.
        FormatFloatCase{"ScientificPositiveExponent", "0.00E+00", 1234.5, "1,23E+03", "1.23E+03"},
        FormatFloatCase{"ScientificNegativeExponent", "0.00E+00", 0.00012345, "1,23E-04",
                        "1.23E-04"},
        FormatFloatCase{"ScientificSignOnlyWhenNegative", "0.0e-0", 1234.5, "1,2e3", "1.2e3"},
        FormatFloatCase{"ScientificTwoIntegerDigits", "00.0E+0", 1234.5, "12,3E+2", "12.3E+2"},
        FormatFloatCase{"ScientificZero", "0.00E+00", 0, "0,00E+00", "0.00E+00"},
        // Sections and literals.
        FormatFloatCase{"NegativeSection", "0.00;(0.00)", -5, "(5,00)", "(5.00)"},
        FormatFloatCase{"PositiveWithNegativeSection", "0.00;(0.00)", 5, "5,00", "5.00"},
        FormatFloatCase{"ZeroSection", "0.00;(0.00);'zero'", 0, "zero", "zero"},
        FormatFloatCase{"RoundedToZeroTakesZeroSection", "0.00;(0.00);zero", 0.001, "zero", "zero"},
        FormatFloatCase{"EmptyNegativeSectionUsesFirst", "0.0;;z", -1.25, "-1,3", "-1.3"},
        FormatFloatCase{"QuotedPrefix", "'R$ '0.00", 5, "R$ 5,00", "R$ 5.00"},
        FormatFloatCase{"DoubleQuotedSuffix", "0.0 \"kg;\"", 5, "5,0 kg;", "5.0 kg;"},
        FormatFloatCase{"PlainLiteral", "0 un", 3, "3 un", "3 un"},
        FormatFloatCase{"EmptyPictureIsGeneralFormat", "", 1234.5, "1234,5", "1234.5"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// StrToFloat

struct StrToFloatCase {
    const char* name;
    const char* text;
    // An empty optional means the text must be rejected under these settings, not read as zero.
    std::optional<double> brazil;
    std::optional<double> point;
};
void PrintTo(const StrToFloatCase& c, std::ostream* os) {
    *os << c.name;
}

class StrToFloatTest : public ::testing::TestWithParam<StrToFloatCase> {};

TEST_P(StrToFloatTest, ParsesWithTheDecimalSeparator) {
    const auto& c = GetParam();
    // Compares optionals, so one assertion covers both the accept-or-reject outcome and the exact
    // value. The quotes around the streamed text make blank and empty inputs visible in a failure.
    EXPECT_EQ(tryStrToFloat(c.text, brazil()), c.brazil) << '"' << c.text << '"';
    EXPECT_EQ(tryStrToFloat(c.text, point()), c.point) << '"' << c.text << '"';
}

// The wrong separator makes parsing fail instead of being skipped: "12.5" under brazil() is
// rejected, not read as 125, even though '.' is its thousands separator. Outer blanks are ignored
// but inner ones are not, and the text must be used up, so "12a" and "1E" fail. A separator needs
// a digit on at least one side. 1E999 exceeds the range of a double and yields no value rather
// than infinity.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToFloatTest,
    ::testing::Values(StrToFloatCase{"Comma", "12,5", 12.5, std::nullopt},
                      StrToFloatCase{"Point", "12.5", std::nullopt, 12.5},
                      StrToFloatCase{"Integer", "42", 42.0, 42.0},
                      StrToFloatCase{"BlanksAround", "  -7  ", -7.0, -7.0},
                      StrToFloatCase{"PlusSign", "+3", 3.0, 3.0},
                      StrToFloatCase{"Exponent", "-1E3", -1000.0, -1000.0},
                      StrToFloatCase{"ExponentWithSign", "25e-1", 2.5, 2.5},
                      StrToFloatCase{"NoIntegerDigits", ",5", 0.5, std::nullopt},
                      StrToFloatCase{"NoDecimalDigits", "5.", std::nullopt, 5.0},
                      StrToFloatCase{"ThousandsNotAccepted", "1.234,5", std::nullopt, std::nullopt},
                      StrToFloatCase{"Empty", "", std::nullopt, std::nullopt},
                      StrToFloatCase{"Blank", "   ", std::nullopt, std::nullopt},
                      StrToFloatCase{"SeparatorOnly", ",", std::nullopt, std::nullopt},
                      StrToFloatCase{"Letters", "12a", std::nullopt, std::nullopt},
                      StrToFloatCase{"ExponentWithoutDigits", "1E", std::nullopt, std::nullopt},
                      StrToFloatCase{"InnerBlank", "1 2", std::nullopt, std::nullopt},
                      StrToFloatCase{"OutOfRange", "1E999", std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StrToFloat, FailureNamesTheText) {
    try {
        strToFloat("12.5", brazil());
        // Reached when nothing was thrown; without it the test would pass silently in that case.
        FAIL() << "no exception";
    } catch (const Error& e) {
        // The whole message is compared, including the quoted input and the accented letters, so
        // the encoding of this source must match that of the library's message.
        EXPECT_STREQ(e.what(), "'12.5' não é um número válido");
    }
}

TEST(StrToFloat, RoundTripsFloatToStr) {
    // The values need at most fifteen significant digits, which is what makes exact equality
    // possible. 1.0 / 3.0 would not survive, since 0.333333333333333 parses to a different double.
    // 1e-5 and 1e20 also send scientific text back through the parser.
    for (double value : {1234.5, -0.0001, 1e-5, 1e20, 0.1, 123456789012345.0}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(strToFloat(floatToStr(value, brazil()), brazil()), value);
        EXPECT_EQ(strToFloat(floatToStr(value, point()), point()), value);
    }
}

// ---------------------------------------------------------------------------------------------
// The library-wide settings

TEST(FormatSettingsGlobal, BrazilianDefaults) {
    // A reference to state shared across the library. The calls without a settings argument depend
    // on it, so a test that changes it has to put it back.
    const FormatSettings& s = formatSettings();
    EXPECT_EQ(s.decimalSeparator, ',');
    EXPECT_EQ(s.thousandSeparator, '.');
    EXPECT_EQ(s.shortDateFormat, "dd/mm/yyyy");
    EXPECT_EQ(s.longTimeFormat, "hh:nn:ss");
    EXPECT_EQ(floatToStr(1234.5), "1234,5");
}

TEST(FormatSettingsGlobal, GuardRestoresSeparatorOnEveryPath) {
    {
        // The guard changes the shared settings for its scope, which the overloads without a
        // settings argument then pick up.
        DecimalSeparatorGuard guard('.');
        EXPECT_EQ(formatSettings().decimalSeparator, '.');
        EXPECT_EQ(strToFloat("0.5"), 0.5);
        {
            // Nested guards must unwind in reverse order, each putting back what it found on
            // entry.
            DecimalSeparatorGuard inner(',');
            EXPECT_EQ(floatToStr(0.5), "0,5");
        }
        // The inner guard restores '.', the value it replaced, and not the Brazilian default;
        // resetting to ',' would fail here.
        EXPECT_EQ(floatToStr(0.5), "0.5");
    }
    EXPECT_EQ(formatSettings().decimalSeparator, ',');

    // With '.' active, "0,5" is not a number and strToFloat throws. Unwinding destroys the guard
    // before the macro catches the exception, so the check that follows sees ',' again.
    EXPECT_THROW(
        {
            DecimalSeparatorGuard guard('.');
            strToFloat("0,5");
        },
        Error);
    EXPECT_EQ(formatSettings().decimalSeparator, ',');
}

// ---------------------------------------------------------------------------------------------
// Dates

const DateTime kEvening = DateTime::fromCivil({2026, 12, 13, 23, 45, 10, 7});
// Single-digit fields expose padding: dd/mm gives 03/02 where d/m gives 3/2. Day and month differ,
// so a swap would show.
const DateTime kMorning = DateTime::fromCivil({2026, 2, 3, 8, 5, 9});

struct FormatDateTimeCase {
    const char* name;
    const char* picture;
    DateTime value;
    // One expected text is enough because this suite runs under brazil() alone.
    const char* expected;
};
void PrintTo(const FormatDateTimeCase& c, std::ostream* os) {
    *os << c.name;
}

class FormatDateTimeTest : public ::testing::TestWithParam<FormatDateTimeCase> {};

TEST_P(FormatDateTimeTest, Picture) {
    const auto& c = GetParam();
    EXPECT_EQ(formatDateTime(c.picture, c.value, brazil()), c.expected) << c.picture;
}

// The letters mm depend on context: after an hour they mean minutes, so hh:mm gives 08:05, while
// in dd/mm/yyyy they mean the month; nn means minutes in either place. Letter case is ignored, and
// ddddd expands to the short date format. The c specifier leaves out the time at exact midnight.
// The 1899 row checks that a moment before the epoch still shows its time counted forward from
// midnight, 06:00.
INSTANTIATE_TEST_SUITE_P(
    Pictures, FormatDateTimeTest,
    ::testing::Values(
        FormatDateTimeCase{"ShortDate", "dd/mm/yyyy", kMorning, "03/02/2026"},
        FormatDateTimeCase{"UnpaddedDayMonthTwoDigitYear", "d/m/yy", kMorning, "3/2/26"},
        FormatDateTimeCase{"LongTime", "hh:nn:ss", kEvening, "23:45:10"},
        FormatDateTimeCase{"UnpaddedTime", "h:n:s", kMorning, "8:5:9"},
        FormatDateTimeCase{"MinutesAfterHour", "hh:mm", kMorning, "08:05"},
        FormatDateTimeCase{"Milliseconds", "ss.zzz", kEvening, "10.007"},
        FormatDateTimeCase{"QuotedLiterals", "yyyy'-'mm'-'dd\"T\"hh", kEvening, "2026-12-13T23"},
        FormatDateTimeCase{"StampWithoutSeparators", "ddmmyyyy_hhnnss", kEvening,
                           "13122026_234510"},
        FormatDateTimeCase{"UpperCaseLetters", "DD/MM/YYYY", kMorning, "03/02/2026"},
        FormatDateTimeCase{"MonthNames", "mmm mmmm", kEvening, "dez dezembro"},
        FormatDateTimeCase{"DayNames", "ddd dddd", kEvening, "dom domingo"},
        FormatDateTimeCase{"ShortDateSpecifier", "ddddd", kEvening, "13/12/2026"},
        FormatDateTimeCase{"DateAndTimeSpecifier", "c", kEvening, "13/12/2026 23:45:10"},
        FormatDateTimeCase{"DateOnlyAtMidnight", "c", DateTime::fromDate(2026, 12, 13),
                           "13/12/2026"},
        FormatDateTimeCase{"BeforeTheEpoch", "dd/mm/yyyy hh:nn",
                           DateTime::fromCivil({1899, 12, 29, 6, 0, 0}), "29/12/1899 06:00"}),
    [](const auto& info) { return std::string(info.param.name); });

// In a picture '/' and ':' stand for the configured separators and are not literal text. The short
// date format goes through the same substitution, so yyyy/mm/dd with '-' gives 2026-02-03. The
// long time format keeps its default hh:nn:ss and prints 08.05.09.
TEST(FormatDateTime, SeparatorsComeFromTheSettings) {
    FormatSettings s;
    s.dateSeparator = '-';
    s.timeSeparator = '.';
    s.shortDateFormat = "yyyy/mm/dd";
    EXPECT_EQ(formatDateTime("dd/mm/yyyy hh:nn", kMorning, s), "03-02-2026 08.05");
    EXPECT_EQ(dateToStr(kMorning, s), "2026-02-03");
    EXPECT_EQ(dateTimeToStr(kMorning, s), "2026-02-03 08.05.09");
}

// The form every date is bound in: four-digit year, zero-padded fields, rounded to the second.
TEST(DateTimeIso, DatabaseFormOfDates) {
    // Fields left out of a row are zero, hence the midnight results. The last two rows sit on
    // either side of the rounding point: 499 ms is dropped, while 500 ms after 23:59:59 on 31
    // December carries through seconds, minutes, hours, day and month into 2027.
    const struct {
        CivilDateTime civil;
        const char* iso;
    } cases[] = {
        {{2026, 12, 15, 9, 5, 7}, "2026-12-15 09:05:07"},
        {{1899, 12, 30}, "1899-12-30 00:00:00"},
        {{1, 1, 1}, "0001-01-01 00:00:00"},
        {{9999, 12, 31, 23, 59, 59}, "9999-12-31 23:59:59"},
        {{2024, 2, 29, 12, 0, 0, 499}, "2024-02-29 12:00:00"},
        {{2026, 12, 31, 23, 59, 59, 500}, "2027-01-01 00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateTime::fromCivil(c.civil).iso(), c.iso) << c.iso;
    for (const auto& c : cases) {
        // Rows with milliseconds are skipped because their text no longer holds the full original
        // value; the others must parse and print back unchanged.
        if (c.civil.millisecond == 0) {
            EXPECT_EQ(DateTime::fromIso(c.iso)->iso(), c.iso);
        }
    }
}

TEST(DateToStr, ShortDateAndTimeOnlyWhenNotMidnight) {
    EXPECT_EQ(dateToStr(kEvening), "13/12/2026");
    EXPECT_EQ(dateTimeToStr(kEvening), "13/12/2026 23:45:10");
    EXPECT_EQ(dateTimeToStr(DateTime::fromDate(2026, 12, 13)), "13/12/2026");
    // One second past midnight is enough to bring the time back, so the omission applies to exact
    // midnight and not to the whole first hour or minute.
    EXPECT_EQ(dateTimeToStr(DateTime::fromCivil({2026, 12, 13, 0, 0, 1})), "13/12/2026 00:00:01");
}

// Uses local time, so the expected year follows the machine's time zone around New Year.
int currentYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900, so 126 stands for 2026.
    return local.tm_year + 1900;
}

struct StrToDateCase {
    const char* name;
    const char* text;
    // Empty means the text must be refused; a refused date is not replaced by a nearby valid one.
    std::optional<DateTime> expected;
};
void PrintTo(const StrToDateCase& c, std::ostream* os) {
    *os << c.name;
}

class StrToDateTest : public ::testing::TestWithParam<StrToDateCase> {};

TEST_P(StrToDateTest, ShortDateFormat) {
    const auto& c = GetParam();
    EXPECT_EQ(tryStrToDate(c.text, brazil()), c.expected) << '"' << c.text << '"';
}

// Impossible dates are rejected rather than rolled over: 29/02/2025 does not become 1 March. The
// separator must be the configured one, month names are not read, and leftover text such as a time
// or a fourth part fails the parse. A year may be left out, in which case the current one is
// filled in; that row calls currentYear() because a fixed year would go stale.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToDateTest,
    ::testing::Values(StrToDateCase{"Full", "13/12/2026", DateTime::fromDate(2026, 12, 13)},
                      StrToDateCase{"OneDigitDayAndMonth", "3/2/2026",
                                    DateTime::fromDate(2026, 2, 3)},
                      StrToDateCase{"BlanksAround", " 03/02/2026 ", DateTime::fromDate(2026, 2, 3)},
                      StrToDateCase{"LeapDay", "29/02/2024", DateTime::fromDate(2024, 2, 29)},
                      StrToDateCase{"NoLeapDay", "29/02/2025", std::nullopt},
                      StrToDateCase{"DayOutOfMonth", "31/04/2026", std::nullopt},
                      StrToDateCase{"MonthThirteen", "13/13/2026", std::nullopt},
                      StrToDateCase{"DayZero", "00/01/2026", std::nullopt},
                      StrToDateCase{"OtherSeparator", "13-12-2026", std::nullopt},
                      StrToDateCase{"TrailingTime", "13/12/2026 10:00", std::nullopt},
                      StrToDateCase{"FourParts", "1/2/3/4", std::nullopt},
                      StrToDateCase{"Letters", "13/dez/2026", std::nullopt},
                      StrToDateCase{"Empty", "", std::nullopt},
                      StrToDateCase{"FiveDigitYear", "13/12/20260", std::nullopt},
                      StrToDateCase{"WithoutYearTakesCurrent", "13/12",
                                    DateTime::fromDate(currentYear(), 12, 13)}),
    [](const auto& info) { return std::string(info.param.name); });

// The century depends on the day the test runs, so no fixed year is expected. The two checks
// together pin it down: in 2026 the text must mean 2026, as 1926 is 100 years away; in 2080 it
// would have to mean 2126, 46 years ahead, since 2026 is 54 years back.
TEST(StrToDate, TwoDigitYearWithinFiftyYears) {
    const DateTime value = strToDate("01/01/26");
    const int year = value.civil().year;
    EXPECT_EQ(year % 100, 26);
    EXPECT_LE(std::abs(year - currentYear()), 50);
}

// The format decides which part is the year. Read as yyyy/mm/dd, "13/12/2026" would put 2026 in
// the day position, so it is refused instead of being reinterpreted in another order.
TEST(StrToDate, OrderFollowsTheShortDateFormat) {
    FormatSettings s;
    s.shortDateFormat = "yyyy/mm/dd";
    EXPECT_EQ(tryStrToDate("2026/12/13", s), DateTime::fromDate(2026, 12, 13));
    EXPECT_EQ(tryStrToDate("13/12/2026", s), std::nullopt);
}

TEST(StrToDate, FailureNamesTheText) {
    try {
        strToDate("31/02/2026");
        FAIL() << "no exception";
    } catch (const Error& e) {
        // 31/02 has a valid shape but names no real day, so this also shows that calendar errors
        // give the same kind of message, quoting the input as typed.
        EXPECT_STREQ(e.what(), "'31/02/2026' não é uma data válida");
    }
}

// ---------------------------------------------------------------------------------------------
// VarToStr

TEST(VariantToStr, EachTypeWithTheSettings) {
    struct Case {
        const char* name;
        Variant value;
        const char* brazil;
        const char* point;
    };
    // Null becomes empty text and booleans print as True whatever the settings. Integers get no
    // thousands separator, and 9000000000 is there because it does not fit in 32 bits. The double
    // is the one row whose two columns differ. Dates follow the same rule as dateTimeToStr: the
    // time appears unless it is midnight.
    const Case cases[] = {
        {"Null", Variant(), "", ""},
        {"True", Variant(true), "True", "True"},
        {"Int32", Variant(-42), "-42", "-42"},
        {"Int64", Variant(std::int64_t{9000000000}), "9000000000", "9000000000"},
        {"Double", Variant(12.5), "12,5", "12.5"},
        {"Text", Variant("Ação"), "Ação", "Ação"},
        {"DateAtMidnight", Variant(DateTime::fromDate(2026, 12, 13)), "13/12/2026", "13/12/2026"},
        {"DateWithTime", Variant(kEvening), "13/12/2026 23:45:10", "13/12/2026 23:45:10"},
    };
    for (const Case& c : cases) {
        // These rows share one test, so the trace is what names the failing row.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(variantToStr(c.value, brazil()), c.brazil);
        EXPECT_EQ(variantToStr(c.value, point()), c.point);
    }
}

} // namespace
} // namespace korva
