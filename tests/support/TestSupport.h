#pragma once
// Shared test harness: temporary folders and fresh stand-in databases.
#include <hostdb/HostDatabase.h>

#include <filesystem>
#include <memory>
#include <string>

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

// A fresh demo database opened as the host opens it.
class DemoDatabase {
public:
    explicit DemoDatabase(bool withDemoData = true);
    sqlite3* handle() const { return db_->handle(); }
    oracle::Session& session() const { return db_->session(); }
    const std::string& path() const { return path_; }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    std::string path_;
    std::unique_ptr<hostdb::HostDatabase> db_;
};

} // namespace korva::test
