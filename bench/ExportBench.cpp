// The export run of layout 3 (PathFind) at volume: 5,000 more pending orders of the PathFind
// company (5 items each), all ticked, exported by ExportacaoRemessa (IN-list, client, product and
// order files, one integration-status upsert per order) and, in the same run, the same statements
// executed directly on SQLite: each translated once by the dialect stand-in, prepared once and
// driven through the raw API (the floor; no files are written there). Each side works on its own
// copy of the data, so both insert the status rows in the first iteration and update them later.
// Prints both times (wall clock and process CPU) and their ratio; the CPU ratio must stay at most 3
// (the benchmark is marked as an error otherwise). Disk flushes are off on both sides, and the
// output says so: the user's path, durable commits included, is measured by bench/userpath.
#include "RotinasBanco.h"
#include "TestSupport.h"
#include "VolumeOrders.h"
#include "db/Database.h"
#include "db/Query.h"
#include "dialogs/ScriptedDialogs.h"
#include "routing_export/ExportacaoRemessa.h"
#include "routing_export/RoutingLists.h"
#include "routing_export/Selecao.h"

#include <oracle/Translator.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using korva::routing_export::ConsultasRemessa;
using Clock = std::chrono::steady_clock;

// CPU seconds used by the process so far.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

constexpr int kOrders = 5000;
constexpr int kCompany = 3;
constexpr double kRatioLimit = 3.0;

void exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, oracle::storageSql(sql).c_str(), nullptr, nullptr, &message) !=
        SQLITE_OK) {
        const std::string text = message ? message : "error";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

// A demo database with the extra orders: issued yesterday, released, closed, for the demo
// clients in turn, each with five items of the demo products; the export folder in its own
// temporary folder.
struct VolumeDatabase {
    VolumeDatabase() {
        sqlite3* db = demo.handle();
        korva::test::addPendingOrders(db, kOrders, kCompany, (folder.path() / "export").string());
        // Both sides commit every statement (the host's automatic commit); the disk flushes of
        // those commits would dwarf the work compared here, so neither side waits for them.
        std::vector<std::string> schemas;
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA database_list", -1, &raw, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        while (sqlite3_step(raw) == SQLITE_ROW)
            schemas.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(raw, 1)));
        sqlite3_finalize(raw);
        for (const auto& schema : schemas)
            exec(db, "PRAGMA \"" + schema + "\".synchronous = OFF");
    }
    korva::test::DemoDatabase demo;
    korva::test::TempDir folder;
};

// ---- the floor: the run's statements on the raw SQLite API ----

class RawStatement {
public:
    RawStatement(sqlite3* db, const oracle::Catalog& catalog, const std::string& oracleSql)
        : translation_(oracle::translate(oracleSql, catalog)) {
        if (translation_.kind == oracle::StatementKind::Block) {
            block_ = std::make_unique<oracle::PreparedBlock>(db, translation_.block);
            return;
        }
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v3(db, oracle::storageSql(translation_.sql).c_str(), -1,
                               SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        statement_.reset(raw);
    }

    // Binds the named values, steps every row reading each column as text; returns the first
    // column of the last row as a number (the sequence value, an order number).
    double run(const oracle::Parameters& values, std::size_t& bytes) {
        if (block_) {
            block_->execute(values);
            return 0;
        }
        sqlite3_stmt* raw = statement_.get();
        for (std::size_t i = 0; i < translation_.parameters.size(); ++i) {
            const auto& value = values.at(translation_.parameters[i]);
            const int index = static_cast<int>(i) + 1;
            if (const auto* integer = std::get_if<std::int64_t>(&value))
                sqlite3_bind_int64(raw, index, *integer);
            else if (const auto* text = std::get_if<std::string>(&value))
                sqlite3_bind_text(raw, index, text->c_str(), static_cast<int>(text->size()),
                                  SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(raw, index);
        }
        double first = 0;
        const int columns = sqlite3_column_count(raw);
        int rc;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const unsigned char* text = sqlite3_column_text(raw, c);
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(raw, c)) + (text != nullptr);
            }
            first = sqlite3_column_double(raw, 0);
        }
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(raw)));
        sqlite3_reset(raw);
        return first;
    }

    // Every row's first column as an integer (the order numbers of the order query).
    std::vector<std::int64_t> firstColumn(const oracle::Parameters& values, std::size_t& bytes,
                                          const char* column) {
        std::vector<std::int64_t> numbers;
        sqlite3_stmt* raw = statement_.get();
        int wanted = 0;
        for (int c = 0; c < sqlite3_column_count(raw); ++c)
            if (std::string(sqlite3_column_name(raw, c)) == column)
                wanted = c;
        for (std::size_t i = 0; i < translation_.parameters.size(); ++i)
            sqlite3_bind_int64(raw, static_cast<int>(i) + 1,
                               std::get<std::int64_t>(values.at(translation_.parameters[i])));
        while (sqlite3_step(raw) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(raw); ++c)
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(raw, c));
            numbers.push_back(sqlite3_column_int64(raw, wanted));
        }
        sqlite3_reset(raw);
        return numbers;
    }

