// The translator measures how deep the SQL it writes nests for SQLite's parser (a stack of 100
// entries): a statement is either translated into SQL that SQLite prepares, or refused with
// PLS-00123 naming the construct; never "parser stack overflow" (ORA-00604) when prepared.
#include "TranslatorTesting.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>
#include <string>
#include <vector>

namespace oracle::testing {
namespace {

// Wraps random SQL constructs around a value, one more at each step, and has the translator take
// each result until it refuses. Kind keeps the pieces fitting: a wrapper is used only when its
// inner kind is that of the text so far, and its outer kind becomes the next one. An accepted
// translation is compiled by SQLite without being run, and the refusal must carry PLS-00123. A
// second test uses chosen depths instead: moderate ones must run and give a value, large ones must
// be refused with a message naming the construct.
enum class Kind { Value, Condition };

// A construct written around an inner part ('@'), and the kinds of the part and of the whole.
struct Wrapper {
    // Holds exactly one '@': fill replaces only the first, so a second would stay in the SQL.
    const char* form;
    Kind inner;
    Kind outer;
};

// Both kinds need at least one wrapper that accepts them, or the search for a fitting one would
// never end. Parts are pasted in without added parentheses, so "2 * @ / 4" around "1 + 1 - 2 + 3"
// regroups by precedence and may not nest deeper. Adding or moving entries changes what the fixed
// seed generates.
const std::vector<Wrapper> kWrappers = {
    {"NVL(@, 0)", Kind::Value, Kind::Value},
    {"NVL(0, @)", Kind::Value, Kind::Value},
    {"DECODE(@, 1, 2, 3)", Kind::Value, Kind::Value},
    {"SUBSTR('abc', @, 2)", Kind::Value, Kind::Value},
    {"TO_CHAR(@)", Kind::Value, Kind::Value},
    {"ROUND(@, 2)", Kind::Value, Kind::Value},
    {"CAST(@ AS NUMBER(10, 2))", Kind::Value, Kind::Value},
    {"TRIM(BOTH 'x' FROM @)", Kind::Value, Kind::Value},
    {"GREATEST(1, @)", Kind::Value, Kind::Value},
    {"-(@)", Kind::Value, Kind::Value},
    {"1 + @ - 2 + 3", Kind::Value, Kind::Value},
    {"2 * @ / 4", Kind::Value, Kind::Value},
    {"'a' || @ || 'b'", Kind::Value, Kind::Value},
    {"CASE WHEN 1 = 1 THEN @ END", Kind::Value, Kind::Value},
    {"CASE LENGTH(@) WHEN 1 THEN 2 ELSE 3 END", Kind::Value, Kind::Value},
    {"CASE 1 WHEN 2 THEN 3 ELSE @ END", Kind::Value, Kind::Value},
    {"(SELECT @ FROM DUAL)", Kind::Value, Kind::Value},
    {"(SELECT MAX(@) FROM DUAL D WHERE D.DUMMY = 'X')", Kind::Value, Kind::Value},
    {"(SELECT X FROM (SELECT @ X FROM DUAL) Y)", Kind::Value, Kind::Value},
    {"(SELECT 1 FROM DUAL WHERE 1 = 1 ORDER BY NVL(@, 0))", Kind::Value, Kind::Value},
    {"(SELECT 1 FROM DUAL UNION ALL SELECT @ FROM DUAL)", Kind::Value, Kind::Value},
    {"(SELECT DUMMY FROM DUAL WHERE ROWNUM <= 1 ORDER BY NVL(@, 0))", Kind::Value, Kind::Value},
    {"CASE WHEN @ THEN 1 ELSE 0 END", Kind::Condition, Kind::Value},
    {"@ = 1", Kind::Value, Kind::Condition},
    {"@ = '1'", Kind::Value, Kind::Condition},
    {"@ >= :P", Kind::Value, Kind::Condition},
    {"@ IN (1, '2', :P)", Kind::Value, Kind::Condition},
    {"@ NOT BETWEEN 1 AND '2'", Kind::Value, Kind::Condition},
    {"@ IS NULL", Kind::Value, Kind::Condition},
    {"@ LIKE 'a%' ESCAPE '\\'", Kind::Value, Kind::Condition},
    {"@ IN (SELECT DUMMY FROM DUAL)", Kind::Value, Kind::Condition},
    {"NOT (@)", Kind::Condition, Kind::Condition},
    {"1 = 0 OR (@)", Kind::Condition, Kind::Condition},
    {"(@) AND 1 = 1 AND 2 = 2", Kind::Condition, Kind::Condition},
    {"EXISTS (SELECT 1 FROM DUAL WHERE @)", Kind::Condition, Kind::Condition},
};

// Statements around a value ('@').
const std::vector<std::string> kStatements = {
    "SELECT @ X FROM DUAL",
    "SELECT DUMMY X FROM DUAL WHERE DUMMY = 'X' AND @ = 1",
    "SELECT DUMMY X FROM DUAL ORDER BY NVL(@, 0) DESC",
    "SELECT SUM(1) OVER (PARTITION BY DUMMY ORDER BY @) X FROM DUAL",
    "SELECT DUMMY X FROM DUAL GROUP BY DUMMY HAVING COUNT(@) > 0",
    "SELECT 1 X FROM DUAL A JOIN DUAL B ON A.DUMMY = B.DUMMY AND @ = 1",
    "SELECT 1 X FROM DUAL A, DUAL B WHERE A.DUMMY = B.DUMMY (+) AND @ = 1",
    "SELECT 1 X FROM DUAL UNION SELECT 2 FROM DUAL WHERE @ = 1",
    "INSERT INTO KORVA.T (N) VALUES (@)",
    "INSERT INTO KORVA.T (N) SELECT @ FROM DUAL",
    "UPDATE KORVA.T SET N = @ WHERE N = 1",
    "UPDATE KORVA.T SET N = 1 WHERE @ = 1",
    "DELETE FROM KORVA.T WHERE @ = 1",
};

// The mark is searched in the form alone, so an '@' within the inner text is left as it is. A form
// without '@' would come out twice around the inner part, because npos + 1 wraps to 0.
std::string fill(const std::string& form, const std::string& inner) {
    return form.substr(0, form.find('@')) + inner + form.substr(form.find('@') + 1);
}

// With times 2, "NVL(", "1" and ", 0)" give "NVL(NVL(1, 0), 0)"; with 0 only the inner text is
// left.
std::string nested(const std::string& open, const std::string& inner, const std::string& close,
                   int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < times; ++i)
        text += close;
    return text;
}

class NestingLimit : public ::testing::Test {
protected:
    // SQLite resolves table and column names while preparing, so the INSERT, UPDATE and DELETE
    // forms need this table, or they would fail for a reason unrelated to nesting.
    void SetUp() override { db.exec("CREATE TABLE KORVA.T (N NUMBER(10))"); }

