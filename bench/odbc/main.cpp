// korva_odbc_bench: the export at volume over ODBC against the native handle, in the same run.
// Two demo databases of the shipped format, each with the same N more pending orders of company 3
// (PathFind, 5 items each); the real korva-rotas exports them all ("gerar pendentes --all") once
// with --db and once with --odbc (unixODBC, the SQLite ODBC driver and the stand-in's runtime
// extension), both with the database's own durable commits (WAL, synchronous NORMAL). Each round
// makes new databases and alternates which side runs first; the best round of each side counts.
// Prints both figures and their ratio (limit 1.5); exit code 1 past the limit, 2 on bad usage.
//
//   korva_odbc_bench [--orders N] [--rounds R] [--keep FOLDER] [--only native|odbc]
//
// --only runs one side (no ratio), e.g. under a profiler.
#include "TestSupport.h"
#include "VolumeOrders.h"

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kCompany = 3;
constexpr double kLimit = 1.5;

struct Timing {
    double wall = 0;
    double cpu = 0; // user + system of the process
};

std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

double childCpu() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// korva-rotas on a database ("--db PATH" or "--odbc TEXT") exporting every pending order.
Timing exportAll(const std::string& database, const fs::path& folder) {
    const std::string command = quoted(KORVA_ROTAS_BINARY) + " " + database + " --company " +
                                std::to_string(kCompany) + " gerar pendentes --all </dev/null >" +
                                quoted((folder / "stdout.txt").string()) + " 2>" +
                                quoted((folder / "stderr.txt").string());
    const double cpuBefore = childCpu();
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    Timing timing;
    timing.wall = std::chrono::duration<double>(Clock::now() - start).count();
    timing.cpu = childCpu() - cpuBefore;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("korva-rotas failed:\n" + fileText(folder / "stderr.txt"));
    return timing;
}

// The orders file an export wrote into its folder.
std::string ordersFile(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("REMESSA_PEDIDO", 0) == 0)
            return fileText(entry.path());
    throw std::runtime_error("no orders file in " + folder.string());
}

struct Side {
    std::string name;
    bool odbc = false;
    std::optional<Timing> best;
};

struct Options {
    int orders = 5000;
    int rounds = 3;
    std::optional<fs::path> keep;
    std::string only; // "native" or "odbc": that side alone (to profile it), no ratio
};

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            throw std::invalid_argument(arg + " needs a value");
        const std::string value = argv[++i];
        if (arg == "--orders")
            options.orders = std::stoi(value);
        else if (arg == "--rounds")
            options.rounds = std::stoi(value);
        else if (arg == "--keep")
            options.keep = value;
        else if (arg == "--only" && (value == "native" || value == "odbc"))
            options.only = value;
        else
            throw std::invalid_argument("unknown option " + arg);
    }
    if (options.orders < 1 || options.rounds < 1)
        throw std::invalid_argument("--orders and --rounds take a positive number");
    return options;
}

void round(const Options& options, int number, std::vector<Side>& sides, const fs::path& base) {
    // The second side runs first in every other round, so that neither always has the warmer
    // page cache.
    std::vector<std::size_t> order{0, 1};
    if (number % 2 == 1)
        std::reverse(order.begin(), order.end());
    std::vector<fs::path> folders(sides.size());
    std::vector<std::string> databases(sides.size());
    for (std::size_t s = 0; s < sides.size(); ++s) {
        const fs::path folder = base / ("round" + std::to_string(number) + "-" + sides[s].name);
        fs::create_directories(folder / "export");
        const std::string path = (folder / "demo.db").string();
        const korva::test::TempDir scratch;
        const auto from = oracle::databaseFiles(korva::test::freshDatabase(scratch));
        const auto to = oracle::databaseFiles(path);
        for (std::size_t f = 0; f < from.size(); ++f)
            if (fs::exists(from[f]))
                fs::copy_file(from[f], to[f], fs::copy_options::overwrite_existing);
        korva::test::addPendingOrders(path, options.orders, kCompany, (folder / "export").string());
        folders[s] = folder;
        databases[s] = sides[s].odbc ? "--odbc " + quoted(korva::test::standinOdbcConnection(path))
                                     : "--db " + quoted(path);
    }
    for (std::size_t s : order) {
        if (!options.only.empty() && sides[s].name != options.only)
            continue;
        const Timing timing = exportAll(databases[s], folders[s]);
        auto& best = sides[s].best;
        if (!best || timing.wall < best->wall)
            best = timing;
        std::printf("  round %d %-6s %7.2f s wall %7.2f s CPU\n", number + 1, sides[s].name.c_str(),
                    timing.wall, timing.cpu);
    }
    if (options.only.empty() &&
        ordersFile(folders[0] / "export") != ordersFile(folders[1] / "export"))
        throw std::runtime_error("the two exports wrote different orders files");
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = parse(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr,
                     "korva_odbc_bench: %s\nusage: korva_odbc_bench [--orders N] "
                     "[--rounds R] [--keep FOLDER] [--only native|odbc]\n",
                     error.what());
        return 2;
    }
    if (const auto why = korva::test::odbcDriverMissing(); !why.empty()) {
        std::fprintf(stderr, "korva_odbc_bench: %s\n", why.c_str());
        return 1;
    }
    try {
        korva::test::TempDir temporary;
        const fs::path base = options.keep.value_or(temporary.path());
        fs::create_directories(base);
        std::vector<Side> sides{{"native", false, {}}, {"odbc", true, {}}};
        std::printf("export of %d orders of company %d with korva-rotas, %d round(s)\n",
                    options.orders, kCompany, options.rounds);
        for (int r = 0; r < options.rounds; ++r)
            round(options, r, sides, base);
        if (!options.only.empty())
            return 0;
        const double ratio = sides[1].best->wall / sides[0].best->wall;
        std::printf("native handle %.2f s, ODBC %.2f s (best rounds): ratio %.2f (limit %.1f); "
                    "CPU of those rounds %.2f s and %.2f s: ratio %.2f\n",
                    sides[0].best->wall, sides[1].best->wall, ratio, kLimit, sides[0].best->cpu,
                    sides[1].best->cpu, sides[1].best->cpu / sides[0].best->cpu);
        return ratio <= kLimit ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korva_odbc_bench: %s\n", error.what());
        return 1;
    }
}
