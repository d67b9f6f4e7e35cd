#include "TestSupport.h"

#include <atomic>
#include <mutex>
#include <random>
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
        if (fs::create_directory(candidate))
            return candidate;
    }
}

} // namespace

TempDir::TempDir() : path_(uniqueFolder("korva-test-")) {}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string freshDatabase(const TempDir& dir, bool withDemoData) {
    static std::mutex lock;
    static std::unique_ptr<TempDir> templates;
    std::lock_guard guard(lock);
    if (!templates)
        templates = std::make_unique<TempDir>();
    const fs::path source = templates->path() / (withDemoData ? "demo.db" : "empty.db");
    if (!fs::exists(source))
        hostdb::createDatabase(source.string(), withDemoData);
    const fs::path target = dir.path() / source.filename();
    const auto from = oracle::databaseFiles(source.string());
    const auto to = oracle::databaseFiles(target.string());
    for (size_t i = 0; i < from.size(); ++i)
        if (fs::exists(from[i]))
            fs::copy_file(from[i], to[i], fs::copy_options::overwrite_existing);
    return target.string();
}

DemoDatabase::DemoDatabase(bool withDemoData)
    : path_(freshDatabase(dir_, withDemoData)), db_(std::make_unique<hostdb::HostDatabase>(path_)) {
}

} // namespace korva::test
