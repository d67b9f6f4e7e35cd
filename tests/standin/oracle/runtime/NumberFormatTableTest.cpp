// TO_CHAR with the plain models the export writes ('FM9999999999999D00' ...) and ROUND over a
// large table of values: each result against the decimal rounding of the value's own digits
// (half away from zero), and TO_CHAR's short path against the general one (the same model
// without FM, or with '$', which the short path does not take).
#include "RuntimeTesting.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <memory>
#include <random>

namespace oracle::test {
namespace {

// A number as plain decimal text ("-123.4565", "0.005", "120") rounded half away from zero to
// decimals places: the integer digits without leading zeros and exactly decimals fraction digits.
struct RoundedText {
    // Stays true when all digits round away: "-0.001" at two decimals is negative and zero at
    // once. Code that writes a sign therefore has to ask isZero() too.
    bool negative = false;
    // Empty, not "0", for a number below one, so its size is the count of integer positions a
    // model needs.
    std::string integer;
    std::string fraction;
    bool isZero() const {
        // An empty string has no digit other than '0', so a missing integer or fraction part
        // counts as zero without a separate test.
        return integer.find_first_not_of('0') == std::string::npos &&
               fraction.find_first_not_of('0') == std::string::npos;
    }
};

// Works on characters alone, so no binary rounding can enter the expected results. Needs decimals
// of zero or more and text without an exponent. Example: "-999.995" at two decimals keeps "99999",
// the dropped '5' carries through all the nines to "100000", and the split gives "1000" and "00".
RoundedText roundText(const std::string& text, int decimals) {
    RoundedText r;
    std::string digits = text;
    if (!digits.empty() && digits[0] == '-') {
        r.negative = true;
        digits.erase(0, 1);
    }
    // Without a point this is npos, and the substr below then takes the whole text as the integer
    // part.
    const std::size_t point = digits.find('.');
    std::string integer = digits.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
    // Pads to one digit beyond the kept ones, so the digit that decides the rounding exists even
    // for "120". A longer fraction keeps its length.
    fraction.resize(std::max<std::size_t>(fraction.size(), static_cast<std::size_t>(decimals) + 1),
                    '0');
    // The first dropped digit is enough to decide, since later digits cannot change which side of
    // the half the number is on. With the sign already removed, rounding up here means away from
    // zero.
    const bool up = fraction[static_cast<std::size_t>(decimals)] >= '5';
    // Both parts are joined so that a carry can cross the decimal point: "9.995" becomes "999" and
    // then "1000".
    std::string kept = integer + fraction.substr(0, static_cast<std::size_t>(decimals));
    if (up) {
        std::size_t i = kept.size();
        // Turns trailing nines into zeros and stops behind the digit that takes the carry.
        // Reaching 0 means there is no such digit, and a new leading '1' is needed.
        while (i > 0 && kept[i - 1] == '9')
            kept[--i] = '0';
        if (i == 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[i - 1];
    }
    // Counted from the end, because the carry may have put one more digit in front.
    r.integer = kept.substr(0, kept.size() - static_cast<std::size_t>(decimals));
    r.fraction = kept.substr(kept.size() - static_cast<std::size_t>(decimals));
    // For digits that are all zeros the search gives npos, and min turns that into the full
    // length, so "0" becomes empty.
    r.integer.erase(0, std::min(r.integer.find_first_not_of('0'), r.integer.size()));
    return r;
}

// A plain model: FM, integerDigits '9's, the decimal character, then the fraction's '0's and '9's.
struct PlainModel {
    const char* text;
    const char* general; // the same numbers through the general path (see generalText)
    bool currency;       // general is the model with '$' (else without FM)
    // Must equal the number of '9's before the decimal character in text: the overflow check uses
    // this value and does not count them itself.
    int integerDigits;
    // Its length is the number of decimals to round to, and its trailing '9's mark the places
    // whose zeros are dropped.
    std::string fraction;
};

// The first two entries must stay the models with two and three decimals, since a later test takes
// them by index. The models with '9' in the fraction use '$' for the general path: leaving out FM
// would also keep their trailing zeros, and the two results would differ.
const PlainModel kModels[] = {
    {"FM9999999999999D00", "9999999999999D00", false, 13, "00"},
    {"FM9999999999999D000", "9999999999999D000", false, 13, "000"},
    {"FM999D99", "FM$999D99", true, 3, "99"},
    {"FM9999D099", "FM$9999D099", true, 4, "099"},
    {"FM99999", "99999", false, 5, ""},
    {"FM99999.0", "99999.0", false, 5, "0"},
};

// What TO_CHAR(value, model) must give, from the value's digits.
std::string expectedText(const std::string& value, const PlainModel& model, char decimalChar) {
    // Rounding comes before the width check because it can add a digit: 999.995 has three integer
    // digits, but under FM999D99 it rounds to 1000.00 and no longer fits.
    const RoundedText r = roundText(value, static_cast<int>(model.fraction.size()));
    // The run of '#' covers the integer positions, the decimal character if there is one, the
    // fraction and one place for the sign. FM999D99 gives 3 + 1 + 2 + 1 = 7.
    if (static_cast<int>(r.integer.size()) > model.integerDigits)
        return std::string(static_cast<std::size_t>(model.integerDigits) +
                               (model.fraction.empty() ? 0 : 1) + model.fraction.size() + 1,
                           '#');
    std::string fraction = r.fraction;
    // Goes back through model and digits in step, dropping a zero only where the model has '9'.
    // With "099", the digits "500" become "5", while "000" stops at "0" because that place is a
    // '0'.
    for (std::size_t k = model.fraction.size(); k-- > 0 && model.fraction[k] == '9';) {
        if (fraction.empty() || fraction.back() != '0')
            break;
        fraction.pop_back();
    }
    // A negative value that rounds to zero gets no minus: -0.0049999 at two decimals is ".00".
    std::string result = r.negative && !r.isZero() ? "-" : "";
    // The zero before the decimal character is left out when the model has a fraction, so 0.5
    // gives ".50" under D00. A model without one writes "0", as the text would otherwise be empty.
    result += r.integer.empty() && model.fraction.empty() ? "0" : r.integer;
    // D takes the session's character, while a '.' in the model stays a point even in a comma
    // session. The first of the two found in the model decides.
    if (!model.fraction.empty())
        result +=
            model.text[std::string(model.text).find_first_of("D.")] == 'D' ? decimalChar : '.';
    return result + fraction;
}

// What ROUND(value, decimals) must give: an INTEGER when integral, else the nearest double.
SqlValue expectedRound(const std::string& value, int decimals) {
    const RoundedText r = roundText(value, decimals);
    // Also true for an empty fraction, so rounding to zero decimals gives an integer in all cases.
    // Integer arithmetic leaves no negative zero: "-0.5" at zero decimals gives -1, but
    // "-0.0049999" gives plain 0.
    if (r.fraction.find_first_not_of('0') == std::string::npos) {
        const std::int64_t integer = r.integer.empty() ? 0 : std::stoll(r.integer);
        return r.negative ? -integer : integer;
    }
    const std::string text =
        (r.negative ? "-" : "") + (r.integer.empty() ? "0" : r.integer) + "." + r.fraction;
    // Parsing the rounded text gives the double nearest to it, which the result must equal
    // exactly. Scaling and dividing here could be off in the last bit.
    return std::strtod(text.c_str(), nullptr);
}

// Plain decimal text of up to 15 significant digits: integers, tiny and huge values, many
// digits, and values that end in 5 (halfway for the rounding).
std::vector<std::string> values() {
    std::vector<std::string> result = {"0",
                                       "1",
                                       "-1",
                                       "0.5",
                                       "-0.5",
                                       "0.005",
                                       "-0.005",
                                       "0.0049",
                                       "-0.0049999",
                                       "0.995",
                                       "-0.995",
                                       "2.675",
                                       "1.005",
                                       "1.0005",
                                       "0.125",
                                       "0.0000001",
                                       "0.00000015",
                                       "9.995",
                                       "99.995",
                                       "999.995",
                                       "999.994",
                                       "9999.9995",
                                       "99999.5",
                                       "99999.49",
                                       "12000",
                                       "1234.5",
                                       "-1234567.891",
                                       "9999999999999.99",
                                       "999999999999.995",
                                       "-9999999999999.5",
                                       "123456789012.345",
                                       "99999999999999.9",
                                       "100000000000000",
                                       "123456789012345",
                                       "999999999999999"};
    // A fixed seed, with the draws reduced by % and not by a library distribution, gives the same
    // values on each run, so a reported failure can be repeated.
    std::mt19937_64 random(20261215);
    for (int i = 0; i < 20000; ++i) {
        const int count = 1 + static_cast<int>(random() % 15);
        std::string digits;
        for (int k = 0; k < count; ++k)
            digits.push_back(static_cast<char>('0' + random() % 10));
        // A leading zero would leave fewer significant digits than count. The step after it can
        // replace this digit when count is 1, but only with '5'.
        digits[0] = static_cast<char>('1' + random() % 9);
        if (random() % 3 == 0)
            digits.back() = '5';
        // The decimal point anywhere from 8 places before the first digit to 15 after it.
        const int point = static_cast<int>(random() % 24) - 8;
        std::string text;
        // Zeros fill the places between the point and the first digit: point -2 with digits "45"
        // gives "0.0045".
        if (point <= 0) {
            text = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
        } else if (point >= count) {
            // The point lies at or after the last digit, so the text is an integer filled with
            // zeros: point 5 with "45" gives "45000".
            text = digits + std::string(static_cast<std::size_t>(point - count), '0');
        } else {
            text = digits.substr(0, static_cast<std::size_t>(point)) + "." +
                   digits.substr(static_cast<std::size_t>(point));
        }
        // Only zeros after a point may go; without this test "45000" would be cut to "45". "12.00"
        // loses its point as well and becomes the integer "12". The nonzero first digit stops the
        // loop.
        if (text.find('.') != std::string::npos) {
            while (text.back() == '0')
                text.pop_back();
            if (text.back() == '.')
                text.pop_back();
        }
        result.push_back(random() % 2 ? "-" + text : text);
    }
    return result;
}

// The parameter is the session's decimal character, so the tests run once with a point and once
// with a comma. SetUp refills NUMBERS for each run, and the tests read it through eachRow, keeping
// the original text beside the number so that expected results come from the digits and not from
// the double.
class NumberTableTest : public RuntimeTest, public ::testing::WithParamInterface<char> {
protected:
    void SetUp() override {
        if (GetParam() == ',')
            useDecimalComma();
        exec(db(), "CREATE TABLE NUMBERS (ID INTEGER PRIMARY KEY, TEXT_VALUE TEXT, VALUE NUMBER)");
        sqlite3_stmt* raw = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db(), "INSERT INTO NUMBERS (TEXT_VALUE, VALUE) VALUES (?, ?)",
                                     -1, &raw, nullptr),
                  SQLITE_OK);
        // Owns the statement from here on, so the early return of a failed assertion below still
        // finalizes it.
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> insert(raw, sqlite3_finalize);
        for (const std::string& value : values()) {
            // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on the
            // string's lifetime.
            sqlite3_bind_text(raw, 1, value.c_str(), -1, SQLITE_TRANSIENT);
            // Integral text is stored as an INTEGER, the rest as a REAL (NUMBER affinity).
            sqlite3_bind_text(raw, 2, value.c_str(), -1, SQLITE_TRANSIENT);
            ASSERT_EQ(sqlite3_step(raw), SQLITE_DONE);
            // A statement that has been stepped must be reset before new values can be bound to
            // it.
            sqlite3_reset(raw);
        }
    }

