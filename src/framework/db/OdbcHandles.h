#pragma once
// Owning ODBC handles, the driver's diagnostics as the library's database errors, and the
// rewriting of named or numbered parameters into ODBC's "?" markers.
#include "Backend.h"

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <string_view>
#include <vector>

namespace korva::db {

// Throws DatabaseError with the driver's (the server's) message: the vendor prefixes
// "[unixODBC][Driver]..." are dropped, an "ORA-nnnnn: ..." text is kept as it comes.
[[noreturn]] void throwOdbcError(SQLSMALLINT handleType, SQLHANDLE handle);
// Throws when rc is neither SQL_SUCCESS nor SQL_SUCCESS_WITH_INFO (nor SQL_NO_DATA).
void checkOdbc(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle);
// The driver's message text without its bracketed prefixes (exposed for the tests).
std::string serverMessage(std::string_view diagnostic);

// A statement handle of a connection, freed with the object.
class OdbcStatementHandle {
public:
    explicit OdbcStatementHandle(SQLHDBC connection);
    ~OdbcStatementHandle();
    OdbcStatementHandle(const OdbcStatementHandle&) = delete;
    OdbcStatementHandle& operator=(const OdbcStatementHandle&) = delete;
    SQLHSTMT get() const { return handle_; }
    void check(SQLRETURN rc) const { checkOdbc(rc, SQL_HANDLE_STMT, handle_); }

private:
    SQLHSTMT handle_ = SQL_NULL_HSTMT;
};

// A statement text with ODBC markers: marker i (0-based) takes the value of positions[i].
struct OdbcMarkers {
    std::string sql;
    std::vector<std::string> positions; // a name used twice appears at both positions
    std::vector<std::string> names;     // distinct names in order of first appearance
};

// Oracle text: every ":NAME" (or ":1") outside literals, quoted names and comments becomes "?";
// names in upper case. ":=" is an assignment, not a parameter.
OdbcMarkers oracleMarkers(std::string_view sql);
// SQLite text whose parameters are "?1".."?n" (n-th name in names): each becomes "?".
OdbcMarkers numberedMarkers(std::string_view sql, const std::vector<std::string>& names);

} // namespace korva::db
