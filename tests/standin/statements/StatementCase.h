#pragma once
// One row of the statement tables: a statement exactly as the library sends it, how to arrange
// the database and bind its typed parameters, and what it must have done.
#include "StatementSupport.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace korva::test {

// What a row's lambdas share: the database, the query and the demo values picked while arranging.
struct StatementContext {
    StatementEnv& env;
    db::Query& query;
    std::int64_t company = 0;
    std::int64_t order = 0;
    std::vector<std::int64_t> orders = {};
    std::int64_t number = 0;
    std::string text = {};
};

enum class Run { Open, Exec };

struct StatementCase {
    std::string name; // unique: routine or query component and what the row shows
    std::string sql;  // as the library sends it
    Run run = Run::Open;
    std::function<void(StatementContext&)> arrange; // test rows and parameters
    std::function<void(StatementContext&)> verify;  // the effect; may be empty
    // When not empty the statement must fail with a message containing each part.
    std::vector<std::string> error = {};
};

inline std::ostream& operator<<(std::ostream& out, const StatementCase& row) {
    return out << row.name;
}

// Runs a table row on a fresh demo database.
void runStatementCase(const StatementCase& row);

// Rows of the behaviour tables: a query whose result must be exactly these rows (numbers compare
// by value, so 2 and 2.0 are one), a query of one value, a statement that must fail with a
// message containing each part.
using Rows = std::vector<std::vector<Variant>>;
using Arrange = std::function<void(StatementContext&)>;
StatementCase rowsOf(std::string name, std::string sql, Rows expected, Arrange arrange = {});
StatementCase valueOf(std::string name, std::string sql, Variant expected, Arrange arrange = {});
StatementCase refused(std::string name, std::string sql, std::vector<std::string> parts,
                      Run run = Run::Open, Arrange arrange = {});

// Checks for the verify lambdas.
void expectRecordCount(db::Query& query, int expected);
void expectSomeRows(db::Query& query);
// The result has a column of exactly this name (case-sensitive, as Oracle reports it).
void expectColumn(const db::Query& query, const std::string& name);
void expectNumber(db::Query& query, const std::string& field, double expected);
void expectText(db::Query& query, const std::string& field, const std::string& expected);
void expectNull(db::Query& query, const std::string& field);

// Binds the load insert of the Ravex route return for load kLoad of return kReturn.
void bindRavexLoad(StatementContext& context, std::int64_t company, std::int64_t vehicle);

// The toll posting's block that updates the expense item or inserts it when none exists.
const std::string& tollExpenseItemBlock();

// The statement tables, one per group of the system.
std::vector<StatementCase> sharedRoutineStatements();
std::vector<StatementCase> returnImportStatements();
std::vector<StatementCase> tollAndDetailsStatements();
std::vector<StatementCase> monitoringAndRegistryStatements();
std::vector<StatementCase> tripMonitoringStatements();

} // namespace korva::test
