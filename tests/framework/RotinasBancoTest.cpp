// The shared database routines against a fresh demo database, through the library's connection.
// Effects are checked with plain SQLite on the same handle, away from the dialect stand-in.
#include "RotinasBanco.h"
#include "Errors.h"
#include "FormatSettings.h"
#include "db/Query.h"

#include <TestSupport.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace korva {
namespace {

using RawValue = std::optional<std::string>;

// The test framework builds a new fixture object for each test, so rows that one test inserts or
// deletes never reach the next. The library's connection and the raw helpers share one SQLite
// handle, which lets a helper see at once what a routine wrote, with no commit in between.
class RotinasBancoTest : public ::testing::Test {
protected:
    RotinasBancoTest() { database.attach(db::HandleKind::Sqlite, demo.handle()); }
    // This body runs before the members are destroyed, so the connection lets go of the handle
    // while the demo database still exists.
    ~RotinasBancoTest() override { database.detach(); }

    // The session's language, date and number formats, as the server sets them for the ERP.
    void setNlsParameters() {
        db::Query(database, "BEGIN KORVA.SET_NLS_PARAMETERS; END;").execSql();
    }

    // Values come back as text, with SQL NULL as nullopt, so one comparison serves number, date
    // and text columns: the number 123456 is expected as "123456".
    std::vector<std::vector<RawValue>> rawRows(const std::string& sql) const {
        sqlite3_stmt* raw = nullptr;
        // The translated text is a temporary that lives until the end of this full expression.
        // That is long enough, because SQLite keeps its own copy of the statement.
        if (sqlite3_prepare_v2(demo.handle(), oracle::storageSql(sql).c_str(), -1, &raw, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(demo.handle()));
        // Taken over only after a successful prepare, since a failed one leaves the pointer null
        // with nothing to finalize. From here on the statement is released on any exit, including
        // an exception while the rows grow.
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, sqlite3_finalize);
        std::vector<std::vector<RawValue>> rows;
        while (sqlite3_step(raw) == SQLITE_ROW) {
            auto& row = rows.emplace_back();
            for (int i = 0; i < sqlite3_column_count(raw); ++i) {
                // SQLite returns a null pointer for SQL NULL, and the text stays valid only until
                // the next step, so it is copied into the row right away.
                const auto* text = sqlite3_column_text(raw, i);
                row.push_back(text ? RawValue(reinterpret_cast<const char*>(text)) : std::nullopt);
            }
        }
        return rows;
    }
    void rawExec(const std::string& sql) const {
        char* message = nullptr;
        if (sqlite3_exec(demo.handle(), oracle::storageSql(sql).c_str(), nullptr, nullptr,
                         &message) != SQLITE_OK) {
            // SQLite allocated the message, so it is copied and freed before the throw; throwing
            // first would leak it.
            const std::string text = message ? message : "error";
            sqlite3_free(message);
            throw std::runtime_error(text);
        }
    }
    // (NUMERO, DATA, CARACTER) of the rows under the key.
    std::vector<std::vector<RawValue>> clausulaIn(int key) const {
        return rawRows("SELECT NUMERO, DATA, CARACTER FROM KORVA.CLAUSULA_IN WHERE CHAVE = " +
                       std::to_string(key) + " ORDER BY rowid");
    }
    // A company of the test's own, numbered far above the demo data.
    std::pair<int, std::string> someCompany() const {
        // Inserts on each call, so a test calls it once. The name carries "ç" and "í" so that the
        // upper case test meets letters outside ASCII.
        rawExec("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                "VALUES (90001, 'Distribuidora Açaí Ltda')");
        return {90001, "Distribuidora Açaí Ltda"};
    }

    // Declared before the connection, so it is built first and destroyed last; the constructor's
    // attach needs its handle.
    test::DemoDatabase demo;
    db::Database database;
};

// Compares the whole message, not a part of it. Only Error and types derived from it are caught:
// another exception leaves the helper and fails the test by itself. A missing exception is a
// non-fatal failure, so the cases after it still run.
template <class F> void expectError(F&& call, const std::string& message) {
    try {
        call();
        ADD_FAILURE() << "no exception; expected \"" << message << "\"";
    } catch (const Error& e) {
        EXPECT_EQ(e.what(), message);
    }
}

// ---------------------------------------------------------------------------------------------

TEST_F(RotinasBancoTest, EmpresaCorrenteIsTheSessionCompanyAsInt32) {
    demo.session().company = 7;
    const Variant company = EmpresaCorrente(database);
    // The type is checked apart from the value, so a 7 held in another numeric type fails here
    // whatever the comparison below accepts.
    EXPECT_EQ(company.type(), Variant::Type::Int32);
    EXPECT_EQ(company, Variant(7));
}

TEST_F(RotinasBancoTest, DataHoraServidorIsTheServerClock) {
    // A fixed clock lets the result be compared to the second, with no tolerance.
    demo.session().fixClock("2026-12-13 23:45:10");
    EXPECT_EQ(DataHoraServidor(database), DateTime::fromCivil({2026, 12, 13, 23, 45, 10}));
}

TEST_F(RotinasBancoTest, UserOfTheSession) {
    EXPECT_EQ(UsuarioBanco(database), demo.session().user);
    EXPECT_EQ(CodigoUsuarioBanco(database), demo.session().uid);
}

// ---------------------------------------------------------------------------------------------

TEST_F(RotinasBancoTest, ProximoValorSequenceTrimsTheNameAndAdvances) {
    const double first = ProximoValorSequence(database, "  KORVA_VEN.SQ_ROMANEIO \t");
    // The name without blanks must reach the same sequence as the padded one above. Only growth is
    // checked, not a step of one.
    const double second = ProximoValorSequence(database, "KORVA_VEN.SQ_ROMANEIO");
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
}

TEST_F(RotinasBancoTest, ProximoValorSequenceReplacesEveryFailure) {
    // The message carries the trimmed name, so the two blanks on either side are gone from the
    // expected text.
    expectError([&] { ProximoValorSequence(database, "  KORVA_VEN.SQ_NAO_EXISTE  "); },
                "Sequence KORVA_VEN.SQ_NAO_EXISTE não existe!");
    expectError([&] { ProximoValorSequence(database, "DUAL; DROP TABLE X"); },
                "Sequence DUAL; DROP TABLE X não existe!");
    // An empty name still gives the same message, with nothing between its two blanks.
    expectError([&] { ProximoValorSequence(database, ""); }, "Sequence  não existe!");
}

// ---------------------------------------------------------------------------------------------

TEST_F(RotinasBancoTest, InsereClausulaInPutsEachTypeInItsColumn) {
    // Runs before the first insert, so the 12.5 and the date travel under the session's own
    // formats.
    setNlsParameters();
    struct Case {
        const char* name;
        Variant value;
        RawValue numero, data, caracter;
    };
    // The last three values are the expected NUMERO, DATA and CARACTER, with exactly one filled
    // per case. They are in storage form: 12.5 keeps its point and a date without time ends in
    // 00:00:00.
    const Case cases[] = {
        {"Int32", Variant(123456), "123456", std::nullopt, std::nullopt},
        {"Double with decimal comma", Variant(12.5), "12.5", std::nullopt, std::nullopt},
        {"Date", Variant(DateTime::fromDate(2026, 12, 13)), std::nullopt, "2026-12-13 00:00:00",
         std::nullopt},
        {"Text", Variant("PEDIDO 7"), std::nullopt, std::nullopt, "PEDIDO 7"},
    };
    int key = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A key of its own for each case, from 21 to 24, makes the row count below speak for that
        // case alone.
        ++key;
        InsereClausulaIn(database, key, c.value);
        const auto rows = clausulaIn(key);
        // Fatal on purpose: the lines below index the first row, which must exist.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0], c.numero);
        EXPECT_EQ(rows[0][1], c.data);
        EXPECT_EQ(rows[0][2], c.caracter);
    }
}

TEST_F(RotinasBancoTest, InsereClausulaInRefusesOtherTypesBeforeSending) {
    struct Case {
        const char* name;
        Variant value;
    };
    // The choice goes by type, not by value: an Int64 holding 5 is refused although 5 would fit an
    // Int32.
    const Case cases[] = {
        {"Int64", Variant(std::int64_t{5})},
        {"Null", Variant()},
        {"Bool", Variant(true)},
        {"Blob", Variant(Blob{1, 2})},
    };
    // A detached connection fails any statement: the refusal must come first.
    db::Database detached;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectError([&] { InsereClausulaIn(database, 30, c.value); }, "Tipo de dado inválido!");
        expectError([&] { InsereClausulaIn(detached, 30, c.value); }, "Tipo de dado inválido!");
    }
    // The refused values all used key 30, so one query shows that none of them left a row.
    EXPECT_TRUE(clausulaIn(30).empty());
}

