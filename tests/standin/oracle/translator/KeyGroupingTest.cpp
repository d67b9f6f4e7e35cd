// A SELECT grouped by a key of its tables has one row per group: it is written without GROUP BY,
// its aggregates computed on the row. The rows, their values and their types must be those of
// the grouped form (the same statement with HAVING 1 = 1, which keeps the grouping); any doubt
// about one row per group keeps the GROUP BY.
#include "TranslatorTesting.h"

#include <gtest/gtest.h>

namespace oracle::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class KeyGrouping : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec("CREATE TABLE KORVA_VEN.PED (ID NUMBER(10) NOT NULL PRIMARY KEY, "
                "CLIENTE NUMBER(10), NOTA VARCHAR2(10))");
        db.exec("CREATE TABLE KORVA_VEN.ITEM (ID NUMBER(10) NOT NULL PRIMARY KEY, "
                "PED NUMBER(10) NOT NULL, PROD NUMBER(10), QTD NUMBER(15,4), "
                "PRECO NUMBER(15,4), OBS VARCHAR2(10))");
        // CODIGO: a key, but of text; LOTE: unique but nullable; FAIXA: unique where positive.
        db.exec("CREATE TABLE KORVA_VEN.PROD (ID NUMBER(10) NOT NULL PRIMARY KEY, "
                "CODIGO VARCHAR2(10) NOT NULL UNIQUE, PESO NUMBER(15,3), LOTE NUMBER(10) UNIQUE, "
                "FAIXA NUMBER(10) NOT NULL)");
        db.exec("CREATE TABLE KORVA_VEN.CLI (ID NUMBER(10) NOT NULL PRIMARY KEY, "
                "NOME VARCHAR2(20))");
        db.exec("INSERT INTO KORVA_VEN.CLI VALUES (10, 'Dez'), (20, NULL)");
        db.exec("CREATE UNIQUE INDEX KORVA_VEN.UK_PROD_FAIXA ON \"KORVA_VEN.PROD\" (FAIXA) "
                "WHERE FAIXA > 0");
        // Orders 4 and 5 have no item.
        db.exec("INSERT INTO KORVA_VEN.PED VALUES (1, 10, 'a'), (2, 10, NULL), (3, 20, 'c'), "
                "(4, 20, NULL), (5, 30, NULL)");
        db.exec("INSERT INTO KORVA_VEN.PROD VALUES (100, 'P100', 1.5, 7, 1), "
                "(101, 'P101', NULL, NULL, 0), (102, 'P102', 0.333, NULL, 0)");
        // Two items of one product in one order; an item of no known product; NULLs, decimals
        // and integers past 2^53.
        db.exec("INSERT INTO KORVA_VEN.ITEM VALUES (1, 1, 100, 2, 3.25, 'x'), "
                "(2, 1, 100, 1, 0.1, NULL), (3, 1, 101, NULL, 5, ''), "
                "(4, 2, 999, 4.5, NULL, 'y'), (5, 2, 102, 3, 0.2, 'y'), "
                "(6, 3, 100, 9007199254740993, 1, 'z')");
    }

    // Every row of the translated statement, and the type of each value.
    Rows rowsOf(const std::string& sqlite) {
        Rows rows = db.sqlite(sqlite).rows;
        const Result types = db.sqlite("SELECT * FROM (" + sqlite + ") LIMIT 0");
        std::string typeList;
        for (std::size_t i = 0; i < types.columns.size(); ++i)
            typeList += std::string(i ? ", " : "") + "typeof(\"" + types.columns[i] + "\")";
        Rows kinds = db.sqlite("SELECT " + typeList + " FROM (" + sqlite + ")").rows;
        rows.insert(rows.end(), kinds.begin(), kinds.end());
        return rows;
    }

    // The statement with HAVING 1 = 1 before its ORDER BY (or at its end).
    static std::string grouped(std::string statement) {
        const std::size_t orderBy = statement.rfind(" ORDER BY ");
        statement.insert(orderBy == std::string::npos ? statement.size() : orderBy,
                         " HAVING 1 = 1");
        return statement;
    }

    TranslatorDatabase db;
};