    // The statement's SQLite form prepares, or "" with the message SQLite gave.
    std::string prepareError(const std::string& sqlite) const {
        sqlite3_stmt* statement = nullptr;
        const int rc =
            sqlite3_prepare_v2(db.handle(), storageSql(sqlite).c_str(), -1, &statement, nullptr);
        // After a failed prepare the statement is null and finalizing it does nothing, so the
        // message read next is still the one from the prepare.
        sqlite3_finalize(statement);
        return rc == SQLITE_OK ? std::string() : sqlite3_errmsg(db.handle());
    }

    TranslatorDatabase db;
};

// Random constructs around one another, in every statement, until the translator refuses: each
// translation before that prepares on SQLite; the refusal is PLS-00123.
TEST_F(NestingLimit, EveryTranslatedStatementPreparesAndDeeperOnesAreRefused) {
    // The fixed seed and the standard generator give the same sequence on each run, so a failing
    // round can be repeated.
    std::mt19937 random(20261218);
    for (int round = 0; round < 300; ++round) {
        const std::string& statement = kStatements[random() % kStatements.size()];
        std::string value = "1";
        Kind kind = Kind::Value;
        int depth = 0;
        // Depth counts the wrappers added: the first pass, at 0, tries the statement with a bare
        // 1.
        for (;; ++depth) {
            std::string sql;
            if (kind == Kind::Value) {
                sql = fill(statement, value);
            } else {
                // The statements want a value, so a condition is put in a CASE for this attempt
                // only; value keeps the bare condition for the next wrapper.
                sql = fill(statement, "CASE WHEN " + value + " THEN 1 ELSE 0 END");
            }
            SCOPED_TRACE(sql);
            try {
                const Translation translation = db.translate(sql);
                ASSERT_EQ(prepareError(translation.sql), "") << translation.sql;
            } catch (const TranslationError& error) {
                // rfind limited to position 0 finds the text only at the very start, so this is a
                // prefix check.
                ASSERT_EQ(std::string(error.what()).rfind("PLS-00123: ", 0), 0u) << error.what();
                break;
            }
            // Reached only after an accepted translation; it ends the growth if no refusal ever
            // comes.
            ASSERT_LT(depth, 200) << "never refused";
            // A construct that takes what the inner part is.
            const Wrapper* wrapper = nullptr;
            while (wrapper == nullptr || wrapper->inner != kind)
                wrapper = &kWrappers[random() % kWrappers.size()];
            value = fill(wrapper->form, value);
            kind = wrapper->outer;
        }
        // A first refusal at depth 3 means that the bare value and one or two wrappers were
        // accepted, so refusing nearly everything does not pass.
        EXPECT_GE(depth, 3) << statement;
    }
}

// Nesting as deep as real statements go is translated and runs; deeper is refused naming the
// construct where the limit was passed.
TEST_F(NestingLimit, RealNestingHasALimitThatNamesTheConstruct) {
    // The accepted depths differ by construct: 15 calls, 10 CASEs, 4 sub-queries. The exact limit
    // lies somewhere between these and the refused counts below, and is not fixed here.
    EXPECT_EQ(db.value("SELECT " + nested("NVL(", "1", ", 0)", 15) + " X FROM DUAL"), "1");
    EXPECT_EQ(
        db.value("SELECT " + nested("CASE WHEN 1 = 1 THEN ", "2", " END", 10) + " X FROM DUAL"),
        "2");
    EXPECT_EQ(db.value("SELECT " + nested("(SELECT ", "3", " FROM DUAL)", 4) + " X FROM DUAL"),
              "3");
    struct Case {
        const char* name;
        std::string sql;
        // The end of the refusal that names the construct, looked for anywhere in the message.
        const char* construct;
    } const deep[] = {
        {"functions", "SELECT " + nested("NVL(", "1", ", 0)", 40) + " X FROM DUAL", "em NVL"},
        {"routines", "SELECT " + nested("KORVA.SO_NUMERO(", "'1'", ")", 40) + " X FROM DUAL",
         "em KORVA.SO_NUMERO"},
        {"cases", "SELECT " + nested("CASE WHEN 1 = 1 THEN ", "1", " END", 40) + " X FROM DUAL",
         "em CASE"},
        {"subqueries", "SELECT " + nested("(SELECT ", "1", " FROM DUAL)", 20) + " X FROM DUAL",
         "em SELECT"},
        {"negations", "SELECT 1 X FROM DUAL WHERE " + nested("NOT (", "1 = 1", ")", 60), "em NOT"},
        {"chains inside chains", "SELECT " + nested("1 + (", "1", ") - 1", 40) + " X FROM DUAL",
         "em cadeia de + e -"},
    };
    for (const auto& c : deep) {
        SCOPED_TRACE(c.name);
        try {
            // Translating alone must throw; SQLite never gets to see the statement.
            db.translate(c.sql);
            ADD_FAILURE() << "translated";
        } catch (const TranslationError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind("PLS-00123: comando grande demais: aninhamento além do que o "
                                    "banco de dados aceita ",
                                    0),
                      0u)
                << message;
            EXPECT_NE(message.find(c.construct), std::string::npos) << message;
        }
    }
}

} // namespace
} // namespace oracle::testing
