/*
 * Gives each test its own attached demo database and replaces the dialogs service with a scripted
 * one, whose log and answers the tests reach through a plain pointer. The earlier dialogs are kept
 * and put back on teardown, before the database is detached.
 */
#include "DetalhesFixture.h"

#include <sqlite3.h>

#include <stdexcept>

namespace korva::route_import::test {

DetalhesFixture::DetalhesFixture() {
    database.attach(db::HandleKind::Sqlite, demo.handle());
    auto scripted = std::make_unique<ScriptedDialogs>();
    // Taken before the move below, which leaves scripted empty.
    dialogs = scripted.get();
    previousDialogs_ = setDialogs(std::move(scripted));
}

DetalhesFixture::~DetalhesFixture() {
    setDialogs(std::move(previousDialogs_));
    database.detach();
}

void DetalhesFixture::rawExec(const std::string& sql) const {
    demo.exec(sql);
}

std::vector<std::string> DetalhesFixture::rawColumn(const std::string& sql) const {
    return demo.column(sql);
}

std::string DetalhesFixture::ordensCarregamento(int romaneio) const {
    std::string result;
    for (const auto& each :
         rawColumn("SELECT SEQUENCIAL_PEDIDO || ':' || IFNULL(ORDEM_CARREGAMENTO, 'NULL') FROM "
                   "KORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = " +
                   std::to_string(romaneio) + " ORDER BY SEQUENCIAL_PEDIDO"))
        result += (result.empty() ? "" : " ") + each;
    return result;
}

} // namespace korva::route_import::test
