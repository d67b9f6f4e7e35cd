#pragma once
// Pending orders at volume for benchmarks and stress tests: count more closed, released orders of
// a company, issued yesterday for the demo clients in turn, each with five items of the demo
// products (numbered from firstOrder, 1,000,001 unless told), and the company's export folder set.
#include <sqlite3.h>

#include <string>

namespace korva::test {

constexpr int kFirstVolumeOrder = 1000001;

// On an open stand-in connection, in one transaction. Throws std::runtime_error.
void addPendingOrders(sqlite3* db, int count, int company, const std::string& exportFolder,
                      int firstOrder = kFirstVolumeOrder);

// The same on a database file, opened as the host opens it and closed again.
void addPendingOrders(const std::string& databasePath, int count, int company,
                      const std::string& exportFolder, int firstOrder = kFirstVolumeOrder);

} // namespace korva::test
