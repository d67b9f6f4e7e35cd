// ROWNUM of the outermost select list left to the caller: the translation yields 0 in those
// columns and says which they are; numbered by position, the rows are those of the window form.
// Wherever the position is not Oracle's number (ORDER BY, grouping, DISTINCT, an analytic
// function at that level, a sub-query, an INSERT) the window form stays.
#include "TranslatorTesting.h"

#include <gtest/gtest.h>

namespace oracle::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class CallerRowNumbers : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec("CREATE TABLE KORVA_VEN.T (ID NUMBER(5), NOME VARCHAR2(10))");
        db.exec("INSERT INTO KORVA_VEN.T VALUES (3, 'c'), (1, 'a'), (2, 'b'), (4, NULL)");
    }

    Translation byCaller(const std::string& statement) {
        SqliteCatalog catalog(db.handle());
        return translate(statement, catalog, {.rowNumbersByCaller = true});
    }

    // The rows of the translation with each numbered column set to the row's position.
    Rows numbered(const Translation& translation) {
        Rows rows = db.sqlite(translation.sql).rows;
        for (std::size_t position = 0; position < rows.size(); ++position) {
            for (std::size_t fromEnd : translation.rowNumbersFromEnd) {
                std::string& value = rows[position][rows[position].size() - fromEnd];
                EXPECT_EQ(value, "0");
                value = std::to_string(position + 1);
            }
        }
        return rows;
    }

    TranslatorDatabase db;
};

TEST_F(CallerRowNumbers, OutermostRownumColumnsAreLeftToTheCaller) {
    struct Case {
        const char* statement;
        std::vector<std::size_t> fromEnd;
    };
    const Case cases[] = {
        {"SELECT Y.*, ROWNUM SEQ FROM (SELECT ID, NOME FROM KORVA_VEN.T ORDER BY NOME DESC) Y",
         {1}},
        {"SELECT ROWNUM, ID, ROWNUM N FROM (SELECT ID FROM KORVA_VEN.T ORDER BY ID) "
         "WHERE ROWNUM <= 3",
         {3, 1}},
        {"SELECT ID, ROWNUM R, NOME FROM KORVA_VEN.T WHERE ID > 1", {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const Translation translation = byCaller(c.statement);
        EXPECT_EQ(translation.sql.find("ROW_NUMBER"), std::string::npos) << translation.sql;
        EXPECT_EQ(translation.rowNumbersFromEnd, c.fromEnd);
        const Translation window = db.translate(c.statement);
        EXPECT_TRUE(window.rowNumbersFromEnd.empty());
        EXPECT_EQ(numbered(translation), db.sqlite(window.sql).rows);
        EXPECT_EQ(db.sqlite("SELECT * FROM (" + translation.sql + ") LIMIT 0").columns,
                  db.sqlite("SELECT * FROM (" + window.sql + ") LIMIT 0").columns);
    }
}

TEST_F(CallerRowNumbers, RownumThatIsNotThePositionStaysInTheStatement) {
    const char* const statements[] = {
        "SELECT ROWNUM R, ID FROM KORVA_VEN.T ORDER BY ID",
        "SELECT DISTINCT ROWNUM R, NOME FROM KORVA_VEN.T",
        "SELECT ROWNUM R, COUNT(*) C FROM KORVA_VEN.T",
        "SELECT ROWNUM R, ROW_NUMBER() OVER (ORDER BY ID) Q FROM KORVA_VEN.T",
        "SELECT ROWNUM R, T.* FROM KORVA_VEN.T",
        "SELECT ID FROM (SELECT ROWNUM R, ID FROM KORVA_VEN.T) WHERE R > 1",
        "SELECT ROWNUM R FROM KORVA_VEN.T UNION ALL SELECT ROWNUM FROM KORVA_VEN.T",
    };
    for (const char* statement : statements) {
        SCOPED_TRACE(statement);
        const Translation translation = byCaller(statement);
        EXPECT_TRUE(translation.rowNumbersFromEnd.empty());
        EXPECT_EQ(translation.sql, db.translate(statement).sql);
    }
    SqliteCatalog catalog(db.handle());
    const Translation insert =
        translate("INSERT INTO KORVA_VEN.T (ID, NOME) SELECT ROWNUM, NOME FROM KORVA_VEN.T",
                  catalog, {.rowNumbersByCaller = true});
    EXPECT_TRUE(insert.rowNumbersFromEnd.empty());
    EXPECT_NE(insert.sql.find("ROW_NUMBER"), std::string::npos) << insert.sql;
}

} // namespace
} // namespace oracle::testing