    // Runs sql over every row and hands each row's text value and first result column to check.
    template <typename Check> void eachRow(const std::string& sql, Check check) {
        // The query must give non-null text in its first column, as that is turned into a string
        // unchecked. An assertion that fails in here leaves only this function, and the calling
        // test goes on.
        sqlite3_stmt* raw = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db(), sql.c_str(), -1, &raw, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db());
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
        int rows = 0;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            ++rows;
            // check gets the live statement, on the current row, to read further columns. It must
            // not step or reset it, because the loop does the stepping.
            check(std::string(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0))), raw);
        }
        // An error raised by a function under test also ends the loop, and only the last code
        // tells that apart from the normal end.
        ASSERT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db());
        // Keeps a check from passing on few or no rows. Tables read through here need more than
        // 20000: NUMBERS has 20035 and SHORT has 3 * 7020 = 21060.
        EXPECT_GT(rows, 20000);
    }

    static std::string column(sqlite3_stmt* statement, int i) {
        const auto* text = sqlite3_column_text(statement, i);
        // NULL gets a visible text of its own, since building a string from a null pointer is
        // undefined and an empty string would hide the difference.
        return text ? reinterpret_cast<const char*>(text) : "(NULL)";
    }
};

TEST_P(NumberTableTest, PlainModelsWriteTheRoundedDigitsAsTheGeneralPathDoes) {
    const char decimalChar = GetParam();
    for (const PlainModel& model : kModels) {
        SCOPED_TRACE(model.text);
        const std::string general = std::string("ora_to_char(VALUE, '") + model.general + "')";
        // Both paths are computed in the same row and brought to one form. Padding stands only at
        // the left, so ltrim removes it, while replace finds the '$' wherever it stands, also
        // behind a minus sign.
        const std::string sql =
            std::string("SELECT TEXT_VALUE, ora_to_char(VALUE, '") + model.text + "'), " +
            (model.currency ? "replace(" + general + ", '$', '')" : "ltrim(" + general + ")") +
            " FROM NUMBERS ORDER BY ID";
        int wrong = 0;
        eachRow(sql, [&](const std::string& value, sqlite3_stmt* row) {
            const std::string got = column(row, 1);
            const std::string expected = expectedText(value, model, decimalChar);
            // The count rises only on a mismatch, thanks to the short circuit, and reports stop
            // after ten per model. The test has failed by then, and thousands of similar lines
            // would help nobody.
            if (got != expected && ++wrong <= 10)
                ADD_FAILURE() << value << ": got '" << got << "', expected '" << expected << "'";
            // The general path with '$' writes one '#' more for a number that does not fit.
            if (expected[0] != '#' || !model.currency)
                if (column(row, 2) != got && ++wrong <= 10)
                    ADD_FAILURE() << value << ": short path '" << got << "', general path '"
                                  << column(row, 2) << "'";
        });
    }
}

