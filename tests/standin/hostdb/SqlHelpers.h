#pragma once
// Small helpers of the host database tests: run SQL on a raw connection and read single values.
#include <oracle/Value.h>

#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace hostdb::test {

// Runs statements without parameters; throws oracle::Error with the connection's message.
void exec(sqlite3* db, const std::string& sql);

// The rows of a query, each value as text (NULL as nullopt). Parameters bind ?1, ?2 ...
using Row = std::vector<std::optional<std::string>>;
std::vector<Row> rows(sqlite3* db, const std::string& sql,
                      const std::vector<oracle::SqlValue>& parameters = {});

// The first column of the first row (nullopt for NULL or no row).
std::optional<std::string> scalar(sqlite3* db, const std::string& sql,
                                  const std::vector<oracle::SqlValue>& parameters = {});

// The first column of the first row as an integer (the query must return one).
long long count(sqlite3* db, const std::string& sql,
                const std::vector<oracle::SqlValue>& parameters = {});

} // namespace hostdb::test