TEST_F(RotinasBancoTest, ExcluiClausulaInEmptiesOnlyItsKey) {
    // Two rows under key 1 show that the delete takes the whole key and not just one row; the row
    // under key 2 must survive it.
    InsereClausulaIn(database, 1, Variant(10));
    InsereClausulaIn(database, 1, Variant(11));
    InsereClausulaIn(database, 2, Variant(20));
    ExcluiClausulaIn(database, 1);
    EXPECT_TRUE(clausulaIn(1).empty());
    ASSERT_EQ(clausulaIn(2).size(), 1u);
    EXPECT_EQ(clausulaIn(2)[0][0], RawValue("20"));
    EXPECT_NO_THROW(ExcluiClausulaIn(database, 99)); // an empty key is fine
}

// ---------------------------------------------------------------------------------------------

TEST_F(RotinasBancoTest, BuscaValorCampoFindsTheFieldByKey) {
    const auto [code, name] = someCompany();
    struct Case {
        const char* name;
        Variant key;
    };
    // The key travels as text whatever its type.
    const Case keys[] = {{"Int32", Variant(code)},
                         {"Double", Variant(static_cast<double>(code))},
                         {"Text", Variant(std::to_string(code))}};
    // The number 90001, the same value as a double and the text "90001" must all find the same
    // row.
    for (const Case& k : keys) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(
            BuscaValorCampo(database, "KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", k.key),
            Variant(name));
    }
}

