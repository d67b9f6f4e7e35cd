/*
 * Ties the lifetime of a demo SQLite database to that of each test and gives the tests two ways to
 * it. The constructor attaches the demo's handle to the library's connection, through which the
 * lists run, while the raw helpers go straight to the demo database. The destructor detaches the
 * handle before the members are destroyed.
 */
#include "RoutingFixture.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace korva::routing_export::test {

RoutingFixture::RoutingFixture() {
    database.attach(db::HandleKind::Sqlite, demo.handle());
    // Needs the attached connection, since the date is read through it.
    today = DataHoraServidor(database).date();
}

RoutingFixture::~RoutingFixture() {
    database.detach();
}

void RoutingFixture::rawExec(const std::string& sql) const {
    demo.exec(sql);
}

std::vector<std::string> RoutingFixture::rawColumn(const std::string& sql) const {
    return demo.column(sql);
}

void RoutingFixture::openList(OrderList list, int company) {
    lists.openOrderList(list, company, DateTime(today.days() - 30), today);
}

std::vector<std::int64_t> RoutingFixture::integers(db::Query& query, const std::string& field) {
    std::vector<std::int64_t> values;
    // Reads from the first row whatever the cursor's position, and leaves it past the last;
    // position it again before reading a field.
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
