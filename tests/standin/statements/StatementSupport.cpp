/*
 * Reads, writes and seeds the demo database through the bare sqlite3 handle, and wraps db::Query
 * runs as gtest results. Raw SQL takes one path: prepareRaw compiles and binds it, rawRowsOn steps
 * it to the end, and rawRows, rawValue, rawCount and rawExec narrow or drop the result. The demo
 * look-ups build on these and turn a missing row into an exception that says what was sought. A
 * StatementEnv's raw calls use the very handle its database_ is attached to, so they see what a
 * tested statement changed, even before a commit.
 */
#include "StatementSupport.h"
#include <oracle/Runtime.h>

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace korva::test {
namespace {

// Lets unique_ptr finalize the statement on every way out, including the exceptions thrown while
// rows are being read.
struct StatementCloser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using RawStatement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

// Binds by position: binds[0] fills the first question mark, binds[1] the second. The SQL goes
// through oracle::storageSql before SQLite sees it, while the error message quotes the text as the
// caller wrote it.
RawStatement prepareRaw(sqlite3* db, const std::string& sql, const RawBind& binds) {
    sqlite3_stmt* statement = nullptr;
    // Only the first statement of the text is compiled, because the tail pointer is not requested.
    // On failure SQLite leaves the statement pointer null, so the throw has nothing to release.
    if (sqlite3_prepare_v2(db, oracle::storageSql(sql).c_str(), -1, &statement, nullptr) !=
        SQLITE_OK)
        throw std::runtime_error("plain SQLite refused \"" + sql + "\": " + sqlite3_errmsg(db));
    RawStatement owned(statement);
    for (size_t i = 0; i < binds.size(); ++i) {
        // SQLite numbers parameters from 1, the vector from 0.
        const int index = static_cast<int>(i) + 1;
        const auto& value = binds[i];
        // Picks the bind call by the alternative the value holds; whatever is not an integer,
        // double, text or blob is bound as NULL. SQLITE_TRANSIENT makes SQLite copy text and
        // blobs, so the statement does not depend on how long binds lives.
        if (std::holds_alternative<std::int64_t>(value))
            sqlite3_bind_int64(statement, index, std::get<std::int64_t>(value));
        else if (std::holds_alternative<double>(value))
            sqlite3_bind_double(statement, index, std::get<double>(value));
        else if (std::holds_alternative<std::string>(value))
            sqlite3_bind_text(statement, index, std::get<std::string>(value).c_str(), -1,
                              SQLITE_TRANSIENT);
        else if (std::holds_alternative<oracle::SqlBlob>(value)) {
            const auto& blob = std::get<oracle::SqlBlob>(value);
            sqlite3_bind_blob(statement, index, blob.data(), static_cast<int>(blob.size()),
                              SQLITE_TRANSIENT);
        } else
            sqlite3_bind_null(statement, index);
    }
    return owned;
}

// Goes through a double, so text such as "12.0" also gives 12 and "2.5" rounds away from zero to
// 3. Whole numbers stay exact up to 2^53.
std::int64_t toInteger(const RawValue& value, const std::string& what) {
    // rawValue gives nullopt both for no row and for a NULL column, so both end here with the
    // caller's description in the message.
    if (!value)
        throw std::runtime_error("demo data lacks " + what);
    return std::llround(std::strtod(value->c_str(), nullptr));
}

} // namespace

// demo_ is declared before database_, so its handle already exists when the connection is attached
// to it.
StatementEnv::StatementEnv() {
    database_.attach(db::HandleKind::Sqlite, demo_.handle());
}

// The destructor body runs before the members are destroyed, so the detach happens while demo_ and
// its handle still exist.
StatementEnv::~StatementEnv() {
    database_.detach();
}

std::vector<RawRow> StatementEnv::rawRows(const std::string& sql, const RawBind& binds) const {
    return rawRowsOn(raw(), sql, binds);
}

// Runs the statement to completion and returns each column as text, whatever its storage type: an
// integer 5 comes back as "5". A statement that yields no rows still takes full effect and returns
// an empty vector, which is what rawExec relies on.
std::vector<RawRow> rawRowsOn(sqlite3* db, const std::string& sql, const RawBind& binds) {
    auto statement = prepareRaw(db, sql, binds);
    std::vector<RawRow> rows;
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        RawRow row;
        for (int c = 0; c < sqlite3_column_count(statement.get()); ++c) {
            // The type is asked before the text, because sqlite3_column_text may convert the value
            // and returns a null pointer for NULL, from which no std::string may be built.
            if (sqlite3_column_type(statement.get(), c) == SQLITE_NULL)
                row.emplace_back(std::nullopt);
            else
                row.emplace_back(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), c)));
        }
        rows.push_back(std::move(row));
    }
    // The loop stops on any code but SQLITE_ROW. Only SQLITE_DONE means success, so an error met
    // while stepping, such as a violated constraint, is raised here and the rows read so far are
    // dropped.
    if (rc != SQLITE_DONE)
        throw std::runtime_error("plain SQLite failed on \"" + sql + "\": " + sqlite3_errmsg(db));
    return rows;
}

