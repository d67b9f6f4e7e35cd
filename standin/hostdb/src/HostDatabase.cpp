#include <hostdb/HostDatabase.h>

#include "EmbeddedScripts.h"
#include "Query.h"

#include <oracle/Translator.h>

#include <sqlite3.h>

#include <cctype>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace hostdb {
namespace {

bool inMemory(const std::string& path) {
    return path == ":memory:";
}

// Demo data scripts carry "_demo" in their names, the session's private tables "_sessao"; all
// other scripts build the schema.
bool isDemoScript(const std::string& name) {
    return name.find("_demo") != std::string::npos;
}

bool isSessionScript(const std::string& name) {
    return name.find("_sessao") != std::string::npos;
}

std::string quotedName(const std::string& name) {
    std::string text = "\"";
    for (char c : name) {
        text += c;
        if (c == '"')
            text += '"';
    }
    return text + "\"";
}

// The demo data's rows stored again through the limits of their columns, as Oracle stores the
// scripts' INSERTs: numbers rounded to their scale, CHAR padded, a value too large refused
// (ORA-12899, ORA-01438), so that the demo never holds what the host's database would refuse.
void storeWithinColumnLimits(sqlite3* db) {
    std::vector<std::string> tables;
    {
        Query names(db, "SELECT name FROM main.sqlite_master WHERE type = 'table'"
                        " AND name LIKE '%.%' ORDER BY name");
        while (names.next())
            tables.push_back(*names.text(0));
    }
    for (const std::string& table : tables) {
        std::string sets;
        Query columns(db, "SELECT name, type FROM pragma_table_info(?1)");
        columns.bind(1, table);
        while (columns.next()) {
            const std::string column = *columns.text(0);
            const oracle::ColumnType type =
                oracle::columnTypeOfDeclared(columns.text(1).value_or(""));
            const bool limited = (type.kind == oracle::ColumnKind::Number && type.precision > 0) ||
                                 (type.kind == oracle::ColumnKind::Text && type.length > 0);
            if (!limited)
                continue;
            sets += (sets.empty() ? "" : ", ") + quotedName(column) + " = " +
                    oracle::storedColumnValue(type, table + "." + column, quotedName(column));
        }
        if (!sets.empty())
            execute(db, "UPDATE " + quotedName(table) + " SET " + sets);
    }
}

void runScripts(sqlite3* db, bool withDemoData) {
    execute(db, "BEGIN");
    try {
        for (const auto& [name, text] : embeddedScripts()) {
            if ((isDemoScript(name) && !withDemoData) || isSessionScript(name))
                continue;
            try {
                execute(db, text);
            } catch (const oracle::Error& error) {
                throw oracle::Error(std::string(error.what()) + " (script " + name + ")");
            }
        }
        if (withDemoData)
            storeWithinColumnLimits(db);
        execute(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

const std::string& existingDatabase(const std::string& path) {
    if (!inMemory(path) && !fs::exists(path))
        throw oracle::Error("ORA-01034: ORACLE not available (no database at " + path + ")");
    return path;
}

std::string upperCase(std::string text) {
    for (auto& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// What the ERP's login does for its session: the Brazilian NLS settings and the user's
// default company (when the user is registered and has one).
void logIn(sqlite3* db) {
    const oracle::Session& session = oracle::sessionOf(db);
    Query(db, "SELECT " + oracle::routineFunctionName("KORVA.SET_NLS_PARAMETERS") + "()").run();
    Query registered(db, "SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = '" +
                             oracle::storageTable("KORVA", "USUARIO") + "'");
    if (!registered.next())
        return;
    Query user(db, "SELECT CODIGO_EMPRESA_PADRAO FROM KORVA.USUARIO WHERE USUARIO = ?1");
    if (!user.bind(1, session.user).next() || user.isNull(0))
        return;
    Query(db, "SELECT " + oracle::routineFunctionName("KORVA.PKG_KORVA.SET_EMPRESA") + "(?1)")
        .bind(1, user.integer(0))
        .run();
}

void createSessionTables(sqlite3* db) {
    for (const auto& [name, text] : embeddedScripts())
        if (isSessionScript(name))
            execute(db, text);
}

void createDatabase(const std::string& path, bool withDemoData) {
    if (path.empty())
        throw oracle::Error("ORA-20001: Informe o arquivo do banco de dados.");
    const auto files = oracle::databaseFiles(path);
    if (!inMemory(path)) {
        for (const auto& file : files)
            if (fs::exists(file))
                throw oracle::Error("ORA-20001: Já existe um banco de dados em " + path + ".");
        for (const auto& file : oracle::oldFormatFiles(path))
            if (fs::exists(file))
                throw oracle::Error("ORA-20001: Já existe um banco de dados do formato antigo em " +
                                    path + " (" + file + "); remova os seus arquivos antes.");
    }
    try {
        oracle::Connection connection(path);
        runScripts(connection.handle(), withDemoData);
        // The log folded into the file: a new database is one file (and its counters).
        execute(connection.handle(), "PRAGMA main.wal_checkpoint(TRUNCATE)");
    } catch (...) {
        // A half-built database would be refused by the next attempt: remove its files.
        if (!inMemory(path))
            for (const auto& file : files) {
                std::error_code ignored;
                for (const char* suffix : {"", "-journal", "-wal", "-shm"})
                    fs::remove(file + suffix, ignored);
            }
        throw;
    }
}

HostDatabase::HostDatabase(const std::string& path, const std::string& user)
    : connection_(existingDatabase(path), upperCase(user)) {
    installRoutines(connection_.handle());
    logIn(connection_.handle());
}

} // namespace hostdb