TEST_F(KeyGrouping, KeyGroupsAreWrittenWithoutGroupByAndGiveTheGroupedRows) {
    const char* const statements[] = {
        // Grouped by the item's key alone; SUM of products, of NULLs, of a number past 2^53.
        "SELECT I.ID, SUM(I.QTD * I.PRECO) S, SUM(I.QTD) Q FROM KORVA_VEN.ITEM I "
        "GROUP BY I.ID ORDER BY I.ID",
        // The order by its key and the product by its key, outer-joined: one row per item
        // (an item of an unknown product included), grouped by more columns than the key.
        "SELECT I.ID, P.CLIENTE, PR.CODIGO, ROUND(SUM(NVL(I.QTD, 0) * NVL(PR.PESO, 0)), 2) S "
        "FROM KORVA_VEN.PED P, KORVA_VEN.ITEM I, KORVA_VEN.PROD PR "
        "WHERE I.PED = P.ID AND PR.ID (+) = I.PROD "
        "GROUP BY I.ID, P.CLIENTE, PR.CODIGO, I.QTD, PR.PESO ORDER BY PR.CODIGO, I.ID",
        // COUNT, MIN and MAX; an aggregate in ORDER BY; DISTINCT.
        "SELECT DISTINCT I.ID, COUNT(*) C, COUNT(I.QTD) N, MIN(I.OBS) M, MAX(I.PRECO) X "
        "FROM KORVA_VEN.ITEM I, KORVA_VEN.PED P WHERE P.ID = I.PED AND P.CLIENTE = 10 "
        "GROUP BY I.ID ORDER BY SUM(I.PRECO) DESC, I.ID",
        // The export's shape: numbered rows of a grouped, ordered sub-query.
        "SELECT Y.*, ROWNUM SEQ FROM (SELECT I.PED, PR.CODIGO, "
        "REPLACE(TO_CHAR(ROUND(SUM(I.QTD * I.PRECO), 2), 'FM9999999999999D00'), ',', '.') V "
        "FROM KORVA_VEN.PED P, KORVA_VEN.ITEM I, KORVA_VEN.PROD PR "
        "WHERE I.PED = P.ID AND PR.ID = I.PROD GROUP BY I.PED, PR.CODIGO, I.ID "
        "ORDER BY I.PED, PR.CODIGO) Y",
    };
    for (const char* statement : statements) {
        SCOPED_TRACE(statement);
        const Translation oneRow = db.translate(statement);
        EXPECT_EQ(oneRow.sql.find("GROUP BY"), std::string::npos) << oneRow.sql;
        const Translation reference = db.translate(grouped(statement));
        ASSERT_NE(reference.sql.find("GROUP BY"), std::string::npos) << reference.sql;
        EXPECT_EQ(rowsOf(oneRow.sql), rowsOf(reference.sql));
    }
}

TEST_F(KeyGrouping, AValueThatIsNoNumberFailsAsInTheGroupedForm) {
    db.exec("UPDATE KORVA_VEN.ITEM SET QTD = 'abc' WHERE ID = 2");
    const std::string statement =
        "SELECT I.ID, SUM(I.QTD) S FROM KORVA_VEN.ITEM I GROUP BY I.ID ORDER BY I.ID";
    std::string oneRow;
    std::string reference;
    try {
        db.run(statement);
    } catch (const std::exception& e) {
        oneRow = e.what();
    }
    try {
        db.run(grouped(statement));
    } catch (const std::exception& e) {
        reference = e.what();
    }
    EXPECT_NE(oneRow.find("ORA-01722"), std::string::npos) << oneRow;
    EXPECT_EQ(oneRow, reference);
}

