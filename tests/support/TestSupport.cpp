/*
 * Gives each test a private folder and a database it can change without touching another test's.
 * Each of the two databases, demo or empty, is built on first request in a template folder that
 * lives as long as the program; its files are then copied into the caller's folder and opened
 * there. SQL given to exec and column passes through oracle::storageSql before SQLite sees it.
 */
#include "TestSupport.h"

#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace korva::test {
namespace {

fs::path uniqueFolder(const std::string& prefix) {
    static std::atomic<int> counter{0};
    std::random_device random;
    for (;;) {
        fs::path candidate = fs::temp_directory_path() /
                             (prefix + std::to_string(::getpid()) + "-" +
                              std::to_string(counter++) + "-" + std::to_string(random() % 100000));
        // create_directory returns false when the name is already taken, so the loop draws a new
        // counter and random number; other failures throw.
        if (fs::create_directory(candidate))
            return candidate;
    }
}

} // namespace

TempDir::TempDir() : path_(uniqueFolder("korva-test-")) {}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string freshDatabase(const TempDir& dir, bool withDemoData) {
    static std::mutex lock;
    static std::unique_ptr<TempDir> templates;
    // Held through the copy as well, so no thread copies a template that another is still
    // building.
    std::lock_guard guard(lock);
    if (!templates)
        templates = std::make_unique<TempDir>();
    const fs::path source = templates->path() / (withDemoData ? "demo.db" : "empty.db");
    if (!fs::exists(source))
        hostdb::createDatabase(source.string(), withDemoData);
    const fs::path target = dir.path() / source.filename();
    const auto from = oracle::databaseFiles(source.string());
    const auto to = oracle::databaseFiles(target.string());
    // Both lists come from the same function, so entry i of one pairs with entry i of the other; a
    // file the template lacks is skipped.
    for (size_t i = 0; i < from.size(); ++i)
        if (fs::exists(from[i]))
            fs::copy_file(from[i], to[i], fs::copy_options::overwrite_existing);
    return target.string();
}

// dir_ is declared before path_ and db_, so the folder exists before the copy, and the connection
// goes before the folder is removed.
DemoDatabase::DemoDatabase(bool withDemoData)
    : path_(freshDatabase(dir_, withDemoData)), db_(std::make_unique<hostdb::HostDatabase>(path_)) {
}

void DemoDatabase::exec(const std::string& sql) const {
    char* message = nullptr;
    if (sqlite3_exec(handle(), oracle::storageSql(sql).c_str(), nullptr, nullptr, &message) !=
        SQLITE_OK) {
        const std::string text = message ? message : "error";
        sqlite3_free(message);
        throw std::runtime_error(text + " in: " + sql);
    }
}

std::vector<std::string> DemoDatabase::column(const std::string& sql) const {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(handle(), oracle::storageSql(sql).c_str(), -1, &raw, nullptr) !=
        SQLITE_OK)
        throw std::runtime_error(std::string(sqlite3_errmsg(handle())) + " in: " + sql);
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, sqlite3_finalize);
    std::vector<std::string> values;
    while (sqlite3_step(raw) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(raw, 0);
        values.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
    return values;
}

std::string standinOdbcConnection(const std::string& databasePath) {
    return std::string("Driver=") + KORVA_SQLITE_ODBC_DRIVER + ";Database=" + databasePath +
           ";LoadExt=" + KORVA_STANDIN_EXTENSION + ";BigInt=1";
}

std::string odbcDriverMissing() {
    const std::string driver = KORVA_SQLITE_ODBC_DRIVER;
    if (!driver.empty() && fs::exists(driver))
        return {};
    return "the SQLite ODBC driver (Debian's libsqliteodbc) is not installed" +
           (driver.empty() ? std::string() : " at " + driver) +
           ": the tests over ODBC are skipped; scripts/setup installs it";
}

} // namespace korva::test
