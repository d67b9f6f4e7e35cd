#pragma once
// Harness of the statement tests: a fresh demo database with the library's connection attached,
// plain-SQLite look-ups that pick demo rows and check effects without going through the dialect
// stand-in, and small helpers that run a statement through korva::db::Query and report failures
// with the SQL text and the database's message.
#include "db/Database.h"
#include "db/Query.h"

#include <TestSupport.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korva::test {

// A value read with plain SQLite: NULL or the column's text.
using RawValue = std::optional<std::string>;
using RawRow = std::vector<RawValue>;
using RawBind = std::vector<oracle::SqlValue>;

struct DemoVehicle {
    std::int64_t code = 0;
    std::string plate;
    std::int64_t owner = 0;
};

struct DemoApiResource {
    std::int64_t api = 0;
    std::int64_t resource = 0;
    std::string name;
};

// One test's database: a fresh copy of the demo data opened as the host opens it, and the
// library's connection attached to the host's handle.
class StatementEnv {
public:
    StatementEnv();
    ~StatementEnv();
    StatementEnv(const StatementEnv&) = delete;
    StatementEnv& operator=(const StatementEnv&) = delete;

    db::Database& database() { return database_; }
    oracle::Session& session() const { return demo_.session(); }
    sqlite3* raw() const { return demo_.handle(); }
    const std::string& path() const { return demo_.path(); }

    // Plain SQLite on the same connection (schemas are attached databases).
    std::vector<RawRow> rawRows(const std::string& sql, const RawBind& binds = {}) const;
    RawValue rawValue(const std::string& sql, const RawBind& binds = {}) const;
    std::int64_t rawCount(const std::string& sql, const RawBind& binds = {}) const;
    void rawExec(const std::string& sql, const RawBind& binds = {}) const;

    // Demo rows. Each throws, naming what the demo data lacks, when no row fits.
    std::int64_t company(int layout) const; // by LAYOUT_EXPORTACAO_DADOS
    std::vector<std::int64_t> freeOrders(std::int64_t company, int count) const;
    std::int64_t freeOrder(std::int64_t company) const { return freeOrders(company, 1).front(); }
    std::int64_t cancelledOrder(std::int64_t company) const;
    DemoVehicle activeVehicle() const;
    std::string inactivePlate() const;
    std::int64_t expenseType() const;
    DemoApiResource apiResource(const std::string& name) const;
    std::int64_t companyWithNfeSettings() const;
    std::string clientCnpj() const;
    std::pair<std::string, std::string> cityIbgeAndState() const;

    // Test rows written with plain SQLite, numbered far above the demo data.
    static constexpr std::int64_t kReturn = 900001;
    static constexpr std::int64_t kLoad = 900001;
    // A load of the company with the given vehicle (0: none).
    void insertLoad(std::int64_t load, std::int64_t company, std::int64_t vehicle) const;
    // A return of the company imported at the given ISO date-time.
    void insertReturn(std::int64_t id, std::int64_t company, const std::string& when) const;
    // A routed return: return kReturn with load kLoad (active vehicle) holding the orders, whose
    // ORDEM_CARREGAMENTO and ORDEM_ENTREGA are given in the same order.
    void insertRoutedReturn(std::int64_t company, const std::vector<std::int64_t>& orders,
                            const std::vector<int>& loadingOrder,
                            const std::vector<int>& deliveryOrder) const;

private:
    DemoDatabase demo_;
    db::Database database_;
};

// Plain SQLite on any connection.
std::vector<RawRow> rawRowsOn(sqlite3* db, const std::string& sql, const RawBind& binds = {});

// A readable form of a value for failure messages.
std::string describe(const Variant& value);
// Numeric value of a number, or of a numeric text; fails the test otherwise.
double numberOf(const Variant& value);

// Runs a statement and reports a failure (with the SQL and the message) instead of throwing.
::testing::AssertionResult opens(db::Query& query);
::testing::AssertionResult executes(db::Query& query);
// Runs a statement expected to fail; the message must contain every given part.
::testing::AssertionResult failsWith(db::Query& query, bool rowReturning,
                                     const std::vector<std::string>& messageParts);

// Shorthands for typed dates.
DateTime dateOf(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

} // namespace korva::test
