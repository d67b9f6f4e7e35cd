/*
 * Registers the four groups of routines on an open connection, then creates its session tables; a
 * null handle is refused first.
 */
#include "Routines.h"

#include <hostdb/HostDatabase.h>

namespace hostdb {

void installRoutines(sqlite3* db) {
    if (!db)
        throw oracle::Error("ORA-03114: not connected to ORACLE");
    installSessionRoutines(db);
    installRegistryRoutines(db);
    installErrorRoutines(db);
    installLoadRoutines(db);
    createSessionTables(db);
}

} // namespace hostdb