TEST_P(NumberTableTest, RoundGivesTheRoundedDigits) {
    for (int decimals = 0; decimals <= 4; ++decimals) {
        SCOPED_TRACE(decimals);
        int wrong = 0;
        eachRow("SELECT TEXT_VALUE, ora_round(VALUE, " + std::to_string(decimals) +
                    ") FROM NUMBERS ORDER BY ID",
                [&](const std::string& value, sqlite3_stmt* row) {
                    SqlValue got;
                    // The column type is kept, because the comparison with expectedRound covers
                    // type as well as value: an integral result returned as a REAL counts as
                    // wrong.
                    if (sqlite3_column_type(row, 1) == SQLITE_INTEGER)
                        got = static_cast<std::int64_t>(sqlite3_column_int64(row, 1));
                    else
                        got = sqlite3_column_double(row, 1);
                    const SqlValue expected = expectedRound(value, decimals);
                    if (got != expected && ++wrong <= 10)
                        ADD_FAILURE() << value << ": got " << describe(got) << ", expected "
                                      << describe(expected);
                });
    }
}

// A REAL read for arithmetic is taken to 15 significant digits: for random doubles from 1e-9 to
// 1e17 the result is a 15-digit decimal (it reads back from "%.14e") no further than half a unit
// of the 15th digit (and a rounding error) from the value; integral values below 2^53 stay as
// they are, as integers.
TEST_P(NumberTableTest, RealsAreTakenToFifteenDigits) {
    exec(db(), "CREATE TABLE REALS (ID INTEGER PRIMARY KEY, VALUE REAL)");
    std::mt19937_64 random(17);
    // The exponent is drawn evenly, not the value, so small magnitudes are as common as large
    // ones. Even draws up to 1e17 would hardly ever fall below 1.
    std::uniform_real_distribution<double> exponent(-9, 17);
    for (int i = 0; i < 20000; ++i) {
        char text[40];
        // Seventeen significant digits identify a double exactly, so the literal is read back as
        // the same value. The REAL column turns a literal without a point into a double again.
        std::snprintf(text, sizeof text, "%.17g",
                      (random() % 2 ? -1 : 1) * std::pow(10.0, exponent(random)));
        exec(db(), std::string("INSERT INTO REALS (VALUE) VALUES (") + text + ")");
    }
    sqlite3_stmt* raw = nullptr;
    // Adding 0 leaves the number alone, so the second column shows just what reading a REAL for
    // arithmetic does to it.
    ASSERT_EQ(sqlite3_prepare_v2(db(), "SELECT VALUE, ora_add(VALUE, 0) FROM REALS ORDER BY ID", -1,
                                 &raw, nullptr),
              SQLITE_OK);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    int wrong = 0;
    while (sqlite3_step(raw) == SQLITE_ROW) {
        const double value = sqlite3_column_double(raw, 0);
        const double got = sqlite3_column_double(raw, 1);
        char text[40];
        std::snprintf(text, sizeof text, "%.14e", got);
        // 2^53 is 9007199254740992, and below it doubles hold integers exactly. Such values can
        // have 16 digits, so taking them to 15 would change their last one.
        const bool integral = value == std::trunc(value) && std::fabs(value) < 9007199254740992.0;
        // "%.14e" writes one digit before the point and 14 after it, 15 in all. Half a unit of the
        // last is at most 5e-15 of the value, reached when the digits start at 1.0; the small
        // excess in the factor allows for rounding error.
        const bool fine = integral ? sqlite3_column_type(raw, 1) == SQLITE_INTEGER && got == value
                                   : std::strtod(text, nullptr) == got &&
                                         std::fabs(got - value) <= std::fabs(value) * 5.0000001e-15;
        if (!fine && ++wrong <= 10)
            ADD_FAILURE() << std::setprecision(17) << value << ": got " << describe(got);
    }
}

