// korva_userpath_bench: the user's path at volume. A demo database of the shipped format with N
// more pending orders of company 3 (PathFind, 5 items each); the real korva-rotas process exports
// them all ("gerar pendentes --all"), korva-planner plans the files and korva-rotas imports the
// return ("retorno FILE"), with the database's own durable commits (WAL, synchronous NORMAL).
// In the same run, on a copy of the same database with the same settings, the one-pass floor of
// each: the export's one joined read written to a file and one transaction of an
// integration-status row per order; the import's file read and one transaction of a row per
// delivery. Prints both figures and their ratio (limits 10 and 20), for 5,000 and 10,000 orders
// and the growth between them (limit 2.1). Exit code 1 when a limit is passed.
//
//   korva_userpath_bench [--orders N[,M...]] [--keep FOLDER]
//
// --keep FOLDER keeps, per size, the databases, the files and antes.db: the data before the
// export, on which the same korva-rotas command lines can be run again (under a profiler).
//
// The volume orders are of the category that needs no tax-registry check (a web call per client,
// which is not the database's path).
#include "TestSupport.h"
#include "VolumeOrders.h"

#include <hostdb/HostDatabase.h>

#include <sqlite3.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kCompany = 3;
constexpr double kExportLimit = 10.0;
constexpr double kImportLimit = 20.0;
constexpr double kGrowthLimit = 2.1;

struct Timing {
    double wall = 0;
    double user = 0;
    double system = 0;
};

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// Runs a program with its output into files; the wall clock and the child's CPU times.
Timing run(const std::vector<std::string>& args, const std::string& out, const std::string& err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start " + args[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Timing timing;
    timing.wall = std::chrono::duration<double>(Clock::now() - start).count();
    timing.user = seconds(usage.ru_utime);
    timing.system = seconds(usage.ru_stime);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::ifstream errors(err);
        std::ostringstream text;
        text << errors.rdbuf();
        throw std::runtime_error(args[0] + " failed:\n" + text.str());
    }
    return timing;
}

// A raw connection to a copy of the database, with the settings korva-rotas works under.
class RawDatabase {
public:
    explicit RawDatabase(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path);
        exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
    }
    ~RawDatabase() { sqlite3_close_v2(db_); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    void exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, oracle::storageSql(sql).c_str(), nullptr, nullptr, &message) !=
            SQLITE_OK) {
            const std::string text = message ? message : "error";
            sqlite3_free(message);
            throw std::runtime_error(text + " in: " + sql);
        }
    }
    sqlite3_stmt* prepare(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, oracle::storageSql(sql).c_str(), -1, &statement, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
        return statement;
    }

private:
    sqlite3* db_ = nullptr;
};

// This process's CPU seconds so far (the floors run in it).
double ownCpu() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A floor's wall clock and CPU time.
struct Floor {
    Clock::time_point start = Clock::now();
    double cpuStart = ownCpu();
    Timing end() const {
        return {std::chrono::duration<double>(Clock::now() - start).count(), ownCpu() - cpuStart,
                0};
    }
};

