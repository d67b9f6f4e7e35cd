#pragma once
// An ODBC connection opened from a connection string, as the host (korva-host), the batch front
// end and the tests open theirs before handing the handle over: environment and connection
// handles owned, disconnected and freed with the object. The library itself never uses this to
// reach the host's database; it only attaches to the handle.
#include <sql.h>
#include <sqlext.h>

#include <string>

namespace korva::db {

class OdbcConnection {
public:
    // Throws DatabaseError with the driver manager's or the driver's message.
    explicit OdbcConnection(const std::string& connectionString);
    ~OdbcConnection();
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    SQLHDBC handle() const { return connection_; }

    // Makes the session the given database user's. On the stand-in served by a SQLite driver,
    // which has no users of its own, the runtime extension's login (ora_log_in) does what the
    // host's login does natively. A real server's user is the connection string's (UID):
    // asking for another one is refused. Throws DatabaseError.
    void logIn(const std::string& user);

private:
    SQLHENV environment_ = SQL_NULL_HENV;
    SQLHDBC connection_ = SQL_NULL_HDBC;
    bool connected_ = false;
};

} // namespace korva::db
