#pragma once
// A fresh demo database attached to the library's connection, scripted dialogs, and
// plain-SQLite helpers to arrange rows and read effects away from the dialect stand-in. Used by
// the tests of the undo of a return and of the routed-loads details.
#include "db/Database.h"
#include "dialogs/ScriptedDialogs.h"

#include <TestSupport.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace korva::route_import::test {

class DetalhesFixture : public ::testing::Test {
protected:
    DetalhesFixture();
    ~DetalhesFixture() override;

    void rawExec(const std::string& sql) const;
    // The first column of every row, as text ("NULL" for Null).
    std::vector<std::string> rawColumn(const std::string& sql) const;
    // The loading orders of a load's orders, by order number: "3001:1 3002:2".
    std::string ordensCarregamento(int romaneio) const;

    korva::test::DemoDatabase demo;
    db::Database database;
    ScriptedDialogs* dialogs = nullptr; // owned by the dialogs service while the test runs

private:
    std::unique_ptr<Dialogs> previousDialogs_;
};

} // namespace korva::route_import::test
