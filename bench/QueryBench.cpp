// One parametrised SELECT run 100,000 times through Query (set the parameter, open, read a field)
// against the same translated statement prepared once and driven through the raw SQLite API
// (bind, step, column, reset), both on one demo database in one run. The ratio of their CPU times
// is the data access layer's overhead; it is printed after the run and must stay at most 2 (the
// program exits with 2 otherwise).
#include "TestSupport.h"
#include "db/Database.h"
#include "db/Query.h"

#include <oracle/Translator.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr const char* kSql =
    "select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa";
constexpr int kExecutions = 100000;

korva::test::DemoDatabase& demo() {
    static korva::test::DemoDatabase database;
    return database;
}

// Companies of the demo set, cycled through so each execution looks up another row.
const std::vector<std::int64_t>& companies() {
    static const std::vector<std::int64_t> codes = [] {
        korva::db::Database database;
        database.attach(korva::db::HandleKind::Sqlite, demo().handle());
        korva::db::Query query(database, "SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA");
        query.open();
        std::vector<std::int64_t> result;
        for (; !query.eof(); query.next())
            result.push_back(query.fieldByName("CODIGO_EMPRESA").asInteger());
        if (result.empty())
            throw std::runtime_error("the demo database has no companies");
        return result;
    }();
    return codes;
}

// CPU time per execution of each benchmark (real time varies with the machine's other load).
double rawTime = 0;
double queryTime = 0;

void BM_RawSqlite(benchmark::State& state) {
    sqlite3* db = demo().handle();
    const oracle::SqliteCatalog catalog(db);
    const oracle::Translation translation = oracle::translate(kSql, catalog);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db, oracle::storageSql(translation.sql).c_str(), -1,
                           SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw,
                                                                               sqlite3_finalize);
    const auto& codes = companies();
    size_t next = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(raw, 1, codes[next++ % codes.size()]);
        if (sqlite3_step(raw) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(raw, 0);
            bytes += static_cast<size_t>(sqlite3_column_bytes(raw, 0)) + (text != nullptr);
        }
        sqlite3_reset(raw);
    }
    benchmark::DoNotOptimize(bytes);
}

void BM_Query(benchmark::State& state) {
    korva::db::Database database;
    database.attach(korva::db::HandleKind::Sqlite, demo().handle());
    korva::db::Query query(database, kSql);
    const auto& codes = companies();
    size_t next = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        query.setInteger("empresa", codes[next++ % codes.size()]);
        query.open();
        bytes += query.fieldByName("NOME").asString().size();
    }
    benchmark::DoNotOptimize(bytes);
}

BENCHMARK(BM_RawSqlite)->Iterations(kExecutions)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Query)->Iterations(kExecutions)->Unit(benchmark::kNanosecond);

// Prints as usual and keeps each benchmark's time per execution for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            const double perExecution = run.GetAdjustedCPUTime();
            if (run.benchmark_name().rfind("BM_RawSqlite", 0) == 0)
                rawTime = perExecution;
            else if (run.benchmark_name().rfind("BM_Query", 0) == 0)
                queryTime = perExecution;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (rawTime > 0 && queryTime > 0) {
        const double ratio = queryTime / rawTime;
        std::printf("Query / raw SQLite CPU time per execution: %.2f (limit 2.00)\n", ratio);
        return ratio <= 2.0 ? 0 : 2;
    }
    return 0;
}
