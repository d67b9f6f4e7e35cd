// NVL over table columns is written as plain SQLite (a CASE) instead of a call of ora_nvl: both
// must give the same value, of the same type, for every kind of value a column can hold — NULL,
// '', blanks, integers, decimals, text that looks like a number, dates, blobs — and compare,
// group and order alike.
#include "TranslatorTesting.h"

#include <gtest/gtest.h>

namespace oracle::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class NvlTranslation : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec("CREATE TABLE KORVA_VEN.VALORES (ID NUMBER(5), N NUMBER(15,3), M NUMBER(10), "
                "T VARCHAR2(20), U VARCHAR2(20), D DATE, E DATE)");
        // Raw SQLite rows: a NUMBER column may hold '' or text that is no number, a text column
        // a number, when written around the translator.
        db.exec("INSERT INTO KORVA_VEN.VALORES VALUES "
                "(1, NULL, NULL, NULL, NULL, NULL, NULL), "
                "(2, '', '', '', '', '', ''), "
                "(3, 0, 5, ' ', 'x', '2024-03-05 00:00:00', NULL), "
                "(4, 2.5, NULL, '0', NULL, NULL, '2024-01-01 10:00:00'), "
                "(5, '7', 3, '007', '', '', '2024-01-01 10:00:00'), "
                "(6, 'abc', -1, 'abc', 'def', '2024-03-05 00:00:00', '2024-01-01 10:00:00'), "
                "(7, X'00', X'', X'41', X'', NULL, NULL), "
                "(8, -0.001, 9223372036854775807, '  ', ' ', ' ', NULL)");
    }

    // The rows of the translated query, each value as quote() and typeof() show it, next to
    // the same expressions through ora_nvl.
    void expectSameAsOraNvl(const std::vector<std::string>& expressions) {
        for (const std::string& expression : expressions) {
            SCOPED_TRACE(expression);
            const Translation translation =
                db.translate("SELECT " + expression + " V FROM KORVA_VEN.VALORES ORDER BY ID");
            EXPECT_EQ(translation.sql.find("ora_nvl"), std::string::npos) << translation.sql;
            const Rows plain =
                db.sqlite("SELECT quote(V), typeof(V) FROM (" + translation.sql + ")").rows;
            std::string reference = expression;
            for (std::size_t at; (at = reference.find("NVL(")) != std::string::npos;)
                reference.replace(at, 4, "ora_nvl(");
            const Rows expected = db.sqlite("SELECT quote(V), typeof(V) FROM (SELECT " + reference +
                                            " V FROM KORVA_VEN.VALORES ORDER BY ID)")
                                      .rows;
            EXPECT_EQ(plain, expected);
        }
    }

    TranslatorDatabase db;
};

TEST_F(NvlTranslation, GivesWhatOraNvlGivesForEveryKindOfValue) {
    expectSameAsOraNvl({"NVL(N, 0)", "NVL(M, 1)", "NVL(N, M)", "NVL(M, N)", "NVL(T, ' ')",
                        "NVL(T, U)", "NVL(U, T)", "NVL(T, 'x')", "NVL(N, NULL)", "NVL(T, '')",
                        "NVL(D, E)", "NVL(E, '2024-01-01 00:00:00')", "NVL(N, T)", "NVL(T, N)",
                        "NVL(D, 0)"});
}

TEST_F(NvlTranslation, ComparesGroupsAndOrdersAsOraNvl) {
    expectSameAsOraNvl({"CASE WHEN NVL(N, 0) = 0 THEN 'zero' ELSE 'outro' END",
                        "CASE WHEN NVL(T, ' ') <> ' ' THEN 1 ELSE 0 END",
                        "CASE WHEN NVL(M, 0) > 2 THEN 1 ELSE 0 END",
                        "CASE WHEN NVL(U, T) = 'x' THEN 1 ELSE 0 END"});
    struct Case {
        const char* oracle;
        const char* reference; // the same through ora_nvl, in SQLite
    };
    const Case cases[] = {
        {"SELECT NVL(T, ' ') K, COUNT(*) C FROM KORVA_VEN.VALORES GROUP BY NVL(T, ' ') "
         "ORDER BY 1",
         "SELECT ora_nvl(T, ' ') K, COUNT(*) C FROM KORVA_VEN.VALORES GROUP BY ora_nvl(T, ' ') "
         "ORDER BY 1 NULLS LAST"},
        {"SELECT NVL(N, M) K FROM KORVA_VEN.VALORES ORDER BY NVL(N, M), ID",
         "SELECT ora_nvl(N, M) K FROM KORVA_VEN.VALORES ORDER BY ora_nvl(N, M) NULLS LAST, ID"},
        {"SELECT ID FROM KORVA_VEN.VALORES WHERE NVL(N, 0) = 0 ORDER BY ID",
         "SELECT ID FROM KORVA_VEN.VALORES WHERE ora_nvl(N, 0) = 0 ORDER BY ID"},
        {"SELECT ID FROM KORVA_VEN.VALORES WHERE NVL(U, T) = 'x' ORDER BY ID",
         "SELECT ID FROM KORVA_VEN.VALORES WHERE ora_nvl(U, T) = 'x' ORDER BY ID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oracle);
        EXPECT_EQ(db.translate(c.oracle).sql.find("ora_nvl"), std::string::npos);
        EXPECT_EQ(db.run(c.oracle).rows, db.sqlite(c.reference).rows);
    }
}

// Where reading the argument twice would not read the same value, or the fallback might be
// anything, ora_nvl stays.
TEST_F(NvlTranslation, OtherArgumentsKeepTheRuntimeCall) {
    for (const char* sql :
         {"SELECT NVL(N + 1, 0) FROM KORVA_VEN.VALORES",
          "SELECT NVL(N, M + 1) FROM KORVA_VEN.VALORES",
          "SELECT NVL(X.K, 0) FROM (SELECT N K FROM KORVA_VEN.VALORES) X",
          "SELECT NVL(:P, 0) FROM DUAL", "SELECT NVL(N, -1) FROM KORVA_VEN.VALORES"}) {
        SCOPED_TRACE(sql);
        EXPECT_NE(db.translate(sql).sql.find("ora_nvl"), std::string::npos);
    }
}

} // namespace
} // namespace oracle::testing
