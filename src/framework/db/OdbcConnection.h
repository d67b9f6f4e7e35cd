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

private:
    SQLHENV environment_ = SQL_NULL_HENV;
    SQLHDBC connection_ = SQL_NULL_HDBC;
    bool connected_ = false;
};

} // namespace korva::db
