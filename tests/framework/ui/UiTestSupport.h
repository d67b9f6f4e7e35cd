#pragma once
// One QApplication for the whole test program (offscreen unless the environment says otherwise),
// a scripted dialogs service per test, and a small table of the stand-in database to show in
// grids.
#include "TestSupport.h"
#include "db/Database.h"
#include "db/Query.h"
#include "dialogs/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace korva::ui::test {

// Runs sql on the raw handle (for tables the tests create before attaching).
void execRaw(sqlite3* handle, const std::string& sql);

// Installs a ScriptedDialogs for the test and restores the previous service afterwards.
class ScriptedDialogsScope {
public:
    ScriptedDialogsScope();
    ~ScriptedDialogsScope();
    ScriptedDialogsScope(const ScriptedDialogsScope&) = delete;
    ScriptedDialogsScope& operator=(const ScriptedDialogsScope&) = delete;
    ScriptedDialogs& operator*() const { return *current_; }
    ScriptedDialogs* operator->() const { return current_; }

private:
    ScriptedDialogs* current_;
    std::unique_ptr<Dialogs> previous_;
};

// KORVA.TESTE_GRADE: five orders with a selection flag stored in the table (ATIVO), so a test
// can see whether a check-box edit reached the database.
class GridTableTest : public ::testing::Test {
protected:
    GridTableTest();

    static constexpr const char* kSelect =
        "SELECT 0 SELECIONADO, CODIGO, NOME, PESO, EMISSAO, SITUACAO, ATIVO, GRUPO "
        "FROM KORVA.TESTE_GRADE ORDER BY CODIGO";

    korva::test::DemoDatabase demo{false};
    db::Database database;
    db::Query query{database};
};

} // namespace korva::ui::test