TEST_F(KeyGrouping, GroupsThatMayHoldSeveralRowsKeepGroupBy) {
    struct Case {
        const char* why;
        const char* statement;
    };
    const Case cases[] = {
        {"not a key", "SELECT I.PED, SUM(I.QTD) S FROM KORVA_VEN.ITEM I GROUP BY I.PED"},
        {"a key of text",
         "SELECT PR.CODIGO, SUM(PR.PESO) S FROM KORVA_VEN.PROD PR GROUP BY PR.CODIGO"},
        {"unique but nullable",
         "SELECT PR.LOTE, SUM(PR.PESO) S FROM KORVA_VEN.PROD PR GROUP BY PR.LOTE"},
        {"unique only where positive",
         "SELECT PR.FAIXA, SUM(PR.PESO) S FROM KORVA_VEN.PROD PR GROUP BY PR.FAIXA"},
        {"a table joined by a column that is no key",
         "SELECT I.ID, SUM(P.CLIENTE) S FROM KORVA_VEN.ITEM I, KORVA_VEN.PED P "
         "WHERE P.CLIENTE = I.PED GROUP BY I.ID"},
        {"a table joined to nothing",
         "SELECT I.ID, SUM(I.QTD) S FROM KORVA_VEN.ITEM I, KORVA_VEN.PED P GROUP BY I.ID"},
        {"the grouped key's table outer-joined (its NULLs fall in one group)",
         "SELECT I.ID, COUNT(*) C FROM KORVA_VEN.PED P, KORVA_VEN.ITEM I "
         "WHERE I.PED (+) = P.ID GROUP BY I.ID"},
        {"AVG", "SELECT I.ID, AVG(I.QTD) S FROM KORVA_VEN.ITEM I GROUP BY I.ID"},
        {"HAVING",
         "SELECT I.ID, SUM(I.QTD) S FROM KORVA_VEN.ITEM I GROUP BY I.ID HAVING SUM(I.QTD) > 1"},
        {"an analytic function",
         "SELECT I.ID, SUM(SUM(I.QTD)) OVER () S FROM KORVA_VEN.ITEM I GROUP BY I.ID"},
        {"a join written with JOIN",
         "SELECT I.ID, SUM(I.QTD) S FROM KORVA_VEN.ITEM I JOIN KORVA_VEN.PED P ON P.ID = I.PED "
         "GROUP BY I.ID"},
        {"a sub-query in FROM",
         "SELECT X.ID, SUM(X.QTD) S FROM (SELECT * FROM KORVA_VEN.ITEM) X GROUP BY X.ID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Translation translation = db.translate(c.statement);
        EXPECT_NE(translation.sql.find("GROUP BY"), std::string::npos) << translation.sql;
        EXPECT_EQ(translation.sql.find("ora_sum_row"), std::string::npos) << translation.sql;
    }
    // The outer-joined case gives one group for the orders of no item, as Oracle does.
    EXPECT_EQ(db.run("SELECT I.ID, COUNT(*) C FROM KORVA_VEN.PED P, KORVA_VEN.ITEM I "
                     "WHERE I.PED (+) = P.ID GROUP BY I.ID ORDER BY I.ID")
                  .rows,
              (Rows{{"1", "1"},
                    {"2", "1"},
                    {"3", "1"},
                    {"4", "1"},
                    {"5", "1"},
                    {"6", "1"},
                    {"<null>", "2"}}));
}

TEST_F(KeyGrouping, ColumnsOfATableFixedByAGroupedKeyAreLeftOutOfGroupBy) {
    struct Case {
        const char* statement;
        const char* groupBy;   // as written in the translation
        const char* reference; // the same groups, through a key the translator cannot read
    };
    const Case cases[] = {
        // The order fixed by its key, its client tied to it by the client's key (outer join,
        // client 30 unknown): many items per group.
        {"SELECT P.ID, P.NOTA, C.NOME, SUM(I.QTD) S, COUNT(*) N "
         "FROM KORVA_VEN.PED P, KORVA_VEN.ITEM I, KORVA_VEN.CLI C "
         "WHERE I.PED = P.ID AND C.ID (+) = P.CLIENTE GROUP BY P.NOTA, C.NOME, P.ID "
         "HAVING COUNT(*) > 0 ORDER BY P.ID",
         " GROUP BY P.ID ",
         "SELECT P.ID, P.NOTA, C.NOME, SUM(I.QTD) S, COUNT(*) N "
         "FROM KORVA_VEN.PED P, KORVA_VEN.ITEM I, KORVA_VEN.CLI C "
         "WHERE I.PED = P.ID AND C.ID (+) = P.CLIENTE GROUP BY P.NOTA, C.NOME, P.ID + 0 "
         "HAVING COUNT(*) > 0 ORDER BY P.ID"},
        // Terms of a table that is not fixed stay, expressions stay.
        {"SELECT P.ID, I.OBS, SUBSTR(P.NOTA, 1, 1) N, COUNT(*) C "
         "FROM KORVA_VEN.PED P, KORVA_VEN.ITEM I WHERE I.PED = P.ID "
         "GROUP BY P.ID, P.CLIENTE, I.OBS, SUBSTR(P.NOTA, 1, 1) ORDER BY 1, 2",
         " GROUP BY P.ID, I.OBS, ora_substr(P.NOTA, 1, 1) ",
         "SELECT P.ID, I.OBS, SUBSTR(P.NOTA, 1, 1) N, COUNT(*) C "
         "FROM KORVA_VEN.PED P, KORVA_VEN.ITEM I WHERE I.PED = P.ID "
         "GROUP BY P.ID + 0, P.CLIENTE, I.OBS, SUBSTR(P.NOTA, 1, 1) ORDER BY 1, 2"},
        // The key's table outer-joined: nothing is left out.
        {"SELECT C.ID, C.NOME, COUNT(*) N FROM KORVA_VEN.PED P, KORVA_VEN.CLI C "
         "WHERE C.ID (+) = P.CLIENTE GROUP BY C.ID, C.NOME ORDER BY C.ID",
         " GROUP BY C.ID, C.NOME ",
         "SELECT C.ID, C.NOME, COUNT(*) N FROM KORVA_VEN.PED P, KORVA_VEN.CLI C "
         "WHERE C.ID (+) = P.CLIENTE GROUP BY C.ID + 0, C.NOME ORDER BY C.ID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const Translation translation = db.translate(c.statement);
        EXPECT_NE(translation.sql.find(c.groupBy), std::string::npos) << translation.sql;
        EXPECT_EQ(rowsOf(translation.sql), rowsOf(db.translate(c.reference).sql));
    }
}

TEST_F(KeyGrouping, ASubQueryGroupsOnItsOwn) {
    // The outer level groups by a key; its scalar sub-query aggregates over many rows.
    const std::string statement =
        "SELECT P.ID, SUM(P.CLIENTE) S, (SELECT SUM(I.QTD) FROM KORVA_VEN.ITEM I "
        "WHERE I.PED = P.ID) T FROM KORVA_VEN.PED P GROUP BY P.ID ORDER BY P.ID";
    const Translation translation = db.translate(statement);
    EXPECT_NE(translation.sql.find("ora_sum_row"), std::string::npos) << translation.sql;
    EXPECT_NE(translation.sql.find("ora_sum(I.QTD)"), std::string::npos) << translation.sql;
    EXPECT_EQ(rowsOf(translation.sql), rowsOf(db.translate(grouped(statement)).sql));
}

// An aggregate in a sub-query whose argument names only outer columns is the sub-query's own in
// Oracle: one value per outer row. SQLite would give it to the outer query (one row for all, or
// for all of a group); the translation computes it in the sub-query, and the outer grouping by a
// key keeps its GROUP BY. The statement without GROUP BY, with it and kept grouped (HAVING 1 = 1)
// give the same rows.
TEST_F(KeyGrouping, AnAggregateOfOuterColumnsIsComputedInItsSubQuery) {
    struct Case {
        const char* select; // before GROUP BY
        const char* key;    // the outer level's key
        Rows rows;
    } const cases[] = {
        {"SELECT C.ID, (SELECT MAX(C.ID) FROM DUAL) M FROM KORVA_VEN.CLI C",
         "C.ID",
         {{"10", "10"}, {"20", "20"}}},
        // Over the sub-query's rows: COUNT of a value that is NULL for some orders, SUM of the
        // outer value once per item, an expression of outer columns; no item: 0 and NULL.
        {"SELECT P.ID, (SELECT COUNT(P.NOTA) FROM KORVA_VEN.ITEM I WHERE I.PED = P.ID) N, "
         "(SELECT SUM(P.CLIENTE) FROM KORVA_VEN.ITEM I WHERE I.PED = P.ID) S, "
         "(SELECT MIN(P.CLIENTE + P.ID) FROM KORVA_VEN.ITEM I WHERE I.PED = P.ID) E "
         "FROM KORVA_VEN.PED P",
         "P.ID",
         {{"1", "3", "30", "11"},
          {"2", "0", "20", "12"},
          {"3", "1", "20", "23"},
          {"4", "0", "<null>", "<null>"},
          {"5", "0", "<null>", "<null>"}}},
        // In a condition of the outer level, and DISTINCT.
        {"SELECT P.ID, P.CLIENTE FROM KORVA_VEN.PED P "
         "WHERE (SELECT COUNT(DISTINCT P.CLIENTE) FROM KORVA_VEN.ITEM I WHERE I.PED = P.ID) = 1",
         "P.ID, P.CLIENTE",
         {{"1", "10"}, {"2", "10"}, {"3", "20"}}},
    };
    for (const Case& c : cases) {
        const std::string plain = std::string(c.select) + " ORDER BY 1";
        const std::string byKey = std::string(c.select) + " GROUP BY " + c.key + " ORDER BY 1";
        SCOPED_TRACE(byKey);
        EXPECT_EQ(db.run(plain).rows, c.rows) << db.translate(plain).sql;
        const Translation translation = db.translate(byKey);
        EXPECT_NE(translation.sql.find(" GROUP BY "), std::string::npos) << translation.sql;
        EXPECT_EQ(db.run(byKey).rows, c.rows) << translation.sql;
        EXPECT_EQ(rowsOf(translation.sql), rowsOf(db.translate(grouped(byKey)).sql));
        EXPECT_EQ(rowsOf(db.translate(plain).sql), rowsOf(translation.sql));
    }
}

} // namespace
} // namespace oracle::testing
