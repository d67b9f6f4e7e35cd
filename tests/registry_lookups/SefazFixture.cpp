/*
 * Puts the demo database behind the library's connection, moves the session to one company and
 * starts the loopback server that answers for the manager. The settings row is written last,
 * because the port is known only once the server listens. Teardown stops the listener before
 * detaching the database.
 */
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
    demo.exec(sql);
}

std::vector<std::string> SefazFixture::rawColumn(const std::string& sql) const {
    return demo.column(sql);
}

std::string SefazFixture::rawValue(const std::string& sql) const {
    const auto values = rawColumn(sql);
    // No matching row reads as an empty string, while a Null in the first row reads as "NULL".
    return values.empty() ? "" : values.front();
}

} // namespace korva::registry::test
