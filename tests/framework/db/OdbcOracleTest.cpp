// The ODBC backend in front of a server that calls itself "Oracle": a recording ODBC driver,
// loaded by the real driver manager (unixODBC) from its path, shows what the library sends —
// its SQL untranslated, byte for byte, each value bound in its own type — and answers each SELECT
// with the values it received, so that they also come back through the fetch.
#include "DbFixture.h"
#include "db/OdbcBackend.h"
#include "db/OdbcConnection.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace korva::db::test {
namespace {

using Events = std::vector<std::string>;

// The record of the driver, which the driver manager loaded into this process.
class DriverRecord {
public:
    DriverRecord() {
        handle_ = dlopen(KORVA_RECORDING_ODBC_DRIVER, RTLD_NOW | RTLD_NOLOAD);
        if (handle_ == nullptr)
            throw std::runtime_error("the recording driver is not loaded");
        event_ = reinterpret_cast<const char* (*)(int)>(dlsym(handle_, "korva_recording_event"));
        clear_ = reinterpret_cast<void (*)()>(dlsym(handle_, "korva_recording_clear"));
        if (event_ == nullptr || clear_ == nullptr)
            throw std::runtime_error("the recording driver has no record");
    }
    ~DriverRecord() { dlclose(handle_); }
    DriverRecord(const DriverRecord&) = delete;
    DriverRecord& operator=(const DriverRecord&) = delete;

    // The events since the last call (and forgets them).
    Events take() {
        Events events;
        for (int i = 0; const char* event = event_(i); ++i)
            events.emplace_back(event);
        clear_();
        return events;
    }

private:
    void* handle_ = nullptr;
    const char* (*event_)(int) = nullptr;
    void (*clear_)() = nullptr;
};

class OdbcOracleTest : public ::testing::Test {
protected:
    OdbcOracleTest() {
        database.attach(HandleKind::Odbc, connection.handle());
        record.take();
    }
    ~OdbcOracleTest() override { database.detach(); }

    OdbcConnection connection{std::string("DRIVER=") + KORVA_RECORDING_ODBC_DRIVER};
    Database database;
    DriverRecord record;
};

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What an Oracle driver receives for a text of the library without ':' in its comments and
// quoted names: each ":NAME" outside the '...' literals replaced by "?", every other byte as
// written.
std::string withMarkers(const std::string& sql) {
    const auto nameChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#';
    };
    std::string out;
    bool inLiteral = false; // '' inside a literal closes and reopens it: the same outcome
    for (std::size_t i = 0; i < sql.size(); ++i) {
        if (sql[i] == '\'')
            inLiteral = !inLiteral;
        if (!inLiteral && sql[i] == ':' && i + 1 < sql.size() && nameChar(sql[i + 1])) {
            out += '?';
            while (i + 1 < sql.size() && nameChar(sql[i + 1]))
                ++i;
        } else {
            out += sql[i];
        }
    }
    return out;
}

TEST_F(OdbcOracleTest, TheOracleDialectIsChosenByTheDbmsName) {
    auto& backend = dynamic_cast<OdbcBackend&>(database.backend());
    EXPECT_EQ(backend.dbmsName(), "Oracle");
    EXPECT_EQ(backend.dialect(), OdbcDialect::Oracle);
}

// A real server's user is the one the connection string names: no login statement is sent.
TEST_F(OdbcOracleTest, AnotherUserIsRefusedWithoutAStatement) {
    try {
        connection.logIn("LOGISTICA");
        FAIL() << "no error";
    } catch (const DatabaseError& error) {
        EXPECT_STREQ(error.what(), "O usuário de uma conexão ODBC ao servidor Oracle é o da "
                                   "string de conexão (UID); informe-o nela.");
    }
    EXPECT_EQ(record.take(), Events{});
}

// Every statement of the library's statement tables (the translator's seed corpus) reaches the
// Oracle driver as the library wrote it.
TEST_F(OdbcOracleTest, ThePluginsStatementsArriveUntranslated) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(KORVA_STATEMENT_CORPUS))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 50u);
    std::map<std::string, long> markersOf; // texts already prepared (some appear twice)
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string sql = fileText(file);
        Statement& statement = database.backend().prepare(sql);
        std::vector<std::pair<std::string, Variant>> values;
        for (const auto& name : statement.parameterNames())
            values.emplace_back(name, Variant());
        statement.execute(values);
        Events events = record.take();
        ASSERT_FALSE(events.empty());
        if (!markersOf.count(sql)) {
            const std::string sent = withMarkers(sql);
            EXPECT_EQ(events.front(), "PREPARE " + sent);
            markersOf[sql] =
                std::count(sent.begin(), sent.end(), '?') - std::count(sql.begin(), sql.end(), '?');
            events.erase(events.begin());
        }
        // One NULL per marker, then the execution.
        Events expected;
        for (long i = 1; i <= markersOf[sql]; ++i)
            expected.push_back("BIND " + std::to_string(i) + " C_CHAR VARCHAR NULL");
        expected.push_back("EXECUTE");
        EXPECT_EQ(events, expected);
    }
}

