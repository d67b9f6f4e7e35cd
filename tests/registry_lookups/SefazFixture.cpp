#include "SefazFixture.h"

#include "db/Query.h"

#include <sqlite3.h>

#include <stdexcept>

namespace korva::registry::test {

SefazFixture::SefazFixture(int company) : company(company) {
    database.attach(db::HandleKind::Sqlite, demo.handle());
    db::Query setCompany(database, "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(" + std::to_string(company) +
                                       "); END;");
    setCompany.execSql();
    manager.mount(server);
    listening = std::make_unique<services::LoopbackServer>(server);
    pointManagerAt("127.0.0.1", listening->port());
}

SefazFixture::~SefazFixture() {
    listening.reset();
    database.detach();
}

void SefazFixture::pointManagerAt(const std::string& host, int port) {
    rawExec("UPDATE KORVA_NFE.PARAMETROS SET EDOC_HOST = '" + host + "', EDOC_PORTA = " +
            std::to_string(port) + " WHERE CODIGO_EMPRESA = " + std::to_string(company));
}

void SefazFixture::rawExec(const std::string& sql) const {
    char* message = nullptr;
    if (sqlite3_exec(demo.handle(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "error";
        sqlite3_free(message);
        throw std::runtime_error(text + " in: " + sql);
    }
}

std::vector<std::string> SefazFixture::rawColumn(const std::string& sql) const {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(demo.handle(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(demo.handle()));
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, sqlite3_finalize);
    std::vector<std::string> values;
    while (sqlite3_step(raw) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(raw, 0);
        values.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
    return values;
}

std::string SefazFixture::rawValue(const std::string& sql) const {
    const auto values = rawColumn(sql);
    return values.empty() ? "" : values.front();
}

} // namespace korva::registry::test
