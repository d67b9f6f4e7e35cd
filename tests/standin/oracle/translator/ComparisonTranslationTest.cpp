// Comparisons with Oracle's implicit conversions keep what plain comparisons had: a comparison of
// one type is written unchanged, and a column compared with a bind value of its own type is still
// searched through its index; a bind value's type is decided each time the statement runs.
#include "TranslatorTesting.h"

#include <gtest/gtest.h>

namespace oracle::testing {
namespace {

class ComparisonTranslation : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec("CREATE TABLE KORVA.VEICULO (CODIGO NUMBER(10) PRIMARY KEY, PLACA VARCHAR2(10), "
                "TIPO_RODADO VARCHAR2(2), AQUISICAO DATE)");
        db.exec("CREATE INDEX KORVA.IX_VEICULO_PLACA ON KORVA.VEICULO (PLACA)");
        db.exec("CREATE INDEX KORVA.IX_VEICULO_AQUISICAO ON KORVA.VEICULO (AQUISICAO)");
        db.exec("INSERT INTO KORVA.VEICULO VALUES (1, 'ABC1234', '02', '2024-03-15 00:00:00'), "
                "(2, '2', '05', '2024-03-16 00:00:00'), (3, '02', '00', NULL)");
    }

    // The query plan of a statement's translation: "SEARCH ..." or "SCAN ..." lines.
    std::string plan(const std::string& oracleSql) {
        std::string lines;
        for (const auto& row : db.sqlite("EXPLAIN QUERY PLAN " + db.translate(oracleSql).sql).rows)
            lines += row.back() + "\n";
        return lines;
    }

    static bool searchesIndex(const std::string& plan) {
        return plan.find("SEARCH") != std::string::npos && plan.find("SCAN") == std::string::npos;
    }

    TranslatorDatabase db;
};

TEST_F(ComparisonTranslation, SameTypesAreWrittenUnchanged) {
    for (const char* condition :
         {"PLACA = 'ABC1234'", "CODIGO = 1", "PLACA < TIPO_RODADO", "AQUISICAO > DATE '2024-01-01'",
          "CODIGO BETWEEN 1 AND 2", "PLACA IN ('A', 'B')"}) {
        const std::string sql =
            db.translate(std::string("SELECT CODIGO FROM KORVA.VEICULO WHERE ") + condition).sql;
        EXPECT_EQ(sql.find("ora_"), std::string::npos) << condition << ": " << sql;
    }
}

TEST_F(ComparisonTranslation, BindValuesKeepTheColumnsIndex) {
    for (const char* condition : {"CODIGO = :V", "PLACA = :V", "AQUISICAO = :V", "PLACA = 'X'",
                                  "CODIGO = '1'", "AQUISICAO >= '15/03/2024'"}) {
        const std::string where =
            plan(std::string("SELECT TIPO_RODADO FROM KORVA.VEICULO WHERE ") + condition);
        EXPECT_TRUE(searchesIndex(where)) << condition << ":\n" << where;
    }
}

TEST_F(ComparisonTranslation, OneStatementDecidesByTheBoundType) {
    const std::string sql =
        "SELECT CODIGO FROM KORVA.VEICULO WHERE TIPO_RODADO = :V ORDER BY CODIGO";
    using Rows = std::vector<std::vector<std::string>>;
    EXPECT_EQ(db.run(sql, {{"V", std::string("2")}}).rows, (Rows{}));
    EXPECT_EQ(db.run(sql, {{"V", std::string("02")}}).rows, (Rows{{"1"}}));
    EXPECT_EQ(db.run(sql, {{"V", std::int64_t{2}}}).rows, (Rows{{"1"}}));
    EXPECT_EQ(db.run(sql, {{"V", 5.0}}).rows, (Rows{{"2"}}));
    EXPECT_EQ(db.run(sql, {{"V", std::int64_t{0}}}).rows, (Rows{{"3"}}));
    EXPECT_TRUE(db.run(sql, {{"V", SqlValue{}}}).rows.empty());
    // A number against a text that is none: Oracle's error, not an empty answer.
    EXPECT_THROW(
        db.run("SELECT CODIGO FROM KORVA.VEICULO WHERE PLACA = :V", {{"V", std::int64_t{2}}}),
        Error);
}

TEST_F(ComparisonTranslation, TextColumnsAgainstNumbersAreConverted) {
    using Rows = std::vector<std::vector<std::string>>;
    EXPECT_EQ(db.run("SELECT CODIGO, CASE WHEN TIPO_RODADO IN (02, 05) THEN 2 ELSE 3 END EIXOS "
                     "FROM KORVA.VEICULO ORDER BY CODIGO")
                  .rows,
              (Rows{{"1", "2"}, {"2", "2"}, {"3", "3"}}));
    EXPECT_EQ(db.run("SELECT CODIGO FROM KORVA.VEICULO WHERE TIPO_RODADO = 0").rows, (Rows{{"3"}}));
    // In a sub-query's column and a loop of a block alike.
    EXPECT_EQ(
        db.run("SELECT COUNT(*) FROM (SELECT TIPO_RODADO T FROM KORVA.VEICULO) WHERE T > 1").rows,
        (Rows{{"2"}}));
    EXPECT_EQ(db.run("SELECT CODIGO FROM KORVA.VEICULO WHERE CODIGO IN (SELECT TIPO_RODADO FROM "
                     "KORVA.VEICULO) ORDER BY CODIGO")
                  .rows,
              (Rows{{"2"}}));
    db.run("BEGIN FOR r IN (SELECT CODIGO FROM KORVA.VEICULO WHERE CODIGO = 2) LOOP UPDATE "
           "KORVA.VEICULO SET PLACA = 'LAÇO' WHERE TIPO_RODADO = r.CODIGO + 3; END LOOP; END;");
    EXPECT_EQ(db.value("SELECT PLACA FROM KORVA.VEICULO WHERE CODIGO = 2"), "LAÇO");
}

} // namespace
} // namespace oracle::testing