TEST_F(OdbcOracleTest, LiteralsCommentsAndAssignmentsKeepTheirColons) {
    const struct {
        std::string sql;
        std::string sent;
    } cases[] = {
        {"SELECT :Empresa, ':X' A, \"B:C\" FROM DUAL -- :D\nWHERE 1 = :empresa",
         "SELECT ?, ':X' A, \"B:C\" FROM DUAL -- :D\nWHERE 1 = ?"},
        {"BEGIN v := :valor; /* :nada */ KORVA.PKG_KORVA.SET_EMPRESA(:1); END;",
         "BEGIN v := ?; /* :nada */ KORVA.PKG_KORVA.SET_EMPRESA(?); END;"},
        {"SELECT 'it''s :x' T FROM DUAL", "SELECT 'it''s :x' T FROM DUAL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        database.backend().prepare(c.sql);
        EXPECT_EQ(record.take(), Events{"PREPARE " + c.sent});
    }
}

TEST_F(OdbcOracleTest, EveryValueTypeArrivesAsSentAndComesBack) {
    const Blob bytes{0, 1, 2, 255, 0};
    const std::string accented = "Pão de açúcar";
    const std::string longText = std::string(5000, 'x') + "fim";
    const DateTime when = *DateTime::fromIso("2024-12-31 23:59:58");
    Query query(database, "SELECT :I, :F, :T, :D, :B, :N, :E, :L, :I, :S FROM DUAL");
    query.setInteger("I", 9000000001LL);
    query.setFloat("F", 1234.5);
    query.setText("T", accented);
    query.setDateTime("D", when);
    query.setBlob("B", bytes);
    query.setNull("N");
    query.setText("E", "");
    query.setText("L", longText);
    query.setParam("S", Variant(-7));
    query.open();

    EXPECT_EQ(
        record.take(),
        (Events{"PREPARE SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ? FROM DUAL",
                "BIND 1 C_SBIGINT BIGINT 9000000001", "BIND 2 C_DOUBLE DOUBLE 1234.5",
                "BIND 3 C_CHAR VARCHAR " + accented,
                "BIND 4 C_TYPE_TIMESTAMP TYPE_TIMESTAMP 2024-12-31 23:59:58.000000000",
                "BIND 5 C_BINARY LONGVARBINARY 000102ff00", "BIND 6 C_CHAR VARCHAR NULL",
                "BIND 7 C_CHAR VARCHAR NULL", "BIND 8 C_CHAR LONGVARCHAR " + longText,
                "BIND 9 C_SBIGINT BIGINT 9000000001", "BIND 10 C_SBIGINT BIGINT -7", "EXECUTE"}));

    ASSERT_EQ(query.recordCount(), 1);
    EXPECT_EQ(query.field(0).value(), Variant(std::int64_t{9000000001LL}));
    EXPECT_EQ(query.field(1).value(), Variant(1234.5));
    EXPECT_EQ(query.field(2).value(), Variant(accented));
    EXPECT_EQ(query.field(3).value(), Variant(when));
    EXPECT_TRUE(query.field(3).isDate());
    EXPECT_EQ(query.field(4).value(), Variant(bytes));
    EXPECT_TRUE(query.field(5).isNull());
    EXPECT_TRUE(query.field(6).isNull());
    EXPECT_EQ(query.field(7).value(), Variant(longText)); // fetched in pieces
    EXPECT_EQ(query.field(9).value(), Variant(std::int64_t{-7}));
}

TEST_F(OdbcOracleTest, TransactionsUseTheConnectionsCommitMode) {
    Query insert(database, "INSERT INTO KORVA.TESTE (C) VALUES (:C)");
    database.startTransaction();
    insert.setInteger("C", 1);
    insert.execSql();
    database.commit();
    EXPECT_EQ(record.take(),
              (Events{"AUTOCOMMIT OFF", "PREPARE INSERT INTO KORVA.TESTE (C) VALUES (?)",
                      "BIND 1 C_SBIGINT BIGINT 1", "EXECUTE", "ENDTRAN COMMIT", "AUTOCOMMIT ON"}));

    database.startTransaction();
    insert.execSql();
    Query rollback(database, "ROLLBACK");
    rollback.execSql();
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(record.take(), (Events{"AUTOCOMMIT OFF", "BIND 1 C_SBIGINT BIGINT 1", "EXECUTE",
                                     "ENDTRAN ROLLBACK", "AUTOCOMMIT ON"}));

    // Detaching inside a transaction rolls it back and gives the host automatic commit.
    database.startTransaction();
    insert.execSql();
    database.detach();
    EXPECT_EQ(record.take(), (Events{"AUTOCOMMIT OFF", "BIND 1 C_SBIGINT BIGINT 1", "EXECUTE",
                                     "ENDTRAN ROLLBACK", "AUTOCOMMIT ON"}));
}

TEST_F(OdbcOracleTest, EachTextIsPreparedOnceAndServerErrorsKeepTheirOraText) {
    for (int i = 0; i < 3; ++i) {
        Query query(database, "SELECT NOME FROM KORVA.TESTE WHERE CODIGO = :C");
        query.setInteger("C", i);
        query.open();
    }
    const Events events = record.take();
    EXPECT_EQ(std::count(events.begin(), events.end(),
                         "PREPARE SELECT NOME FROM KORVA.TESTE WHERE CODIGO = ?"),
              1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "EXECUTE"), 3);

    Query missing(database, "SELECT CODIGO FROM KORVA.NAO_EXISTE");
    try {
        missing.open();
        FAIL() << "no error";
    } catch (const DatabaseError& error) {
        EXPECT_STREQ(error.what(), "ORA-00942: table or view does not exist");
    }
}

} // namespace
} // namespace korva::db::test
