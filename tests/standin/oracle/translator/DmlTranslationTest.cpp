// INSERT, UPDATE and DELETE in the host's dialect, with Oracle's conversion of the values
// written into NUMBER and DATE columns.
#include "TranslatorTesting.h"

#include <gtest/gtest.h>

namespace oracle::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// GoogleTest builds a new fixture for each test, so every test has its own db, and SetUp can
// create the tables and start the sequence without clearing anything first.
class DmlTranslation : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec("CREATE TABLE KORVA.CLAUSULA_IN (CHAVE NUMBER(5), NUMERO NUMBER(15,4), TEXTO "
                "VARCHAR2(100), DATA DATE)");
        db.exec("CREATE TABLE KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO NUMBER(10), "
                "CROSS_DOCKING NUMBER(1), DATA DATE, USUARIO VARCHAR2(30))");
        // With LAST_NUMBER 0 and an increment of 1, the first NEXTVAL is 1; the numbers expected
        // below count from there.
        db.exec("INSERT INTO ORA_SEQUENCES (OWNER, NAME, LAST_NUMBER, INCREMENT_BY) VALUES "
                "('KORVA_VEN', 'SQ_ROMANEIO', 0, 1)");
        // The session settings decide how text becomes a value: with these, '12,5' is 12.5 and
        // '15/02/2024' is 15 February.
        db.session().decimalChar = ',';
        db.session().groupChar = '.';
        db.session().dateFormat = "DD/MM/YYYY";
        // A fixed clock lets a test compare SYSDATE with an exact text.
        db.session().fixClock("2024-06-01 08:00:00");
    }

    // Runs the statement as Oracle's, through the translation; db.sqlite is used instead where a
    // test looks at what is stored.
    Rows rows(const std::string& sql) { return db.run(sql).rows; }

    TranslatorDatabase db;
};

TEST_F(DmlTranslation, ValuesAreConvertedToTheColumnTypes) {
    const std::string insert = "INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , NUMERO )VALUES "
                               "( :CHAVE , :DADOS )";
    db.run(insert, {{"CHAVE", std::int64_t{1}}, {"DADOS", std::string("12,5")}});
    // The key is bound as text this time and must still be stored as an integer, as typeof shows
    // below.
    db.run(insert, {{"CHAVE", std::string("2")}, {"DADOS", std::string("7")}});
    db.run("insert into korva.clausula_in (chave, texto, data) values (3, 42, '15/02/2024')");
    // Read without translation, so that typeof reports the storage itself: a value left
    // unconverted would show as text.
    EXPECT_EQ(db.sqlite("select chave, numero, typeof(chave), texto, data from "
                        "korva.clausula_in order by chave")
                  .rows,
              (Rows{{"1", "12.5", "integer", "<null>", "<null>"},
                    {"2", "7", "integer", "<null>", "<null>"},
                    {"3", "<null>", "integer", "42", "2024-02-15 00:00:00"}}));
    // The key is a valid number, so the error can come only from 'abc'.
    EXPECT_THROW(db.run(insert, {{"CHAVE", std::int64_t{4}}, {"DADOS", std::string("abc")}}),
                 Error); // ORA-01722
}

TEST_F(DmlTranslation, DeleteWithoutFromAndUpdateThroughAnAlias) {
    db.exec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 10), (1, 11), (2, 20)");
    // The bind is written :Chave but supplied as CHAVE: bind names match without regard to case.
    db.run("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave", {{"CHAVE", std::int64_t{1}}});
    EXPECT_EQ(db.lastChanges(), 2);
    // SQLite's SET takes bare column names, so the alias must go from the targets yet still work
    // in the expressions. The increment is text with a decimal comma: 20 + '0,25' gives 20.25.
    db.run("update korva.clausula_in c set c.numero = c.numero + :inc, c.data = sysdate where "
           "c.chave = 2",
           {{"INC", std::string("0,25")}});
    EXPECT_EQ(rows("select chave, numero, data from korva.clausula_in"),
              (Rows{{"2", "20.25", "2024-06-01 08:00:00"}}));
    db.run("delete from korva.clausula_in x where x.chave = 2");
    EXPECT_EQ(db.value("select count(*) from korva.clausula_in"), "0");
}

TEST_F(DmlTranslation, InsertSelectTakesOneSequenceValuePerRow) {
    db.exec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, 1), (5, 2), (5, 3)");
    // Only the first branch draws from the sequence; the row of the second keeps its literal 100.
    // The expected pairs (1, 1), (2, 2), (3, 3) rely on the rows being read in the order they were
    // inserted, as the SELECT has no ORDER BY.
    db.run("insert into korva_ven.romaneio (sequencial_romaneio, cross_docking, usuario) "
           "select korva_ven.sq_romaneio.nextval, numero, user from korva.clausula_in "
           "where chave = 5 union all select 100, '0', 'X' from dual");
    EXPECT_EQ(db.sqlite("select sequencial_romaneio, cross_docking, typeof(cross_docking), "
                        "usuario from korva_ven.romaneio order by 1")
                  .rows,
              (Rows{{"1", "1", "integer", "KORVA"},
                    {"2", "2", "integer", "KORVA"},
                    {"3", "3", "integer", "KORVA"},
                    {"100", "0", "integer", "X"}}));
    // VALUES naming the sequence twice: NEXTVAL once, the same number for both columns.
    db.run("insert into korva_ven.romaneio (sequencial_romaneio, cross_docking) values "
           "(korva_ven.sq_romaneio.nextval, korva_ven.sq_romaneio.nextval)");
    // Three numbers are already used, so the next is 4. Drawing once per mention would store 4 and
    // 5.
    EXPECT_EQ(rows("select sequencial_romaneio, cross_docking from korva_ven.romaneio "
                   "where sequencial_romaneio = 4"),
              (Rows{{"4", "4"}}));
}

TEST_F(DmlTranslation, TransactionControlAndRoles) {
    EXPECT_EQ(db.translate("commit").kind, StatementKind::Commit);
    EXPECT_EQ(db.translate("ROLLBACK WORK").kind, StatementKind::Rollback);
    const Translation role = db.translate("SET ROLE KORVA_USER IDENTIFIED BY Segredo1");
    // SET ROLE becomes a query that calls a function, so it is run like any SELECT. The password
    // keeps its case.
    EXPECT_EQ(role.kind, StatementKind::Query);
    EXPECT_EQ(role.sql, "SELECT ora_set_role('KORVA_USER', 'Segredo1')");
    // The role is added only now: translating the statement did not need it, running it does.
    db.exec("INSERT INTO ORA_ROLES (ROLE, PASSWORD) VALUES ('KORVA_USER', 'Segredo1')");
    EXPECT_NO_THROW(db.run("SET ROLE KORVA_USER IDENTIFIED BY Segredo1"));
    // Differs from the accepted password only in the case of its first letter.
    EXPECT_THROW(db.run("SET ROLE KORVA_USER IDENTIFIED BY segredo1"), Error);
}

} // namespace
} // namespace oracle::testing