// The export's floor: one joined read of the orders with their clients, items and products
// written to a file, and one transaction of an integration-status row per order.
Timing exportFloor(const std::string& path, const std::string& file) {
    RawDatabase db(path);
    const Floor floor;
    std::vector<long long> orders;
    {
        sqlite3_stmt* read = db.prepare(
            "SELECT P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, P.DATA_ENTREGA, C.CODIGO_CLIENTE,"
            " C.RAZAO_SOCIAL, C.CGC, I.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO,"
            " I.QUANTIDADE, I.VALOR_UNITARIO"
            " FROM KORVA_VEN.PEDIDO P JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE ="
            " P.CODIGO_CLIENTE JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO ="
            " P.SEQUENCIAL_PEDIDO JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO ="
            " I.SEQUENCIAL_PRODUTO WHERE P.CODIGO_EMPRESA = 3 AND P.FECHADO = 1"
            " ORDER BY P.SEQUENCIAL_PEDIDO");
        std::ofstream out(file, std::ios::binary);
        while (sqlite3_step(read) == SQLITE_ROW) {
            const long long order = sqlite3_column_int64(read, 0);
            if (orders.empty() || orders.back() != order)
                orders.push_back(order);
            for (int c = 0; c < sqlite3_column_count(read); ++c) {
                const auto* text = sqlite3_column_text(read, c);
                out << (text ? reinterpret_cast<const char*>(text) : "") << ';';
            }
            out << "\r\n";
        }
        sqlite3_finalize(read);
    }
    db.exec("BEGIN IMMEDIATE");
    sqlite3_stmt* insert = db.prepare(
        "INSERT INTO KORVA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO,"
        " SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (?1 + 900000000, ?1, 'L',"
        " 'E', 'REMESSA_PEDIDO.txt') ON CONFLICT (SEQUENCIAL_PEDIDO) DO UPDATE SET"
        " SITUACAO_INTEGRACAO = 'E', NOME_ARQUIVO = 'REMESSA_PEDIDO.txt'");
    for (long long order : orders) {
        sqlite3_bind_int64(insert, 1, order);
        if (sqlite3_step(insert) != SQLITE_DONE)
            throw std::runtime_error("the export floor could not insert its rows");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    db.exec("COMMIT");
    return floor.end();
}

// The import's floor: the return file read, and one transaction writing a row per delivery.
Timing importFloor(const std::string& path, const std::string& file) {
    RawDatabase db(path);
    const Floor floor;
    std::ifstream in(file, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<long long> orders;
    {
        sqlite3_stmt* read = db.prepare("SELECT SEQUENCIAL_PEDIDO FROM KORVA_VEN.PEDIDO_INTEGRACAO"
                                        " WHERE SITUACAO_INTEGRACAO = 'E'");
        while (sqlite3_step(read) == SQLITE_ROW)
            orders.push_back(sqlite3_column_int64(read, 0));
        sqlite3_finalize(read);
    }
    db.exec("BEGIN IMMEDIATE");
    sqlite3_stmt* update = db.prepare("UPDATE KORVA_VEN.PEDIDO SET DATA_ENTREGA = DATA_ENTREGA"
                                      " WHERE SEQUENCIAL_PEDIDO = ?1");
    for (long long order : orders) {
        sqlite3_bind_int64(update, 1, order);
        if (sqlite3_step(update) != SQLITE_DONE)
            throw std::runtime_error("the import floor could not update its rows");
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    db.exec("COMMIT");
    if (content.empty())
        throw std::runtime_error("the return file is empty");
    return floor.end();
}

void copyDatabase(const std::string& from, const std::string& to) {
    const auto source = oracle::databaseFiles(from);
    const auto target = oracle::databaseFiles(to);
    for (std::size_t i = 0; i < source.size(); ++i)
        if (fs::exists(source[i]))
            fs::copy_file(source[i], target[i], fs::copy_options::overwrite_existing);
}

struct Figures {
    Timing exportRun, importRun;
    Timing exportFloor, importFloor;
};

// The ratio is of wall-clock times, as the user waits; the CPU ratio beside it tells what a
// machine busy with other work adds to the longer run.
void print(const char* what, const Timing& run, const Timing& floor, double limit) {
    const double ratio = run.wall / floor.wall;
    std::printf("  %-7s korva-rotas %7.3f s wall (CPU %.3f s user + %.3f s system); floor %.3f s "
                "wall (CPU %.3f s); ratio %5.1f (limit %.0f)%s; CPU ratio %5.1f\n",
                what, run.wall, run.user, run.system, floor.wall, floor.user, ratio, limit,
                ratio > limit ? " OVER THE LIMIT" : "", (run.user + run.system) / floor.user);
}

Figures measure(int orders, const fs::path& folder) {
    fs::create_directories(folder);
    const std::string db = (folder / "demo.db").string();
    const std::string exportFolder = (folder / "export").string();
    for (const auto& file : oracle::databaseFiles(db))
        fs::remove(file);
    fs::remove_all(exportFolder);
    hostdb::createDatabase(db);
    korva::test::addPendingOrders(db, orders, kCompany, exportFolder);
    {
        hostdb::HostDatabase host(db);
        char* message = nullptr;
        const std::string noCheck =
            oracle::storageSql("UPDATE KORVA_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 3"
                               " WHERE SEQUENCIAL_PEDIDO >= " +
                               std::to_string(korva::test::kFirstVolumeOrder));
        if (sqlite3_exec(host.handle(), noCheck.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
            throw std::runtime_error(message ? message : "cannot set the order category");
    }
    const std::string floorDb = (folder / "piso.db").string();
    copyDatabase(db, floorDb);
    // The data as it was before the export, to run korva-rotas again on it (e.g. under perf).
    copyDatabase(db, (folder / "antes.db").string());

    Figures figures;
    const std::string rotas = KORVA_ROTAS_BINARY;
    const std::string company = std::to_string(kCompany);
    figures.exportRun =
        run({rotas, "--db", db, "--company", company, "gerar", "pendentes", "--all"},
            (folder / "gerar.out").string(), (folder / "gerar.err").string());
    figures.exportFloor = exportFloor(floorDb, (folder / "piso-remessa.txt").string());

    const std::string routes = (folder / "rotas-pathfind.txt").string();
    fs::remove(routes);
    run({KORVA_PLANNER_BINARY, "pathfind", "--folder", exportFolder, "--db", db, "--origin",
         "-23.5505,-46.6333", "--out", routes},
        (folder / "planner.out").string(), (folder / "planner.err").string());
    copyDatabase(db, floorDb);
    figures.importRun = run({rotas, "--db", db, "--company", company, "retorno", routes},
                            (folder / "retorno.out").string(), (folder / "retorno.err").string());
    figures.importFloor = importFloor(floorDb, routes);
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes{5000, 10000};
    std::string keep;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--orders" && i + 1 < argc) {
            sizes.clear();
            std::istringstream list(argv[++i]);
            for (std::string item; std::getline(list, item, ',');)
                sizes.push_back(std::stoi(item));
        } else if (arg == "--keep" && i + 1 < argc) {
            keep = argv[++i];
        } else {
            std::cerr << "usage: korva_userpath_bench [--orders N[,M...]] [--keep FOLDER]\n";
            return 2;
        }
    }
    try {
        korva::test::TempDir temporary;
        const fs::path base = keep.empty() ? temporary.path() : fs::path(keep);
        std::printf("The user's path: korva-rotas on a demo database of the shipped format (one "
                    "file, WAL, synchronous NORMAL: durable commits), company 3, orders of 5 "
                    "items; the floor on a copy of the same data, same settings, same run.\n");
        double load = 0;
        if (getloadavg(&load, 1) == 1)
            std::printf("Load average of the machine: %.1f on %ld processors (wall-clock times "
                        "grow with it).\n",
                        load, sysconf(_SC_NPROCESSORS_ONLN));
        std::vector<Figures> all;
        bool over = false;
        for (int orders : sizes) {
            const Figures f = measure(orders, base / std::to_string(orders));
            std::printf("%d more pending orders:\n", orders);
            print("export", f.exportRun, f.exportFloor, kExportLimit);
            print("import", f.importRun, f.importFloor, kImportLimit);
            over = over || f.exportRun.wall / f.exportFloor.wall > kExportLimit ||
                   f.importRun.wall / f.importFloor.wall > kImportLimit;
            all.push_back(f);
        }
        for (std::size_t i = 1; i < all.size(); ++i) {
            const double exportGrowth = all[i].exportRun.wall / all[i - 1].exportRun.wall;
            const double importGrowth = all[i].importRun.wall / all[i - 1].importRun.wall;
            std::printf("Growth from %d to %d orders: export %.2fx, import %.2fx (limit %.1f)%s\n",
                        sizes[i - 1], sizes[i], exportGrowth, importGrowth, kGrowthLimit,
                        exportGrowth > kGrowthLimit || importGrowth > kGrowthLimit
                            ? "  OVER THE LIMIT"
                            : "");
            over = over || exportGrowth > kGrowthLimit || importGrowth > kGrowthLimit;
        }
        return over ? 1 : 0;
    } catch (const std::exception& error) {
        std::cerr << "korva_userpath_bench: " << error.what() << '\n';
        return 1;
    }
}
