#pragma once
// A fresh stand-in database with a test table of every value kind, and a Database attached to
// the host's handle. The table is created before attaching so the column catalogue sees it.
#include "TestSupport.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/SqliteBackend.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ostream>
#include <string>

namespace korva {

// Readable values in failure messages.
inline void PrintTo(const Variant& value, std::ostream* out) {
    switch (value.type()) {
    case Variant::Type::Null:
        *out << "Null";
        break;
    case Variant::Type::Bool:
        *out << "Bool(" << value.get<bool>() << ")";
        break;
    case Variant::Type::Int32:
        *out << "Int32(" << value.get<std::int32_t>() << ")";
        break;
    case Variant::Type::Int64:
        *out << "Int64(" << value.get<std::int64_t>() << ")";
        break;
    case Variant::Type::Double:
        *out << "Double(" << value.get<double>() << ")";
        break;
    case Variant::Type::String:
        *out << "String(\"" << value.get<std::string>() << "\")";
        break;
    case Variant::Type::Date:
        *out << "Date(" << value.get<DateTime>().iso() << ")";
        break;
    case Variant::Type::Blob:
        *out << "Blob(" << value.get<Blob>().size() << " bytes:";
        for (unsigned char byte : value.get<Blob>())
            *out << ' ' << static_cast<int>(byte);
        *out << ")";
        break;
    }
}

} // namespace korva

namespace korva::db::test {

inline void execRaw(sqlite3* handle, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(handle, oracle::storageSql(sql).c_str(), nullptr, nullptr, &message) !=
        SQLITE_OK) {
        const std::string text = message ? message : "?";
        sqlite3_free(message);
        throw std::runtime_error(text + " in: " + sql);
    }
}

// A company the session may be switched to.
inline void addCompany(sqlite3* handle, int code) {
    execRaw(handle, "INSERT OR IGNORE INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                    "VALUES (" +
                        std::to_string(code) + ", 'Empresa " + std::to_string(code) + "')");
}

// ITEM: CODIGO is the key; ORIGEM has a default that shows whether an INSERT named it;
// OBSERVACAO holds text longer than any VARCHAR2.
inline constexpr const char* kItemTable = R"(
CREATE TABLE KORVA.TESTE_ITEM (
    CODIGO NUMBER(10) NOT NULL PRIMARY KEY,
    NOME VARCHAR2(60),
    OBSERVACAO CLOB,
    VALOR NUMBER(15,4),
    DATA_CADASTRO DATE,
    ANEXO BLOB,
    ORIGEM VARCHAR2(10) DEFAULT 'PADRAO',
    GRUPO NUMBER(5) NOT NULL DEFAULT 0);
INSERT INTO KORVA.TESTE_ITEM (CODIGO, NOME, VALOR, DATA_CADASTRO, GRUPO)
    VALUES (1, 'Arroz', 10.5, '2024-03-15 00:00:00', 1);
INSERT INTO KORVA.TESTE_ITEM (CODIGO, NOME, VALOR, DATA_CADASTRO, GRUPO)
    VALUES (2, 'Feijão', 7.25, '2024-03-16 08:30:00', 1);
INSERT INTO KORVA.TESTE_ITEM (CODIGO, NOME, VALOR, DATA_CADASTRO, GRUPO)
    VALUES (3, 'arroz', 3, NULL, 2);
)";

class DbTest : public ::testing::Test {
protected:
    DbTest() {
        execRaw(demo.handle(), kItemTable);
        database.attach(HandleKind::Sqlite, demo.handle());
    }

    SqliteBackend& backend() { return dynamic_cast<SqliteBackend&>(database.backend()); }

    // A single value of a fresh query.
    Variant scalar(const std::string& sql) {
        Query query(database, sql);
        query.open();
        return query.field(0).value();
    }

    korva::test::DemoDatabase demo{false};
    Database database;
};

} // namespace korva::db::test