// First column of the first row. No row and a NULL value look the same to the caller.
RawValue StatementEnv::rawValue(const std::string& sql, const RawBind& binds) const {
    auto rows = rawRows(sql, binds);
    if (rows.empty() || rows.front().empty())
        return std::nullopt;
    return rows.front().front();
}

std::int64_t StatementEnv::rawCount(const std::string& sql, const RawBind& binds) const {
    return toInteger(rawValue(sql, binds), "a count for " + sql);
}

// Steps through the same path as a query, so a failing write throws with its SQL and SQLite's
// message.
void StatementEnv::rawExec(const std::string& sql, const RawBind& binds) const {
    rawRows(sql, binds);
}

// ORDER BY 1 sorts on the first selected column, so the lowest matching company is returned and
// repeated calls agree while PARAMETROS is unchanged.
std::int64_t StatementEnv::company(int layout) const {
    return toInteger(rawValue("SELECT CODIGO_EMPRESA FROM KORVA_VEN.PARAMETROS "
                              "WHERE LAYOUT_EXPORTACAO_DADOS = ? ORDER BY 1 LIMIT 1",
                              {std::int64_t{layout}}),
                     "a company with LAYOUT_EXPORTACAO_DADOS " + std::to_string(layout));
}

// Returns the lowest-numbered orders in ascending order. COALESCE keeps orders whose SITUACAO is
// NULL: without it NOT IN would yield NULL and drop them.
std::vector<std::int64_t> StatementEnv::freeOrders(std::int64_t company, int count) const {
    auto rows = rawRows("SELECT SEQUENCIAL_PEDIDO FROM KORVA_VEN.PEDIDO WHERE CODIGO_EMPRESA = ? "
                        "AND SEQUENCIAL_ROMANEIO IS NULL AND COALESCE(SITUACAO, ' ') NOT IN "
                        "('C', 'R') ORDER BY 1 LIMIT ?",
                        {company, std::int64_t{count}});
    // Having fewer rows than asked is an error, never a short result. freeOrder depends on this
    // when it takes front() of a one-element request.
    if (static_cast<int>(rows.size()) < count)
        throw std::runtime_error("demo data lacks " + std::to_string(count) +
                                 " orders in no load, not cancelled, of company " +
                                 std::to_string(company));
    std::vector<std::int64_t> orders;
    for (const auto& row : rows)
        orders.push_back(toInteger(row.front(), "an order number"));
    return orders;
}

// Uses the two SITUACAO values that freeOrders excludes, so the same order cannot come from both
// while the data is unchanged. It does not look at whether the order is in a load.
std::int64_t StatementEnv::cancelledOrder(std::int64_t company) const {
    return toInteger(rawValue("SELECT SEQUENCIAL_PEDIDO FROM KORVA_VEN.PEDIDO WHERE CODIGO_EMPRESA "
                              "= ? AND SITUACAO IN ('C', 'R') ORDER BY 1 LIMIT 1",
                              {company}),
                     "a cancelled or reproved order of company " + std::to_string(company));
}