// Decimals of up to three places below 1e11 (prices, weights, products of them) are read without
// the general path. Each such value and the doubles on either side of it (which the general path
// reads) must give the same: the value itself as a REAL, TO_CHAR and ROUND of its own digits.
TEST_P(NumberTableTest, ShortDecimalsAndTheirNeighboursGiveTheirOwnDigits) {
    const char decimalChar = GetParam();
    std::vector<std::string> texts = {"0.001",
                                      "-0.001",
                                      "0.0015",
                                      "0.0005",
                                      "0.125",
                                      "-2.5",
                                      "2.675",
                                      "1.005",
                                      "12.345",
                                      "0.999",
                                      "-999.995",
                                      "7.5",
                                      "99999999999.999",
                                      "-99999999999.995",
                                      "100000000000.5",
                                      "31.05",
                                      "0.1",
                                      "0.3",
                                      "1234567.891",
                                      "4.44"};
    std::mt19937_64 random(4242);
    for (int i = 0; i < 7000; ++i) {
        // k / 10^d for k of 1 to 14 digits and d of 1 to 3 places.
        const int decimals = 1 + static_cast<int>(random() % 3);
        std::string digits = std::to_string(random() % 100000000000000ULL);
        // Nearly all draws have 13 or 14 digits, so cutting to a random length is what brings in
        // the short numbers.
        digits.resize(1 + random() % digits.size());
        // Leaves at least one digit before the point: "45" with three decimals becomes "0045" and
        // then "0.045".
        if (digits.size() <= static_cast<std::size_t>(decimals))
            digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
        const std::size_t point = digits.size() - static_cast<std::size_t>(decimals);
        std::string text = digits.substr(0, point) + "." + digits.substr(point);
        text.erase(0, std::min(text.find_first_not_of('0'), point - 1));
        texts.push_back(random() % 2 ? "-" + text : text);
    }
    // REAL keeps integral values such as 12.0 as doubles, so they too go through the reading of a
    // REAL.
    exec(db(), "CREATE TABLE SHORT (ID INTEGER PRIMARY KEY, TEXT_VALUE TEXT, VALUE REAL)");
    sqlite3_stmt* raw = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db(), "INSERT INTO SHORT (TEXT_VALUE, VALUE) VALUES (?, ?)", -1,
                                 &raw, nullptr),
              SQLITE_OK);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> insert(raw, sqlite3_finalize);
    for (const std::string& text : texts) {
        const double value = std::strtod(text.c_str(), nullptr);
        // The neighbours are the next doubles up and down. They keep the text of the middle value,
        // because the difference lies far beyond the 15th digit and all three must give the same
        // results.
        for (const double neighbour :
             {value, std::nextafter(value, 1e300), std::nextafter(value, -1e300)}) {
            sqlite3_bind_text(raw, 1, text.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(raw, 2, neighbour);
            ASSERT_EQ(sqlite3_step(raw), SQLITE_DONE);
            sqlite3_reset(raw);
        }
    }
    const PlainModel& twoPlaces = kModels[0];
    const PlainModel& threePlaces = kModels[1];
    int wrong = 0;
    // One count serves all the columns, so at most ten mismatches are reported for the whole
    // table.
    const auto expectEqual = [&](const std::string& value, const std::string& what,
                                 const std::string& got, const std::string& expected) {
        if (got != expected && ++wrong <= 10)
            ADD_FAILURE() << value << ", " << what << ": got '" << got << "', expected '"
                          << expected << "'";
    };
    // The callback reads by position: 1 is the value itself, 2 to 4 are the models, and 5 to 8 the
    // roundings in the order of places. A column added or moved here has to be matched there.
    eachRow("SELECT TEXT_VALUE, ora_add(VALUE, 0), ora_to_char(VALUE, 'FM9999999999999D00'), "
            "ltrim(ora_to_char(VALUE, '9999999999999D00')), "
            "ora_to_char(VALUE, 'FM9999999999999D000'), ora_round(VALUE, 0), "
            "ora_round(VALUE, 1), ora_round(VALUE, 2), ora_round(VALUE, 4) FROM SHORT ORDER BY ID",
            [&](const std::string& value, sqlite3_stmt* row) {
                // The value itself: an integer when integral, else the double nearest to it.
                const SqlValue own =
                    sqlite3_column_type(row, 1) == SQLITE_INTEGER
                        ? SqlValue(static_cast<std::int64_t>(sqlite3_column_int64(row, 1)))
                        : SqlValue(sqlite3_column_double(row, 1));
                // No text has more than four decimals, so rounding to four changes nothing and
                // gives the number itself, in the type it should have.
                expectEqual(value, "ora_add(x, 0)", describe(own),
                            describe(expectedRound(value, 4)));
                const std::string twoExpected = expectedText(value, twoPlaces, decimalChar);
                expectEqual(value, "FM..D00", column(row, 2), twoExpected);
                expectEqual(value, "..D00", column(row, 3), twoExpected);
                expectEqual(value, "FM..D000", column(row, 4),
                            expectedText(value, threePlaces, decimalChar));
                const int places[] = {0, 1, 2, 4};
                for (int k = 0; k < 4; ++k) {
                    SqlValue got;
                    if (sqlite3_column_type(row, 5 + k) == SQLITE_INTEGER)
                        got = static_cast<std::int64_t>(sqlite3_column_int64(row, 5 + k));
                    else
                        got = sqlite3_column_double(row, 5 + k);
                    expectEqual(value, "ROUND " + std::to_string(places[k]), describe(got),
                                describe(expectedRound(value, places[k])));
                }
            });
}

