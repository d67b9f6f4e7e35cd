/*
 * Prepares the database session directly through the SQLite C API: opens the file, creating it
 * with its folders when absent, selects the company and rewrites the "*BDE*" rows. The last two go
 * through one private Statement wrapper, which turns SQLite errors into exceptions carrying the
 * database's message.
 */
#include "HostSession.h"
#include <oracle/Runtime.h>

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace host {
namespace {

const char* const kDeleteRows = "DELETE FROM KORVA.KORVA_SESSION WHERE NAME LIKE '*BDE*%'";
const char* const kInsertRow =
    "INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (?1, ?2, ?3)";

// One prepared statement, finalized on every path.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        // A throw from a constructor skips the destructor; nothing leaks because
        // sqlite3_prepare_v2 leaves the statement null on failure.
        if (sqlite3_prepare_v2(db, oracle::storageSql(sql).c_str(), -1, &statement_, nullptr) !=
            SQLITE_OK)
            fail();
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& text) {
        sqlite3_bind_text(statement_, index, text.c_str(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, sqlite3_int64 value) {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    void run() {
        int rc;
        // Result rows are discarded, such as the one setCompany's SELECT yields. The reset below
        // lets the same insert run again for the next parameter.
        while ((rc = sqlite3_step(statement_)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            fail();
        sqlite3_reset(statement_);
    }

private:
    [[noreturn]] void fail() { throw std::runtime_error(sqlite3_errmsg(db_)); }
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

void execute(sqlite3* db, const char* sql) {
    Statement(db, sql).run();
}

} // namespace

std::unique_ptr<hostdb::HostDatabase> openHostDatabase(const std::string& path,
                                                       const std::string& user) {
    namespace fs = std::filesystem;
    if (!fs::exists(path)) {
        const fs::path folder = fs::path(path).parent_path();
        // A bare file name such as "demo.db" has an empty parent path, which create_directories
        // must not be given.
        if (!folder.empty())
            fs::create_directories(folder);
        hostdb::createDatabase(path);
        std::fprintf(stderr, "Created the demo database %s\n", path.c_str());
    }
    return std::make_unique<hostdb::HostDatabase>(path, user);
}

void setCompany(sqlite3* db, int company) {
    const std::string sql =
        "SELECT " + oracle::routineFunctionName("KORVA.PKG_KORVA.SET_EMPRESA") + "(?1)";
    try {
        Statement(db, sql).bind(1, sqlite3_int64{company}).run();
    } catch (const std::exception& error) {
        throw std::runtime_error("cannot choose the company " + std::to_string(company) + ": " +
                                 error.what());
    }
}

void writeSessionParameters(sqlite3* db,
                            const std::vector<std::pair<std::string, std::string>>& parameters) {
    // BEGIN stays outside the try: if it fails, there is no transaction of this function to roll
    // back.
    execute(db, "BEGIN");
    try {
        execute(db, kDeleteRows);
        Statement insert(db, kInsertRow);
        sqlite3_int64 order = 0;
        for (const auto& [name, value] : parameters)
            insert.bind(1, "*BDE*" + name).bind(2, value).bind(3, ++order).run();
        execute(db, "COMMIT");
    } catch (...) {
        // insert has already been destroyed by the unwinding, so its statement is finalized before
        // the rollback. The result is ignored so that the original error is the one rethrown.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace host
