#include "DetalhesFixture.h"

#include <sqlite3.h>

#include <stdexcept>

namespace korva::route_import::test {

DetalhesFixture::DetalhesFixture() {
    database.attach(db::HandleKind::Sqlite, demo.handle());
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    previousDialogs_ = setDialogs(std::move(scripted));
}

DetalhesFixture::~DetalhesFixture() {
    setDialogs(std::move(previousDialogs_));
    database.detach();
}

void DetalhesFixture::rawExec(const std::string& sql) const {
    char* message = nullptr;
    if (sqlite3_exec(demo.handle(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "error";
        sqlite3_free(message);
        throw std::runtime_error(text + " in: " + sql);
    }
}

std::vector<std::string> DetalhesFixture::rawColumn(const std::string& sql) const {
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
