// korva_userpath_bench: the user's path at volume, every row against its limit.
//
// The export and the import: a demo database of the shipped format with N more pending orders
// of company 3 (PathFind, 5 items each, of the category whose clients are checked at the tax
// registry); the real korva-rotas process exports them all ("gerar pendentes --all") once with
// the fiscal document manager unreachable (a closed port) and once with the korva-services
// stand-in answering it; korva-planner plans the files and korva-rotas imports the return
// ("retorno FILE"), with the database's own durable commits (WAL, synchronous NORMAL). In the
// same run, on a copy of the same database with the same settings, the one-pass floor of each:
// the export's one joined read written to a file and one transaction of an integration-status
// row per order; the import's file read and one transaction of a row per delivery. Limits: the
// export 5 times its floor, the import 10 times.
//
// The service paths: korva-rotas "enviar --all" of 200 orders of 3 items of company 4 (Ravex,
// layout 4) against korva-services, with the fiscal manager unreachable and then answered by the
// same korva-services (limit 3 s wall each); and a kept-alive request to korva-services (the
// registry query, best of several rounds of 50 on one connection; limit 2 ms a request).
//
// Exit code 1 when a limit is passed. With more than one size (--orders 5000,10000) it also
// prints the growth between them (limit 2.1).
//
//   korva_userpath_bench [--orders N[,M...]] [--keep FOLDER]
//
// --keep FOLDER keeps, per size, the databases, the files and antes.db: the data before the
// export, on which the same korva-rotas command lines can be run again (under a profiler).
#include "TestSupport.h"
#include "VolumeOrders.h"

#include <hostdb/HostDatabase.h>

#include <httplib.h>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kCompany = 3;
constexpr int kRavexCompany = 4;
constexpr int kRavexOrders = 200;
constexpr double kExportLimit = 5.0;
constexpr double kImportLimit = 10.0;
constexpr double kGrowthLimit = 2.1;
constexpr double kSendLimitSeconds = 3.0;
constexpr double kKeptAliveLimitMs = 2.0;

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

// Runs statements of the host's dialect on a database file, as the host opens it.
void execute(const std::string& path, const std::string& sql) {
    hostdb::HostDatabase host(path);
    char* message = nullptr;
    if (sqlite3_exec(host.handle(), oracle::storageSql(sql).c_str(), nullptr, nullptr, &message) !=
        SQLITE_OK) {
        const std::string text = message ? message : "error";
        sqlite3_free(message);
        throw std::runtime_error(text + " in: " + sql);
    }
}

// A loopback port nothing listens on (bound for a moment, never listening): the fiscal manager
// unreachable, its connections refused at once.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    ::close(fd);
    if (!bound)
        throw std::runtime_error("no free loopback port");
    return ntohs(address.sin_port);
}

// The fiscal document manager of every company at that loopback port.
void pointFiscalManagerAt(const std::string& db, int port) {
    execute(db, "UPDATE KORVA_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = " +
                    std::to_string(port));
}