TEST_F(RotinasBancoTest, BuscaValorCampoWithExtraCondition) {
    const auto [code, name] = someCompany();
    EXPECT_EQ(BuscaValorCampo(database, "KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA",
                              Variant(code), "RAZAO_SOCIAL IS NOT NULL"),
              Variant(name));
    // Same key as above, but the extra condition now excludes the row, so the result is Null. This
    // shows that the condition narrows the key search and does not replace it.
    EXPECT_TRUE(BuscaValorCampo(database, "KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA",
                                Variant(code), "RAZAO_SOCIAL IS NULL")
                    .isNull());
}

TEST_F(RotinasBancoTest, BuscaValorCampoWithoutRowIsNull) {
    EXPECT_TRUE(BuscaValorCampo(database, "KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA",
                                Variant(-987))
                    .isNull());
    // A Null key finds no row and raises no error.
    EXPECT_TRUE(
        BuscaValorCampo(database, "KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", Variant())
            .isNull());
}

TEST_F(RotinasBancoTest, BuscaValorCampoRefusesNamesThatAreNotIdentifiers) {
    struct Case {
        const char* name;
        const char* table;
        const char* field;
        const char* keyField;
        const char* message;
    };
    // Each message says which of the three names was refused and quotes it in full. A schema and a
    // table joined by one point pass in the other tests, while a third part is refused.
    const Case cases[] = {
        {"Table with statement", "KORVA_FIS.EMPRESA; DELETE KORVA.CLAUSULA_IN", "RAZAO_SOCIAL",
         "CODIGO_EMPRESA",
         "Nome de tabela inválido: \"KORVA_FIS.EMPRESA; DELETE KORVA.CLAUSULA_IN\"."},
        {"Field with subquery", "KORVA_FIS.EMPRESA", "(SELECT USER FROM DUAL)", "CODIGO_EMPRESA",
         "Nome de campo inválido: \"(SELECT USER FROM DUAL)\"."},
        {"Key field with condition", "KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "1 = 1 OR CODIGO_EMPRESA",
         "Nome de campo chave inválido: \"1 = 1 OR CODIGO_EMPRESA\"."},
        {"Three-part name", "A.B.C", "RAZAO_SOCIAL", "CODIGO_EMPRESA",
         "Nome de tabela inválido: \"A.B.C\"."},
        {"Empty field", "KORVA_FIS.EMPRESA", "", "CODIGO_EMPRESA", "Nome de campo inválido: \"\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectError([&] { BuscaValorCampo(database, c.table, c.field, c.keyField, Variant(1)); },
                    c.message);
    }
}

TEST_F(RotinasBancoTest, BuscaValorCampoPassesDatabaseErrorsUnchanged) {
    // These names are well formed, so they pass the identifier check and the failure comes from
    // the database, with its own exception type.
    EXPECT_THROW(BuscaValorCampo(database, "KORVA_FIS.NAO_EXISTE", "X", "Y", Variant(1)),
                 db::DatabaseError);
}

// ---------------------------------------------------------------------------------------------

TEST_F(RotinasBancoTest, ValorConfiguracaoReadsTheFirstRow) {
    // Emptied first, so the test controls the only row: without a row the answer is Null, and
    // after the insert it is 1058.
    rawExec("DELETE FROM KORVA.CONFIG_KORVA");
    EXPECT_TRUE(ValorConfiguracao(database, "CODIGO_PAIS_EMPRESA").isNull());
    rawExec("INSERT INTO KORVA.CONFIG_KORVA (CODIGO_PAIS_EMPRESA) VALUES (1058)");
    // The column name is accepted in lower case too.
    const Variant value = ValorConfiguracao(database, "codigo_pais_empresa");
    ASSERT_TRUE(value.isNumber());
    EXPECT_EQ(variantToStr(value), "1058");
    expectError([&] { ValorConfiguracao(database, "CODIGO_PAIS_EMPRESA, USER"); },
                "Nome de coluna inválido: \"CODIGO_PAIS_EMPRESA, USER\".");
}

// ---------------------------------------------------------------------------------------------

TEST_F(RotinasBancoTest, NomeEmpresaOfNoCompanyNeedsNoQuery) {
    db::Database detached; // any query on it would fail
    EXPECT_EQ(NomeEmpresa(detached, 0), "<Todas>");
    EXPECT_EQ(NomeEmpresa(detached, -3), "<Todas>");
    // The counterpart of the two checks above: a positive code does need the query, and on a
    // detached connection that fails.
    EXPECT_THROW(NomeEmpresa(detached, 1), std::exception);
}

TEST_F(RotinasBancoTest, NomeEmpresaIsTheNameInUpperCase) {
    const auto [code, name] = someCompany();
    // "ç" and "í" must change as well, which an ASCII-only conversion would leave in lower case.
    EXPECT_EQ(NomeEmpresa(database, code), "DISTRIBUIDORA AÇAÍ LTDA");
    // An unknown company gives an empty name, not an exception.
    EXPECT_EQ(NomeEmpresa(database, 99999), "");
}

} // namespace
} // namespace korva