private:
    oracle::Translation translation_;
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement_{nullptr,
                                                                          sqlite3_finalize};
    std::unique_ptr<oracle::PreparedBlock> block_;
};

struct Floor {
    explicit Floor(sqlite3* db, const ConsultasRemessa& consultas, std::vector<std::int64_t> ids)
        : catalog(db), orders(std::move(ids)),
          excluiClausulaIn(db, catalog, "DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave"),
          insereClausulaIn(db, catalog,
                           "INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , "
                           ":DADOS )"),
          clientes(db, catalog, consultas.qryRemessaCliente.sql()),
          produtos(db, catalog, consultas.qryRemessaProduto.sql()),
          pedidos(db, catalog, consultas.qryRemessaPedido.sql()),
          itens(db, catalog, consultas.qryRemessaItensPedido.sql()),
          sequencia(db, catalog,
                    "SELECT KORVA_VEN.SQ_PEDIDO_INTEGRACAO.NEXTVAL SEQUENCIAL FROM DUAL"),
          upsert(db, catalog, korva::routing_export::kAtualizaPedidoIntegracao) {}

    void run(std::size_t& bytes) {
        const std::int64_t company = kCompany;
        excluiClausulaIn.run({{"CHAVE", std::int64_t{1}}}, bytes);
        for (std::int64_t order : orders)
            insereClausulaIn.run({{"CHAVE", std::int64_t{1}}, {"DADOS", order}}, bytes);
        clientes.run({{"CODIGO_EMPRESA", company}}, bytes);
        produtos.run({{"CODIGO_EMPRESA", company}}, bytes);
        for (std::int64_t order :
             pedidos.firstColumn({{"CODIGO_EMPRESA", company}}, bytes, "SEQUENCIAL_PEDIDO"))
            itens.run({{"CODIGO_EMPRESA", company}, {"SEQUENCIAL_PEDIDO", order}}, bytes);
        for (std::int64_t order : orders) {
            const double id = sequencia.run({}, bytes);
            upsert.run({{"ID_PEDIDO_INTEGRACAO", static_cast<std::int64_t>(id)},
                        {"NOME_ARQUIVO", std::string("/tmp/REMESSA_PEDIDO.txt")},
                        {"SEQUENCIAL_PEDIDO", order},
                        {"SITUACAO_PEDIDO", std::string("L")},
                        {"SITUACAO_INTEGRACAO", std::string("E")}},
                       bytes);
        }
    }

    oracle::SqliteCatalog catalog;
    std::vector<std::int64_t> orders;
    RawStatement excluiClausulaIn, insereClausulaIn, clientes, produtos, pedidos, itens, sequencia,
        upsert;
};

// ---- the export run ----

