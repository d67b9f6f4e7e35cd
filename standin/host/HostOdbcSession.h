#pragma once
// The host's side of a session reached through ODBC, as the ERP opens it at a site: the
// connection opened from a connection string (the driver manager loads the driver), the session's
// user when one is asked for, the company chosen and the parameter rows the plug-in reads in
// DBSync — all sent in the host's dialect through the library's data access layer, which
// translates them for the stand-in behind a SQLite driver.
#include "db/OdbcConnection.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct OdbcSessionSettings {
    std::string connectionString;
    std::optional<std::string> user; // log in as this user (the stand-in's driver has no users)
    int company = 1;
    std::vector<std::pair<std::string, std::string>> parameters; // the "*BDE*" rows
};

// Opens the connection and prepares its session. Throws std::runtime_error with the driver's or
// the database's message; nothing of the session rows is left half-written.
std::unique_ptr<korva::db::OdbcConnection> openOdbcSession(const OdbcSessionSettings& settings);

// The database a connection string names, for the "SERVER NAME" row: its Database or DSN value
// (never its password); empty when it names neither.
std::string odbcServerName(const std::string& connectionString);

} // namespace host