// The LIKE test gives 1 or 0, so sorting it descending puts plates with a hyphen first and the
// lowest code decides among them. With code 4 lacking a hyphen and code 9 having one, 9 is chosen.
DemoVehicle StatementEnv::activeVehicle() const {
    auto rows = rawRows("SELECT CODIGO_EQUIPAMENTO, NUMERO_PLACA, CODIGO_PROPRIETARIO FROM "
                        "KORVA_FRO.EQUIPAMENTO WHERE ATIVO_INATIVO = 'A' AND NUMERO_PLACA IS NOT "
                        "NULL AND CODIGO_PROPRIETARIO IS NOT NULL ORDER BY (NUMERO_PLACA LIKE "
                        "'%-%') DESC, 1 LIMIT 1");
    if (rows.empty())
        throw std::runtime_error("demo data lacks an active vehicle with plate and owner");
    // The WHERE clause rules out a NULL plate, which is why it can be dereferenced unchecked.
    return {toInteger(rows[0][0], "a vehicle code"), *rows[0][1],
            toInteger(rows[0][2], "a vehicle owner")};
}

// Plates are compared trimmed and with hyphens as spaces, so "ABC-1234" and "ABC 1234" count as
// the same plate and one held by an active vehicle is skipped. The inner IS NOT NULL matters: a
// single NULL in the NOT IN list would leave no row at all.
std::string StatementEnv::inactivePlate() const {
    auto plate = rawValue("SELECT NUMERO_PLACA FROM KORVA_FRO.EQUIPAMENTO WHERE ATIVO_INATIVO <> "
                          "'A' AND NUMERO_PLACA IS NOT NULL AND REPLACE(TRIM(NUMERO_PLACA), '-', "
                          "' ') NOT IN (SELECT REPLACE(TRIM(NUMERO_PLACA), '-', ' ') FROM "
                          "KORVA_FRO.EQUIPAMENTO WHERE ATIVO_INATIVO = 'A' AND NUMERO_PLACA IS "
                          "NOT NULL) LIMIT 1");
    if (!plate)
        throw std::runtime_error("demo data lacks an inactive vehicle with a plate of its own");
    return *plate;
}

// Prefers a toll type configured in PARAMETROS, but only if it exists in TIPO_DESPESA; otherwise
// falls back to the lowest type there. Either way the result is a key present in TIPO_DESPESA.
std::int64_t StatementEnv::expenseType() const {
    auto configured = rawValue("SELECT ID_TIPO_DESPESA_PEDAGIO FROM KORVA_VEN.PARAMETROS WHERE "
                               "ID_TIPO_DESPESA_PEDAGIO IN (SELECT SEQUENCIAL_TIPO_DESPESA FROM "
                               "KORVA_FRO.TIPO_DESPESA) LIMIT 1");
    if (configured)
        return toInteger(configured, "a toll expense type");
    return toInteger(rawValue("SELECT SEQUENCIAL_TIPO_DESPESA FROM KORVA_FRO.TIPO_DESPESA "
                              "ORDER BY 1 LIMIT 1"),
                     "an expense type in KORVA_FRO.TIPO_DESPESA");
}

// Matches the name without regard to ASCII case and returns the spelling stored in the table. If
// several APIs have the resource, the lowest API id wins.
DemoApiResource StatementEnv::apiResource(const std::string& name) const {
    auto rows = rawRows("SELECT ID_INTEGRACAO_API, ID_INTEGRACAO_RECURSO, NOME_RECURSO FROM "
                        "KORVA_MAT.INTEGRACAO_RECURSO WHERE UPPER(NOME_RECURSO) = UPPER(?) ORDER "
                        "BY 1 LIMIT 1",
                        {name});
    if (rows.empty())
        throw std::runtime_error("demo data lacks the integration resource " + name);
    return {toInteger(rows[0][0], "an API id"), toInteger(rows[0][1], "a resource id"),
            rows[0][2].value_or("")};
}

// The join skips settings whose company has no row in KORVA_FIS.EMPRESA.
std::int64_t StatementEnv::companyWithNfeSettings() const {
    return toInteger(rawValue("SELECT P.CODIGO_EMPRESA FROM KORVA_NFE.PARAMETROS P, "
                              "KORVA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
                              "ORDER BY 1 LIMIT 1"),
                     "fiscal document manager settings (KORVA_NFE.PARAMETROS) of a company");
}

