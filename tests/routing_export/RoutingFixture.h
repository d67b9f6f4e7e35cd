#pragma once
// A fresh demo database attached to the library's connection, with the window's lists, and
// plain-SQLite helpers to arrange rows and read effects away from the dialect stand-in.
#include "RotinasBanco.h"
#include "routing_export/RoutingLists.h"

#include <TestSupport.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace korva::routing_export::test {

class RoutingFixture : public ::testing::Test {
protected:
    RoutingFixture();
    ~RoutingFixture() override;

    void rawExec(const std::string& sql) const;
    // The first column of every row, as text ("NULL" for Null).
    std::vector<std::string> rawColumn(const std::string& sql) const;

    // The window's default period: the last 30 days up to today.
    void openList(OrderList list, int company);

    static std::vector<std::int64_t> integers(db::Query& query, const std::string& field);
    static std::vector<std::string> texts(db::Query& query, const std::string& field);
    static std::string text(db::Query& query, const std::string& field) {
        return query.fieldByName(field).asString();
    }

    korva::test::DemoDatabase demo;
    db::Database database;
    RoutingLists lists{database};
    DateTime today;
};

} // namespace korva::routing_export::test
