// Sequences, USER/UID, SET ROLE and the session of each connection.
#include "RuntimeTesting.h"

#include "TestSupport.h"

namespace oracle::test {
namespace {

class SequenceTest : public RuntimeTest {
protected:
    void SetUp() override {
        // The first draws are therefore 101 and 10: last number plus increment. The tests below
        // count on these starting values.
        exec(db(), "INSERT INTO ORA_SEQUENCES(OWNER, NAME, LAST_NUMBER, INCREMENT_BY) VALUES "
                   "('KORVA_VEN', 'SQ_ROMANEIO', 100, 1), ('KORVA_MAT', 'SQ_LOG', 0, 10)");
    }
};

TEST_F(SequenceTest, NextvalIncrementsAndCurrvalRepeats) {
    // The order of the cases matters, as each draw moves the sequence for the next. Names are
    // found in either case, and SQ_LOG is found without its owner, but a wrong owner, KORVA_FIN,
    // still gives ORA-02289.
    expectCases(
        db(), {
                  {"ora_currval('KORVA_VEN.SQ_ROMANEIO')", null, "ORA-08002"},
                  {"ora_nextval('KORVA_VEN.SQ_ROMANEIO')", integer(101)},
                  {"ora_nextval('korva_ven.sq_romaneio')", integer(102)},
                  {"ora_currval('KORVA_VEN.SQ_ROMANEIO')", integer(102)},
                  {"ora_currval('SQ_ROMANEIO')", integer(102)},
                  {"ora_nextval('SQ_LOG')", integer(10)},
                  {"ora_nextval('.SQ_LOG')", integer(20)},
                  {"ora_currval('KORVA_MAT.SQ_LOG')", integer(20)},
                  {"ora_nextval('KORVA_VEN.SQ_NADA')", null, "ORA-02289: sequence does not exist"},
                  {"ora_nextval('KORVA_FIN.SQ_LOG')", null, "ORA-02289"},
              });
}

// Oracle draws sequence numbers outside the transaction: a rollback does not give them back.
TEST_F(SequenceTest, NumbersDrawnInARolledBackTransactionAreConsumed) {
    exec(db(), "BEGIN");
    EXPECT_EQ(run(db(), "SELECT ora_nextval('KORVA_VEN.SQ_ROMANEIO')").value, integer(101));
    exec(db(), "ROLLBACK");
    EXPECT_EQ(run(db(), "SELECT ora_nextval('KORVA_VEN.SQ_ROMANEIO')").value, integer(102));
}

// The function has to be called again for each row; if its result were taken as a constant, all
// three rows would get 101. The IDs are sorted before they are joined, so the order in which
// UPDATE visits the rows does not matter.
TEST_F(SequenceTest, NextvalGivesEachRowItsOwnNumber) {
    exec(db(), "CREATE TABLE T(ID INTEGER, N INTEGER)");
    exec(db(), "INSERT INTO T(N) VALUES (1), (2), (3)");
    exec(db(), "UPDATE T SET ID = ora_nextval('KORVA_VEN.SQ_ROMANEIO')");
    EXPECT_EQ(run(db(), "SELECT group_concat(ID, ',') FROM (SELECT ID FROM T ORDER BY ID)").value,
              text("101,102,103"));
    EXPECT_EQ(
        run(db(), "SELECT count(DISTINCT X) FROM (SELECT ora_nextval('SQ_LOG') X FROM T)").value,
        integer(3));
}

// NEXTVAL keeps a sequence's definition between calls; whatever may change it makes it read again:
// a writing statement of the connection that names ORA_SEQUENCES (in any case), a rollback, a
// commit of another connection (also seen by a statement that reads no table).
TEST(SequenceDefinitionTest, AChangedDefinitionIsReadAgain) {
    // Declared first so that it is destroyed last, after the connections whose file lies in it.
    // Both open the same file, because the commit of one must reach the other.
    korva::test::TempDir dir;
    Connection connection(dir.file("main.db"));
    Connection other(dir.file("main.db"));
    sqlite3* db = connection.handle();
    exec(db, "INSERT INTO ORA_SEQUENCES(OWNER, NAME, LAST_NUMBER, INCREMENT_BY) VALUES "
             "('KORVA_VEN', 'SQ_ROMANEIO', 100, 1), ('KORVA_MAT', 'SQ_LOG', 0, 1)");
    const auto next = [&](const char* name) {
        return run(db, std::string("SELECT ora_nextval('") + name + "')");
    };
    EXPECT_EQ(next("KORVA_VEN.SQ_ROMANEIO").value, integer(101));
    EXPECT_EQ(next("KORVA_VEN.SQ_ROMANEIO").value, integer(102));

    // Set forward on this connection: the next number follows the new last number.
    exec(db, "update main.ora_sequences set LAST_NUMBER = 500 where NAME = 'SQ_ROMANEIO'");
    EXPECT_EQ(next("KORVA_VEN.SQ_ROMANEIO").value, integer(501));
    // And by another connection.
    exec(other.handle(), "UPDATE ORA_SEQUENCES SET LAST_NUMBER = 1000 WHERE NAME = 'SQ_ROMANEIO'");
    EXPECT_EQ(next("KORVA_VEN.SQ_ROMANEIO").value, integer(1001));

    // An increment changed inside a transaction that rolls back is not kept.
    exec(db, "BEGIN");
    exec(db, "update ora_sequences set INCREMENT_BY = 10 where NAME = 'SQ_ROMANEIO'");
    // The values fit numbers taken in blocks of twenty: drawing 1001 takes those up to 1020, so a
    // step of 10 continues at 1030 and its block ends at 1220.
    EXPECT_EQ(next("KORVA_VEN.SQ_ROMANEIO").value, integer(1030));
    exec(db, "ROLLBACK");
    // The step is 1 again, but the numbers taken inside the transaction stay consumed, so counting
    // resumes after 1220.
    EXPECT_EQ(next("KORVA_VEN.SQ_ROMANEIO").value, integer(1221));
    EXPECT_EQ(next("KORVA_VEN.SQ_ROMANEIO").value, integer(1222));

    // A sequence dropped here or elsewhere no longer gives numbers, though its block has some.
    EXPECT_EQ(next("SQ_LOG").value, integer(1));
    exec(other.handle(), "DELETE FROM ORA_SEQUENCES WHERE NAME = 'SQ_LOG'");
    EXPECT_EQ(next("SQ_LOG").error.substr(0, 9), "ORA-02289");
    exec(db, "BEGIN");
    exec(db, "DELETE FROM ORA_SEQUENCES");
    EXPECT_EQ(next("KORVA_VEN.SQ_ROMANEIO").error.substr(0, 9), "ORA-02289");
    exec(db, "ROLLBACK");
    // The rollback brings the row back and the sequence continues after 1222; the refused draw
    // used up no number.
    EXPECT_EQ(next("KORVA_VEN.SQ_ROMANEIO").value, integer(1223));
}

TEST_F(RuntimeTest, UserAndUidComeFromTheSession) {
    // expectCases only puts SELECT in front, so an expression may bring its own FROM, as the DUMMY
    // case does. The comparison of user ids yields the integer 1 when it holds.
    expectCases(db(), {
                          {"ora_user()", text("KORVA")},
                          {"ora_uid() = (SELECT USER_ID FROM ORA_USERS WHERE USERNAME = 'KORVA')",
                           integer(1)},
                          {"DUMMY FROM DUAL", text("X")},
                      });
}

TEST_F(RuntimeTest, SetRoleChecksThePassword) {
    exec(db(), "INSERT INTO ORA_ROLES VALUES ('KORVA_ROLE', 'segredo')");
    // Success gives NULL. The role name matches in lower case too, and a wrong password and an
    // unknown role have different error codes.
    expectCases(db(), {
                          {"ora_set_role('korva_role', 'segredo')", null},
                          {"ora_set_role('KORVA_ROLE', 'errada')", null, "ORA-01979"},
                          {"ora_set_role('OUTRA', 'segredo')", null, "ORA-01924"},
                      });
}

TEST(SessionRegistryTest, EachConnectionHasItsOwnSession) {
    korva::test::TempDir dir;
    Connection first(dir.file("a.db"), "vendas");
    Connection second(dir.file("b.db"), "logistica");
    // Each setting differs between the two sessions, so a session shared by both would make one of
    // the checks below fail.
    first.session().fixClock("2024-01-01 08:00:00");
    second.session().fixClock("2030-12-31 18:30:00");
    second.session().decimalChar = ',';

    EXPECT_EQ(run(first.handle(), "SELECT ora_user()").value, text("VENDAS"));
    EXPECT_EQ(run(second.handle(), "SELECT ora_user()").value, text("LOGISTICA"));
    EXPECT_EQ(run(first.handle(), "SELECT ora_sysdate()").value, text("2024-01-01 08:00:00"));
    EXPECT_EQ(run(second.handle(), "SELECT ora_sysdate()").value, text("2030-12-31 18:30:00"));
    EXPECT_EQ(run(first.handle(), "SELECT ora_to_char(0.5)").value, text(".5"));
    EXPECT_EQ(run(second.handle(), "SELECT ora_to_char(0.5)").value, text(",5"));
    EXPECT_EQ(&sessionOf(first.handle()), &first.session());
    EXPECT_NE(&sessionOf(first.handle()), &sessionOf(second.handle()));
}

TEST(SessionRegistryTest, InstallIsIdempotentAndTheSessionEndsWithTheConnection) {
    korva::test::TempDir dir;
    const std::string path = dir.file("main.db");
    {
        Connection connection(path, "korva");
        connection.session().fixClock("2024-01-01 00:00:00");
        // A second install on the same handle must keep the session, here seen by its clock, and
        // must not add second rows to DUAL and ORA_USERS.
        install(connection.handle(), "korva");
        EXPECT_EQ(connection.session().sysdate(), "2024-01-01 00:00:00");
        EXPECT_EQ(run(connection.handle(), "SELECT count(*) FROM DUAL").value, integer(1));
        EXPECT_EQ(run(connection.handle(), "SELECT count(*) FROM ORA_USERS").value, integer(1));
    }
    // A raw handle closed by its owner: the session goes with it.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    install(raw, "other");
    EXPECT_EQ(sessionOf(raw).user, "OTHER");
    // The file still holds the KORVA user from the block above, so the new user gets the next id,
    // 2.
    EXPECT_EQ(sessionOf(raw).uid, 2);
    sqlite3_close(raw);
    // Closing the handle ends its session, so the lookup throws instead of returning the old one.
    EXPECT_THROW(sessionOf(raw), Error);
}

} // namespace
} // namespace oracle::test
