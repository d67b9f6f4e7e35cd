#pragma once
// The host's side of the session it hands to the plug-in: the stand-in database opened as the
// ERP opens it, the company chosen and the parameter rows the plug-in reads in DBSync.
#include <hostdb/HostDatabase.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace host {

// Opens the database at path; when no file exists there, creates the demo database first
// (folders included) and says so on standard error.
std::unique_ptr<hostdb::HostDatabase> openHostDatabase(const std::string& path,
                                                       const std::string& user);

// Makes company the session's company (KORVA.PKG_KORVA.SET_EMPRESA on the raw connection).
// Throws std::runtime_error with the database's message (e.g. an unknown company).
void setCompany(sqlite3* db, int company);

// Replaces the session's "*BDE*" rows with one row per parameter ("*BDE*" + name, value),
// numbered 1, 2, ... in N_VALUE, in one transaction.
void writeSessionParameters(sqlite3* db,
                            const std::vector<std::pair<std::string, std::string>>& parameters);

} // namespace host