INSTANTIATE_TEST_SUITE_P(DecimalCharacters, NumberTableTest, ::testing::Values('.', ','),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the characters themselves cannot be used.
                             return std::string(info.param == '.' ? "Point" : "Comma");
                         });

using PlainModelTest = RuntimeTest;

// The edges the table does not reach: NULL, '', text numbers, the largest integers, numbers that
// do not fit the model and a model without integer positions.
TEST_F(PlainModelTest, NullsTextNumbersAndEdges) {
    // With the comma set, text numbers must use it too: ' 12,5 ' is read with its blanks ignored,
    // and '-0,004' rounds to zero and loses its minus.
    useDecimalComma();
    // The 19 digits of the largest integers exceed what a double holds, so a detour through one
    // would show in the text. Zero under 'FMD99' leaves just the decimal character, while
    // 'FM999D', with no fraction places, writes "0,". 1e20 is too large for a 64-bit integer and
    // stays a REAL when rounded.
    expectCases(db(), {
                          {"ora_to_char(NULL, 'FM9999999999999D00')", null},
                          {"ora_to_char('', 'FM9999999999999D00')", null},
                          {"ora_to_char(' 12,5 ', 'FM9999999999999D00')", text("12,50")},
                          {"ora_to_char('-0,004', 'FM9999999999999D00')", text(",00")},
                          {"ora_to_char('1e3', 'FM9999999999999D000')", text("1000,000")},
                          {"ora_to_char('abc', 'FM9999999999999D00')", null, "ORA-01722"},
                          {"ora_to_char(9223372036854775807, 'FM9999999999999999999D00')",
                           text("9223372036854775807,00")},
                          {"ora_to_char(-9223372036854775808, 'FM9999999999999999999')",
                           text("-9223372036854775808")},
                          {"ora_to_char(12345, 'FM999D00')", text("#######")},
                          {"ora_to_char(0.5, 'FMD99')", text(",5")},
                          {"ora_to_char(0, 'FMD99')", text(",")},
                          {"ora_to_char(0, 'FM999D')", text("0,")},
                          {"ora_to_char(1e-9, 'FM999D00')", text(",00")},
                          {"ora_to_char(1e20, 'FM999999999999999999999D00')",
                           text("100000000000000000000,00")},
                          {"ora_round(NULL, 2)", null},
                          {"ora_round('2,675', 2)", real(2.68)},
                          {"ora_round(-2.5)", integer(-3)},
                          {"ora_round(1e20 + 0.5, 2)", real(1e20)},
                      });
}

} // namespace
} // namespace oracle::test