// Sorts by text length, so a 14-character CGC is taken ahead of an 11-character one.
std::string StatementEnv::clientCnpj() const {
    auto cnpj = rawValue("SELECT CGC FROM KORVA_FIN.CLIENTE WHERE CGC IS NOT NULL AND "
                         "INSCRICAO_ESTADUAL IS NOT NULL ORDER BY LENGTH(CGC) DESC LIMIT 1");
    if (!cnpj)
        throw std::runtime_error("demo data lacks a client with CGC and INSCRICAO_ESTADUAL");
    return *cnpj;
}

// Both columns are filtered for NULL, so the dereferences below hold. There is no ORDER BY, so
// callers should not count on a particular city.
std::pair<std::string, std::string> StatementEnv::cityIbgeAndState() const {
    auto rows = rawRows("SELECT CODIGO_MUNICIPIO_IBGE, UF FROM KORVA_FIN.CIDADE WHERE "
                        "CODIGO_MUNICIPIO_IBGE IS NOT NULL AND UF IS NOT NULL LIMIT 1");
    if (rows.empty())
        throw std::runtime_error("demo data lacks a city with CODIGO_MUNICIPIO_IBGE and UF");
    return {*rows[0][0], *rows[0][1]};
}

// The three binds follow the question marks, the last of which stands near the end of VALUES for
// CODIGO_VEICULO. Vehicle 0 is replaced by an empty SqlValue. CROSS_DOCKING and HORA_SAIDA are not
// listed, so they take whatever the table gives by default.
void StatementEnv::insertLoad(std::int64_t load, std::int64_t company, std::int64_t vehicle) const {
    rawExec("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, EXPORTACAO, "
            "TIPO_TRANSPORTE, EXPEDIDO, LIBERADO, VALOR_FRETE, LOCAL_EXPEDICAO, "
            "POSSUI_ROMANEIO_TRANSBORDO, CODIGO_MODALIDADE_FRETE, FRETE, DATA, DATA_SAIDA, "
            "KM_FINAL, KM_INICIAL, VALE, SOBRA, EM_EXPEDICAO, IMPRESSO_FATURAMENTO, "
            "IMPRESSO_ESTOQUE, NAO_POSSUI_BO, NAO_POSSUI_CHEQUE, PAGAR_DESCARGA, PAGAR_ENTREGA, "
            "DESPESA_ADICIONAL_FRETE, EXPEDICAO_PALM, USUARIO_VISTO, CODIGO_VEICULO, "
            "VALOR_PEDAGIO) VALUES (?, ?, 0, 'PR', 0, 1, 0, 'L', 0, '0', 'E', "
            "'2024-03-15 08:00:00', '2024-03-15 08:00:00', 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
            "0, 'KORVA', ?, 0)",
            {load, company, vehicle == 0 ? oracle::SqlValue{} : oracle::SqlValue{vehicle}});
}

void StatementEnv::insertReturn(std::int64_t id, std::int64_t company,
                                const std::string& when) const {
    rawExec("INSERT INTO KORVA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, "
            "CODIGO_EMPRESA, DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO) VALUES (?, ?, ?, "
            "'rota.txt', 'F')",
            {id, company, when});
}

// Writes the return and the load first, then moves each order into the load and links it to the
// return. Both order vectors need an entry for every order; a shorter one makes at() throw after
// the earlier rows have been written.
void StatementEnv::insertRoutedReturn(std::int64_t company, const std::vector<std::int64_t>& orders,
                                      const std::vector<int>& loadingOrder,
                                      const std::vector<int>& deliveryOrder) const {
    const auto vehicle = activeVehicle();
    insertReturn(kReturn, company, "2024-03-15 09:00:00");
    insertLoad(kLoad, company, vehicle.code);
    for (size_t i = 0; i < orders.size(); ++i) {
        rawExec("UPDATE KORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = ?, ORDEM_CARREGAMENTO = ?, "
                "ORDEM_ENTREGA = ? WHERE SEQUENCIAL_PEDIDO = ?",
                {kLoad, std::int64_t{loadingOrder.at(i)}, std::int64_t{deliveryOrder.at(i)},
                 orders[i]});
        // Link ids count up from 900001, so three orders get 900001 to 900003. The loading
        // position is stored here as well as on the order.
        rawExec("INSERT INTO KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO "
                "(ID_RETORNO_ROTEIRIZADOR_PEDIDO, ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, "
                "ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO) VALUES (?, ?, ?, ?, ?, ?)",
                {std::int64_t(900001 + i), kReturn, company, vehicle.plate,
                 std::int64_t{loadingOrder.at(i)}, orders[i]});
    }
}