struct Export {
    Export() {
        database.attach(korva::db::HandleKind::Sqlite, volume.demo.handle());
        const korva::DateTime today = korva::DataHoraServidor(database).date();
        lists.openOrderList(korva::routing_export::OrderList::Pendentes, kCompany,
                            korva::DateTime(today.days() - 30), today);
        for (int row = 0; row < lists.Q_Pedidos.recordCount(); ++row)
            rows.push_back(row);
        korva::routing_export::applySelection(lists.Q_Pedidos, rows,
                                              korva::routing_export::SelectionAction::Selecionar);
        lists.openParametros(korva::Variant(kCompany));
        parametros = korva::routing_export::ParametrosRemessa::ler(lists.Q_Parametros, kCompany);
    }
    ~Export() { database.detach(); }

    std::vector<std::int64_t> orderNumbers() const {
        std::vector<std::int64_t> numbers;
        const int column = lists.Q_Pedidos.fieldByName("SEQUENCIAL_PEDIDO").index();
        for (int row : rows)
            numbers.push_back(
                static_cast<std::int64_t>(*lists.Q_Pedidos.value(row, column).number()));
        return numbers;
    }

    VolumeDatabase volume;
    korva::db::Database database;
    korva::routing_export::RoutingLists lists{database};
    std::vector<int> rows;
    korva::routing_export::ParametrosRemessa parametros;
    korva::NullProgress progress;
    korva::routing_export::ContextoRemessa contexto{database, progress};
    ConsultasRemessa consultas{database};
    korva::routing_export::ExportacaoRemessa run{contexto, consultas};
};

void BM_Export_PathFind(benchmark::State& state) {
    auto previous = korva::setDialogs(std::make_unique<korva::ScriptedDialogs>());
    {
        Export exportRun;
        // The floor on its own copy of the same data.
        VolumeDatabase floorData;
        Floor floor(floorData.demo.handle(), exportRun.consultas, exportRun.orderNumbers());
        if (exportRun.rows.size() < static_cast<std::size_t>(kOrders))
            state.SkipWithError("the pending list lacks the volume orders");

        double floorSeconds = 0, exportSeconds = 0, floorCpu = 0, exportCpu = 0;
        std::size_t bytes = 0;
        for (auto _ : state) {
            const auto start = Clock::now();
            const double startCpu = cpuSeconds();
            floor.run(bytes);
            const auto middle = Clock::now();
            const double middleCpu = cpuSeconds();
            exportRun.run.GerarRemessa(exportRun.parametros, exportRun.lists.Q_Pedidos,
                                       exportRun.rows);
            floorSeconds += std::chrono::duration<double>(middle - start).count();
            exportSeconds += std::chrono::duration<double>(Clock::now() - middle).count();
            floorCpu += middleCpu - startCpu;
            exportCpu += cpuSeconds() - middleCpu;
        }
        benchmark::DoNotOptimize(bytes);
        const double iterations = static_cast<double>(state.iterations());
        const double ratio = exportCpu / floorCpu;
        state.counters["floor_cpu_s"] = floorCpu / iterations;
        state.counters["export_cpu_s"] = exportCpu / iterations;
        state.counters["ratio"] = ratio;
        std::printf("Export of %zu orders (layout 3): %.3f s (CPU %.3f s); the same statements "
                    "on SQLite: %.3f s (CPU %.3f s); CPU ratio %.2f (limit %.2f), wall-clock "
                    "ratio %.2f. Disk flushes off on both sides (synchronous=OFF): the CPU work "
                    "only; the user's path with durable commits is korva_userpath_bench\n",
                    exportRun.rows.size(), exportSeconds / iterations, exportCpu / iterations,
                    floorSeconds / iterations, floorCpu / iterations, ratio, kRatioLimit,
                    exportSeconds / floorSeconds);
        if (ratio > kRatioLimit)
            state.SkipWithError("the export run is more than 3 times the SQLite floor");
    }
    korva::setDialogs(std::move(previous));
}

BENCHMARK(BM_Export_PathFind)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