// korva-services on a free loopback port, as long as the object lives.
class Services {
public:
    explicit Services(const std::string& db, const fs::path& folder) {
        const std::string out = (folder / "korva-services.out").string();
        fs::remove(out);
        std::vector<std::string> args{KORVA_SERVICES_BINARY, "--port", "0"};
        if (!db.empty()) {
            args.push_back("--db");
            args.push_back(db);
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0)
            throw std::runtime_error("cannot start korva-services");
        // It prints "korva-services escutando em http://127.0.0.1:PORT" once it listens.
        const std::string marker = "escutando em http://127.0.0.1:";
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (port_ == 0) {
            std::ifstream in(out);
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            if (const auto at = text.find(marker);
                at != std::string::npos && text.find('\n', at) != std::string::npos) {
                port_ = std::stoi(text.substr(at + marker.size()));
            } else if (Clock::now() > deadline) {
                stop();
                throw std::runtime_error("korva-services did not start:\n" + text);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }
    ~Services() { stop(); }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    int port() const { return port_; }

private:
    void stop() {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
    }

    pid_t pid_ = 0;
    int port_ = 0;
};

struct Row {
    std::string what;
    Timing run;
    std::optional<Timing> floor; // with a floor the limit is a ratio, without one seconds
    double limit = 0;
    bool over() const { return floor ? run.wall / floor->wall > limit : run.wall > limit; }
};

// The ratio is of wall-clock times, as the user waits; the CPU ratio beside it tells what a
// machine busy with other work adds to the longer run.
void print(const Row& row) {
    std::printf("  %-48s %7.3f s wall (CPU %.3f s user + %.3f s system)", row.what.c_str(),
                row.run.wall, row.run.user, row.run.system);
    if (row.floor) {
        const double ratio = row.run.wall / row.floor->wall;
        std::printf("; floor %.3f s wall (CPU %.3f s); ratio %5.1f (limit %.0f); CPU ratio %5.1f",
                    row.floor->wall, row.floor->user, ratio, row.limit,
                    (row.run.user + row.run.system) / row.floor->user);
    } else {
        std::printf("; limit %.1f s wall", row.limit);
    }
    std::printf("%s\n", row.over() ? "  OVER THE LIMIT" : "");
    std::fflush(stdout);
}

struct Figures {
    Row exportAbsent, exportAnswered, importRun;
};

Figures measure(int orders, const fs::path& folder) {
    fs::create_directories(folder);
    const std::string db = (folder / "demo.db").string();
    const std::string exportFolder = (folder / "export").string();
    for (const auto& file : oracle::databaseFiles(db))
        fs::remove(file);
    fs::remove_all(exportFolder);
    hostdb::createDatabase(db);
    korva::test::addPendingOrders(db, orders, kCompany, exportFolder);
    pointFiscalManagerAt(db, closedPort());
    const std::string floorDb = (folder / "piso.db").string();
    copyDatabase(db, floorDb);
    // The data as it was before the export, to run korva-rotas again on it (e.g. under perf).
    const std::string before = (folder / "antes.db").string();
    copyDatabase(db, before);

    Figures figures;
    const std::string rotas = KORVA_ROTAS_BINARY;
    const std::string company = std::to_string(kCompany);
    const std::vector<std::string> gerar{rotas,   "--db",  db,          "--company",
                                         company, "gerar", "pendentes", "--all"};
    figures.exportAbsent.what = "export, fiscal manager unreachable";
    figures.exportAbsent.run =
        run(gerar, (folder / "gerar.out").string(), (folder / "gerar.err").string());
    figures.exportAbsent.floor = exportFloor(floorDb, (folder / "piso-remessa.txt").string());
    figures.exportAbsent.limit = kExportLimit;

    copyDatabase(before, db);
    copyDatabase(before, floorDb);
    fs::remove_all(exportFolder);
    {
        const Services services("", folder);
        pointFiscalManagerAt(db, services.port());
        figures.exportAnswered.what = "export, fiscal manager stand-in answering";
        figures.exportAnswered.run = run(gerar, (folder / "gerar-gerenciador.out").string(),
                                         (folder / "gerar-gerenciador.err").string());
        figures.exportAnswered.floor = exportFloor(floorDb, (folder / "piso-remessa.txt").string());
        figures.exportAnswered.limit = kExportLimit;
    }

    const std::string routes = (folder / "rotas-pathfind.txt").string();
    fs::remove(routes);
    run({KORVA_PLANNER_BINARY, "pathfind", "--folder", exportFolder, "--db", db, "--origin",
         "-23.5505,-46.6333", "--out", routes},
        (folder / "planner.out").string(), (folder / "planner.err").string());
    copyDatabase(db, floorDb);
    figures.importRun.what = "import of their PathFind file";
    figures.importRun.run =
        run({rotas, "--db", db, "--company", company, "retorno", routes},
            (folder / "retorno.out").string(), (folder / "retorno.err").string());
    figures.importRun.floor = importFloor(floorDb, routes);
    figures.importRun.limit = kImportLimit;
    return figures;
}

// korva-rotas enviar --all of 200 orders of 3 items (Ravex) against korva-services, with the
// fiscal manager unreachable and then answered by the same korva-services.
std::vector<Row> measureSend(const fs::path& folder) {
    fs::create_directories(folder);
    const std::string db = (folder / "ravex.db").string();
    for (const auto& file : oracle::databaseFiles(db))
        fs::remove(file);
    hostdb::createDatabase(db);
    korva::test::addPendingOrders(db, kRavexOrders, kRavexCompany, (folder / "export").string());
    // Three items each, for the company's own clients (whose cities Ravex knows).
    const std::string volume = std::to_string(korva::test::kFirstVolumeOrder);
    execute(db, "DELETE FROM KORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO >= " + volume +
                    " AND SEQUENCIAL_PRODUTO IN (4, 8)");
    execute(db, "UPDATE KORVA_VEN.PEDIDO SET CODIGO_CLIENTE = 112 + MOD(SEQUENCIAL_PEDIDO, 2)"
                " WHERE SEQUENCIAL_PEDIDO >= " +
                    volume);
    const std::string before = (folder / "antes-ravex.db").string();
    copyDatabase(db, before);

    std::vector<Row> rows;
    for (const bool fiscal : {false, true}) {
        copyDatabase(before, db);
        const Services services(db, folder);
        execute(db, "UPDATE KORVA_MAT.INTEGRACAO_API SET URL = REPLACE(URL, '127.0.0.1:8790', "
                    "'127.0.0.1:" +
                        std::to_string(services.port()) + "')");
        pointFiscalManagerAt(db, fiscal ? services.port() : closedPort());
        const std::string name = fiscal ? "enviar-gerenciador" : "enviar";
        Row row;
        row.what = fiscal ? "enviar --all 200 x 3, fiscal stand-in answering"
                          : "enviar --all 200 x 3, fiscal manager unreachable";
        row.run = run({KORVA_ROTAS_BINARY, "--db", db, "--company", std::to_string(kRavexCompany),
                       "enviar", "--all"},
                      (folder / (name + ".out")).string(), (folder / (name + ".err")).string());
        row.limit = kSendLimitSeconds;
        rows.push_back(row);
    }
    return rows;
}

// One kept-alive request to korva-services: the registry query, 50 on one connection, best of
// 5 rounds (milliseconds a request).
double keptAliveRequest(const fs::path& folder) {
    const Services services("", folder);
    httplib::Client client("127.0.0.1", services.port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_basic_auth("edoc", "edoc");
    const httplib::Headers headers{{"grupo", "KORVA"}, {"cnpj", "11222333000181"}};
    const std::string path = "/ManagerAPIWeb/nfe/conscad?grupo=KORVA&cnpj=11222333000181&"
                             "CNPJConsCad=08245317000108&UF=SP";
    constexpr int kRequests = 50;
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < kRequests; ++i) {
            const auto answer = client.Get(path, headers);
            if (!answer || answer->status != 200)
                throw std::runtime_error("korva-services did not answer the registry query");
        }
        best =
            std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
                               kRequests);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes{5000};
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
                    "file, WAL, synchronous NORMAL: durable commits); the floor on a copy of the "
                    "same data, same settings, same run.\n");
        double load = 0;
        if (getloadavg(&load, 1) == 1)
            std::printf("Load average of the machine: %.1f on %ld processors (wall-clock times "
                        "grow with it).\n",
                        load, sysconf(_SC_NPROCESSORS_ONLN));
        std::vector<Figures> all;
        bool over = false;
        for (int orders : sizes) {
            std::printf("gerar pendentes --all and retorno, company 3 (layout 3), %d more pending "
                        "orders of 5 items:\n",
                        orders);
            const Figures f = measure(orders, base / std::to_string(orders));
            for (const Row* row : {&f.exportAbsent, &f.exportAnswered, &f.importRun}) {
                print(*row);
                over = over || row->over();
            }
            all.push_back(f);
        }
        for (std::size_t i = 1; i < all.size(); ++i) {
            const double exportGrowth =
                all[i].exportAbsent.run.wall / all[i - 1].exportAbsent.run.wall;
            const double importGrowth = all[i].importRun.run.wall / all[i - 1].importRun.run.wall;
            std::printf("Growth from %d to %d orders: export %.2fx, import %.2fx (limit %.1f)%s\n",
                        sizes[i - 1], sizes[i], exportGrowth, importGrowth, kGrowthLimit,
                        exportGrowth > kGrowthLimit || importGrowth > kGrowthLimit
                            ? "  OVER THE LIMIT"
                            : "");
            over = over || exportGrowth > kGrowthLimit || importGrowth > kGrowthLimit;
        }
        std::printf("The service paths: korva-rotas against korva-services, company 4 (Ravex, "
                    "layout 4):\n");
        for (const Row& row : measureSend(base / "ravex")) {
            print(row);
            over = over || row.over();
        }
        const double keptAlive = keptAliveRequest(base / "ravex");
        std::printf("  %-48s %7.3f ms a request (best of 5 rounds of 50); limit %.0f ms%s\n",
                    "kept-alive registry query to korva-services", keptAlive, kKeptAliveLimitMs,
                    keptAlive > kKeptAliveLimitMs ? "  OVER THE LIMIT" : "");
        over = over || keptAlive > kKeptAliveLimitMs;
        return over ? 1 : 0;
    } catch (const std::exception& error) {
        std::cerr << "korva_userpath_bench: " << error.what() << '\n';
        return 1;
    }
}
