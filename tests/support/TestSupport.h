#pragma once
// Shared test harness: temporary folders and fresh stand-in databases.
#include <hostdb/HostDatabase.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace korva::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Path of a fresh copy of the demo database (or of the empty schema) in dir. The database is
// built once per test program and copied, so each test starts from the same state quickly.
std::string freshDatabase(const TempDir& dir, bool withDemoData = true);

// The stand-in database at databasePath served through ODBC: unixODBC, the SQLite ODBC driver
// (named by its path, no system-wide configuration) and the stand-in's runtime extension.
std::string standinOdbcConnection(const std::string& databasePath);
// Empty when that driver is installed; otherwise why the tests over ODBC are skipped (a test
// over ODBC starts with: if (auto why = odbcDriverMissing(); !why.empty()) GTEST_SKIP() << why;).
std::string odbcDriverMissing();

// A fresh demo database opened as the host opens it.
class DemoDatabase {
public:
    explicit DemoDatabase(bool withDemoData = true);
    sqlite3* handle() const { return db_->handle(); }
    oracle::Session& session() const { return db_->session(); }
    const std::string& path() const { return path_; }
    const TempDir& dir() const { return dir_; }

    // Straight to SQLite, past the library (setting up and checking rows): runs a script, and
    // reads the first column of a statement's rows as text (NULL as "NULL"). Throw
    // std::runtime_error with SQLite's message and the statement.
    void exec(const std::string& sql) const;
    std::vector<std::string> column(const std::string& sql) const;

private:
    TempDir dir_;
    std::string path_;
    std::unique_ptr<hostdb::HostDatabase> db_;
};

} // namespace korva::test
