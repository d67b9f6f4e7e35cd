/*
 * Opens an ODBC connection from a connection string and, on a SQLite server, can then set its
 * database user. The constructor goes from the environment through the ODBC version and the
 * connection handle to the driver, an order ODBC requires, and the destructor releases things in
 * reverse.
 */
#include "OdbcConnection.h"

#include "OdbcBackend.h"
#include "OdbcHandles.h"

namespace korva::db {

OdbcConnection::OdbcConnection(const std::string& connectionString) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment_)))
        throw DatabaseError("ODBC: o gerenciador de drivers não pôde ser iniciado");
    try {
        checkOdbc(SQLSetEnvAttr(environment_, SQL_ATTR_ODBC_VERSION,
                                reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
                  SQL_HANDLE_ENV, environment_);
        checkOdbc(SQLAllocHandle(SQL_HANDLE_DBC, environment_, &connection_), SQL_HANDLE_ENV,
                  environment_);
        // SQLDriverConnect takes non-const text, so it gets a copy. With SQL_DRIVER_NOPROMPT an
        // incomplete string fails instead of opening a dialog.
        std::string text = connectionString;
        SQLCHAR out[1024];
        SQLSMALLINT outLength = 0;
        checkOdbc(SQLDriverConnect(connection_, nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                   static_cast<SQLSMALLINT>(text.size()), out, sizeof out,
                                   &outLength, SQL_DRIVER_NOPROMPT),
                  SQL_HANDLE_DBC, connection_);
        connected_ = true;
    } catch (...) {
        // The destructor does not run when the constructor throws, so the handles are freed here.
        if (connection_ != SQL_NULL_HDBC)
            SQLFreeHandle(SQL_HANDLE_DBC, connection_);
        SQLFreeHandle(SQL_HANDLE_ENV, environment_);
        throw;
    }
}

void OdbcConnection::logIn(const std::string& user) {
    const std::string server = odbcDbmsName(connection_);
    if (dialectForDbms(server) != OdbcDialect::Sqlite)
        throw DatabaseError("O usuário de uma conexão ODBC ao servidor " + server +
                            " é o da string de conexão (UID); informe-o nela.");
    OdbcStatement login(connection_, OdbcDialect::Sqlite,
                        numberedMarkers("SELECT ora_log_in(?1)", {"USUARIO"}));
    login.execute({{"USUARIO", user}});
}

OdbcConnection::~OdbcConnection() {
    // ODBC refuses to free a connection handle that is still connected.
    if (connected_)
        SQLDisconnect(connection_);
    SQLFreeHandle(SQL_HANDLE_DBC, connection_);
    SQLFreeHandle(SQL_HANDLE_ENV, environment_);
}

} // namespace korva::db
