/*
 * Gives the grid tests their fixture: a scripted dialogs service that is swapped in and out, and a
 * small table in a SQLite database that the Database object then shares.
 */
#include "UiTestSupport.h"

#include <QApplication>

#include <sqlite3.h>

#include <cstdlib>
#include <stdexcept>

namespace korva::ui::test {
namespace {

// Row 5 has no name or weight and row 3 no date, so grids meet NULL in text, number and date
// columns.
constexpr const char* kGridTable = R"(
CREATE TABLE KORVA.TESTE_GRADE (
    CODIGO NUMBER(10) NOT NULL PRIMARY KEY,
    NOME VARCHAR2(60),
    PESO NUMBER(15,4),
    EMISSAO DATE,
    SITUACAO VARCHAR2(1),
    ATIVO NUMBER(1) DEFAULT 0,
    GRUPO NUMBER(5));
INSERT INTO KORVA.TESTE_GRADE VALUES (1, 'Mercado Central', 1234.5, '2024-03-15 00:00:00', 'A', 0, 10);
INSERT INTO KORVA.TESTE_GRADE VALUES (2, 'Padaria Sol', 7.25, '2024-03-16 08:30:00', 'C', 0, 10);
INSERT INTO KORVA.TESTE_GRADE VALUES (3, 'mercado do Bairro', 3, NULL, 'A', 1, 20);
INSERT INTO KORVA.TESTE_GRADE VALUES (4, 'Açougue Boi', 98765.432, '2024-01-02 00:00:00', 'R', 0, 20);
INSERT INTO KORVA.TESTE_GRADE VALUES (5, NULL, NULL, '2023-12-31 00:00:00', 'A', 0, 30);
)";

} // namespace

void execRaw(sqlite3* handle, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(handle, oracle::storageSql(sql).c_str(), nullptr, nullptr, &message) !=
        SQLITE_OK) {
        // Copied before the free, because SQLite owns the message buffer.
        const std::string text = message ? message : "?";
        sqlite3_free(message);
        throw std::runtime_error(text + " in: " + sql);
    }
}

ScriptedDialogsScope::ScriptedDialogsScope() {
    auto service = std::make_unique<ScriptedDialogs>();
    // The raw pointer is taken first, as the move leaves service empty.
    current_ = service.get();
    previous_ = setDialogs(std::move(service));
}

ScriptedDialogsScope::~ScriptedDialogsScope() {
    setDialogs(std::move(previous_));
}

GridTableTest::GridTableTest() {
    // Runs on the raw handle before database attaches to it.
    execRaw(demo.handle(), kGridTable);
    database.attach(db::HandleKind::Sqlite, demo.handle());
    query.setSql(kSelect);
}

} // namespace korva::ui::test
