/*
 * Opens an ODBC connection and leaves its session ready to be handed over. openOdbcSession logs in
 * when a user is given, lends the raw handle to a short-lived Database, and lets prepareSession
 * choose the company and replace the "*BDE*" rows before detaching. odbcServerName is independent
 * of this and only reads the connection string's text.
 */
#include "HostOdbcSession.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Transacao.h"

#include <cctype>
#include <stdexcept>

namespace host {
namespace {

const char* const kSetCompany = "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:EMPRESA); END;";
const char* const kDeleteRows = "DELETE FROM KORVA.KORVA_SESSION WHERE NAME LIKE '*BDE*%'";
const char* const kInsertRow = "INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE) "
                               "VALUES (:NAME, :C_VALUE, :N_VALUE)";

std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void prepareSession(korva::db::Database& database, const OdbcSessionSettings& settings) {
    try {
        korva::db::Query company(database, kSetCompany);
        company.setInteger("EMPRESA", settings.company);
        company.execSql();
    } catch (const std::exception& error) {
        throw std::runtime_error("cannot choose the company " + std::to_string(settings.company) +
                                 ": " + error.what());
    }
    // The delete and the inserts share this transaction, and commit() is reached only when every
    // insert has succeeded. The company was set earlier, outside the transaction.
    korva::db::Transacao transaction(database);
    korva::db::Query(database, kDeleteRows).execSql();
    korva::db::Query insert(database, kInsertRow);
    std::int64_t order = 0;
    for (const auto& [name, value] : settings.parameters) {
        insert.setText("NAME", "*BDE*" + name);
        insert.setText("C_VALUE", value);
        insert.setInteger("N_VALUE", ++order);
        insert.execSql();
    }
    transaction.commit();
}

} // namespace

std::unique_ptr<korva::db::OdbcConnection> openOdbcSession(const OdbcSessionSettings& settings) {
    auto connection = std::make_unique<korva::db::OdbcConnection>(settings.connectionString);
    if (settings.user)
        connection->logIn(*settings.user);
    // The host's own use of the connection ends before it is handed over.
    korva::db::Database database;
    // Declared after connection, database is destroyed first if prepareSession throws, while the
    // handle still exists.
    database.attach(korva::db::HandleKind::Odbc, connection->handle());
    prepareSession(database, settings);
    database.detach();
    return connection;
}

// DATABASE wins over DSN wherever it stands because it returns at once, while a DSN is only
// remembered; with several DSN entries the last counts. "dsn=sales; Database = erp" gives "erp",
// since keys are trimmed and upper-cased before the comparison.
std::string odbcServerName(const std::string& connectionString) {
    std::string dsn;
    std::size_t start = 0;
    while (start <= connectionString.size()) {
        auto end = connectionString.find(';', start);
        if (end == std::string::npos)
            end = connectionString.size();
        const std::string pair = connectionString.substr(start, end - start);
        const auto equals = pair.find('=');
        if (equals != std::string::npos) {
            const std::string key = upper(trimmed(pair.substr(0, equals)));
            const std::string value = trimmed(pair.substr(equals + 1));
            if (key == "DATABASE")
                return value;
            if (key == "DSN")
                dsn = value;
        }
        start = end + 1;
    }
    return dsn;
}

} // namespace host
