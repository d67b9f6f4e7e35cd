#pragma once
// The host's database as the stand-in keeps it: the KORVA schemas' tables and sequences, the
// server-side routines the library calls, and the demo data set.
#include <oracle/Runtime.h>

#include <string>

struct sqlite3;

namespace hostdb {

// Creates a new database at path (one file with every schema, and the sequence counters beside
// it) with the schema and, when asked, the demo data. Throws oracle::Error when the path already
// holds a database, of this format or of the old one.
void createDatabase(const std::string& path, bool withDemoData = true);

// Registers the host database routines (KORVA.PKG_KORVA, SO_NUMERO, PKG_ERRO, ...) on a
// connection opened by oracle::Connection and creates the session's private tables
// (createSessionTables). Idempotent.
void installRoutines(sqlite3* db);

// What the ERP's login does for its session: the Brazilian NLS settings and the user's default
// company (when the user is registered and has one). Needs installRoutines() first.
void logIn(sqlite3* db);

// The tables private to the session (KORVA.CLAUSULA_IN, the IN-list): temporary tables of the
// connection, so that each session sees only its own rows and writing them commits nothing to
// the file. Idempotent.
void createSessionTables(sqlite3* db);

// A connection to a stand-in database as the host program opens it: schemas attached, session
// and functions installed, routines registered. Owns the connection.
class HostDatabase {
public:
    explicit HostDatabase(const std::string& path, const std::string& user = "KORVA");
    sqlite3* handle() const { return connection_.handle(); }
    oracle::Session& session() const { return connection_.session(); }

private:
    oracle::Connection connection_;
};

} // namespace hostdb