std::string describe(const Variant& value) {
    std::ostringstream out;
    switch (value.type()) {
    case Variant::Type::Null:
        return "NULL";
    case Variant::Type::Bool:
        return value.get<bool>() ? "true" : "false";
    case Variant::Type::Int32:
        return std::to_string(value.get<std::int32_t>());
    case Variant::Type::Int64:
        return std::to_string(value.get<std::int64_t>());
    case Variant::Type::Double:
        // 17 significant digits tell any two doubles apart, so 0.1 shows as 0.10000000000000001
        // and a tiny difference is visible in the failure message.
        out.precision(17);
        out << value.get<double>() << " (float)";
        return out.str();
    case Variant::Type::String:
        return "'" + value.get<std::string>() + "'";
    case Variant::Type::Date:
        return "date " + value.get<DateTime>().iso();
    case Variant::Type::Blob:
        return "blob of " + std::to_string(value.get<Blob>().size()) + " bytes";
    }
    return "?";
}

double numberOf(const Variant& value) {
    switch (value.type()) {
    case Variant::Type::Int32:
        return value.get<std::int32_t>();
    case Variant::Type::Int64:
        return static_cast<double>(value.get<std::int64_t>());
    case Variant::Type::Double:
        return value.get<double>();
    case Variant::Type::String: {
        char* end = nullptr;
        const auto& text = value.get<std::string>();
        const double number = std::strtod(text.c_str(), &end);
        // The whole text must be a number: "12.5" passes, "12x" stops early, and an empty text
        // leaves end at the start.
        if (end != text.c_str() && *end == '\0')
            return number;
        break;
    }
    default:
        break;
    }
    // ADD_FAILURE does not stop the test, so a value must still be returned. NaN equals nothing,
    // so an equality check on it fails too.
    ADD_FAILURE() << "expected a number, got " << describe(value);
    return std::nan("");
}

namespace {

::testing::AssertionResult run(db::Query& query, bool rowReturning) {
    // Turns a std::exception into a failed assertion that carries the SQL; an exception of another
    // type passes through.
    try {
        if (rowReturning)
            query.open();
        else
            query.execSql();
        return ::testing::AssertionSuccess();
    } catch (const std::exception& error) {
        return ::testing::AssertionFailure()
               << "statement failed: " << error.what() << "\n  SQL: " << query.sql();
    }
}

} // namespace

::testing::AssertionResult opens(db::Query& query) {
    return run(query, true);
}

::testing::AssertionResult executes(db::Query& query) {
    return run(query, false);
}

::testing::AssertionResult failsWith(db::Query& query, bool rowReturning,
                                     const std::vector<std::string>& messageParts) {
    // Succeeds only if the run throws and the message contains every part, compared
    // case-sensitively. With an empty list any std::exception is enough.
    try {
        if (rowReturning)
            query.open();
        else
            query.execSql();
    } catch (const std::exception& error) {
        const std::string message = error.what();
        for (const auto& part : messageParts)
            if (message.find(part) == std::string::npos)
                return ::testing::AssertionFailure()
                       << "the message \"" << message << "\" lacks \"" << part << "\"";
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "statement ran without error: " << query.sql();
}

// With the default time arguments the result is midnight, so dateOf(2024, 3, 15) is stored as
// "2024-03-15 00:00:00" in the toll rows.
DateTime dateOf(int year, int month, int day, int hour, int minute, int second) {
    return DateTime::fromCivil({year, month, day, hour, minute, second, 0});
}

} // namespace korva::test
