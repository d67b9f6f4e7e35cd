/*
 * Checks two steps of taking over a host's session parameters: turning marked rows into NAME=value
 * strings, and turning a language value into a number. The fixture tests insert rows through the
 * host's handle and read them through a Database attached to that same handle, so both sides work
 * on one set of rows. The language cases need no database and run as a parameterized suite.
 */
#include "plugin/SessionParameters.h"
#include "PluginHarness.h"
#include "TestSupport.h"

#include "db/Query.h"

#include <gtest/gtest.h>

namespace korva::plugin {
namespace {

using test::insertSessionRow;
using test::sessionRowCount;

class SessionParametersTest : public ::testing::Test {
protected:
    void SetUp() override { database.attach(db::HandleKind::Sqlite, host.handle()); }

    test::DemoDatabase host;
    db::Database database;
};

TEST_F(SessionParametersTest, ReadsThePrefixedRowsInOrderAndConsumesThem) {
    // The last argument decides the order, not the order of insertion: 1, 2, 2.5, 3 puts ENABLE
    // BCD between USER NAME and LANGUAGE.
    insertSessionRow(host.handle(), "*BDE*LANGUAGE", "3", 3);
    insertSessionRow(host.handle(), "*BDE*SERVER NAME", "ORCL", 1);
    // The marker goes wherever it stands, not just in front: this name comes out as USER NAME.
    insertSessionRow(host.handle(), "*BDE*USER*BDE* NAME*BDE*", "LOGISTICA", 2);
    insertSessionRow(host.handle(), "*BDE*ENABLE BCD", "", 2.5);
    insertSessionRow(host.handle(), "LANGUAGE", "2", 0);    // not the host's parameter row
    insertSessionRow(host.handle(), "X*BDE*TRACE", "1", 0); // the prefix must begin the name

    EXPECT_EQ(consumeSessionParameters(database),
              (std::vector<std::string>{"SERVER NAME=ORCL", "USER NAME=LOGISTICA",
                                        "ENABLE BCD=", "LANGUAGE=3"}));
    EXPECT_EQ(sessionRowCount(host.handle(), "*BDE*"), 0);
    EXPECT_EQ(sessionRowCount(host.handle()), 2);
}

TEST_F(SessionParametersTest, NoRowsGiveAnEmptyList) {
    EXPECT_TRUE(consumeSessionParameters(database).empty());
}

TEST_F(SessionParametersTest, RowsAreConsumedOnce) {
    insertSessionRow(host.handle(), "*BDE*LANGUAGE", "3", 1);
    ASSERT_EQ(consumeSessionParameters(database).size(), 1u);
    EXPECT_TRUE(consumeSessionParameters(database).empty());
}

struct LanguageCase {
    const char* name;
    const char* value;
    int language;
};

class LanguageNumberTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageNumberTest, GivesTheNumberOrPortuguese) {
    // The second argument is the highest language number allowed: with 3, a value of 4 falls back
    // to 1, as does text after the digits.
    EXPECT_EQ(languageNumber(GetParam().value, 3), GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(
    Values, LanguageNumberTest,
    ::testing::Values(LanguageCase{"English", "3", 3}, LanguageCase{"Spanish", "2", 2},
                      LanguageCase{"Portuguese", "1", 1}, LanguageCase{"Missing", "", 1},
                      LanguageCase{"NotANumber", "Inglês", 1},
                      LanguageCase{"TrailingText", "3a", 1},
                      LanguageCase{"LeadingBlanks", "  3", 3},
                      LanguageCase{"TrailingBlank", "3 ", 1}, LanguageCase{"Decimal", "2.0", 1},
                      LanguageCase{"Zero", "0", 1}, LanguageCase{"BeyondTheLast", "4", 1},
                      LanguageCase{"Negative", "-3", 1}, LanguageCase{"PlusSign", "+2", 2},
                      LanguageCase{"Overflow", "99999999999999999999", 1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korva::plugin
