#include "RoutingFixture.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace korva::routing_export::test {

RoutingFixture::RoutingFixture() {
    database.attach(db::HandleKind::Sqlite, demo.handle());
    today = DataHoraServidor(database).date();
}

RoutingFixture::~RoutingFixture() {
    database.detach();
}

void RoutingFixture::rawExec(const std::string& sql) const {
    char* message = nullptr;
    if (sqlite3_exec(demo.handle(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "error";
        sqlite3_free(message);
        throw std::runtime_error(text + " in: " + sql);
    }
}

std::vector<std::string> RoutingFixture::rawColumn(const std::string& sql) const {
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

void RoutingFixture::openList(OrderList list, int company) {
    lists.openOrderList(list, company, DateTime(today.days() - 30), today);
}

std::vector<std::int64_t> RoutingFixture::integers(db::Query& query, const std::string& field) {
    std::vector<std::int64_t> values;
    for (query.first(); !query.eof(); query.next())
        values.push_back(query.fieldByName(field).asInteger());
    return values;
}

std::vector<std::string> RoutingFixture::texts(db::Query& query, const std::string& field) {
    std::vector<std::string> values;
    for (query.first(); !query.eof(); query.next())
        values.push_back(query.fieldByName(field).asString());
    return values;
}

} // namespace korva::routing_export::test
