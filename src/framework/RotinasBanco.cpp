/*
 * Small database routines that each run one statement and, except for the insert and the delete,
 * return a single result from it. Names cannot be bound as parameters, so table, field, column and
 * sequence names are checked before they are joined into the SQL, while keys and stored values are
 * bound. InsereClausulaIn and ExcluiClausulaIn work together on KORVA.CLAUSULA_IN: values gather
 * there under a key, one row per call, until the delete clears that key.
 */
#include "RotinasBanco.h"

#include "Errors.h"
#include "FormatSettings.h"
#include "TextRoutines.h"
#include "db/Names.h"
#include "db/Query.h"

#include <cstdio>

namespace korva {
namespace {

// Names are put into SQL text, so only names are accepted: a name is never data.
void requireName(std::string_view name, bool qualified, const char* what) {
    // The flag selects which of the two name checks applies; what only completes the message.
    if (!(qualified ? db::isQualifiedIdentifier(name) : db::isIdentifier(name)))
        throw Error(std::string("Nome de ") + what + " inválido: \"" + std::string(name) + "\".");
}

} // namespace

// ---------------------------------------------------------------------------------------------

constexpr const char* kEmpresaCorrente = "select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual";

Variant EmpresaCorrente(db::Database& database) {
    db::Query query(database, kEmpresaCorrente);
    // DUAL has exactly one row, so the field is read without a recordCount test; the other queries
    // on DUAL here rely on this too.
    query.open();
    return static_cast<int>(query.fieldByName("EMPRESA").asInteger());
}

// ---------------------------------------------------------------------------------------------

constexpr const char* kDataHoraServidor = "SELECT SYSDATE \"Data\" FROM DUAL";

// Reads the clock of the database server, so workstations with different clocks get the same time.
// The quoted alias keeps its mixed case, which Oracle would otherwise turn into upper case.
DateTime DataHoraServidor(db::Database& database) {
    db::Query query(database, kDataHoraServidor);
    query.open();
    return query.fieldByName("Data").asDateTime();
}

// ---------------------------------------------------------------------------------------------

// "SELECT " + sequence + ".NEXTVAL SEQUENCIAL FROM DUAL"
constexpr const char* kProximoValorInicio = "SELECT ";
constexpr const char* kProximoValorFim = ".NEXTVAL SEQUENCIAL FROM DUAL";

// Each successful call uses up a number, and a rollback does not give it back, so gaps are normal.
// A double holds whole numbers exactly up to 2^53.
double ProximoValorSequence(db::Database& database, std::string_view sequence) {
    const std::string name(Trim(sequence));
    try {
        if (!db::isQualifiedIdentifier(name))
            throw Error("invalid sequence name");
        db::Query query(database, kProximoValorInicio + name + kProximoValorFim);
        query.open();
        return query.fieldByName("SEQUENCIAL").asFloat();
    } catch (const std::exception&) {
        // Any standard exception from the block, be it from the query or the read, ends in this
        // one message, and its own text does not reach the caller.
        throw Error("Sequence " + name + " não existe!");
    }
}

// ---------------------------------------------------------------------------------------------

// "INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , " + column + "VALUES ( :CHAVE , :DADOS )"
const std::string kInsereClausulaInNumero =
    "INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )";
const std::string kInsereClausulaInData =
    "INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , DATA )VALUES ( :CHAVE , :DADOS )";
const std::string kInsereClausulaInCaracter =
    "INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( :CHAVE , :DADOS )";

void InsereClausulaIn(db::Database& database, int chave, const Variant& value) {
    const std::string* sql = nullptr;
    // The type of the value picks the column: 42 goes to NUMERO, a date to DATA and "ABC" to
    // CARACTER. Other types throw before a query is created.
    switch (value.type()) {
    case Variant::Type::Int32:
    case Variant::Type::Double:
        sql = &kInsereClausulaInNumero;
        break;
    case Variant::Type::Date:
        sql = &kInsereClausulaInData;
        break;
    case Variant::Type::String:
        sql = &kInsereClausulaInCaracter;
        break;
    default:
        throw Error("Tipo de dado inválido!");
    }
    db::Query query(database, *sql);
    query.setInteger("CHAVE", chave);
    // The value is passed as text in the current format settings, 42.5 as "42,5" with the default
    // comma. The database converts it for NUMERO and DATA, so the session's number and date
    // formats have to agree with these settings.
    query.setText("DADOS", variantToStr(value));
    query.execSql();
}

// ---------------------------------------------------------------------------------------------

constexpr const char* kExcluiClausulaIn = "DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave";

// Removes the rows of the key whichever column holds their values.
void ExcluiClausulaIn(db::Database& database, int chave) {
    db::Query query(database, kExcluiClausulaIn);
    query.setInteger("Chave", chave);
    query.execSql();
}

// ---------------------------------------------------------------------------------------------

// "SELECT " + field + " FROM " + table + " WHERE " + key field + " = :1", then, with a
// condition, the line "AND (" + condition + ")".
Variant BuscaValorCampo(db::Database& database, std::string_view table, std::string_view field,
                        std::string_view keyField, const Variant& keyValue,
                        std::string_view condition) {
    requireName(table, true, "tabela");
    requireName(field, true, "campo");
    requireName(keyField, true, "campo chave");
    std::string sql = "SELECT " + std::string(field) + " FROM " + std::string(table) + " WHERE " +
                      std::string(keyField) + " = :1";
    // The condition is joined as SQL text. The parentheses hold it together: without them, A = 1
    // OR B = 2 would also return rows that fail the key test.
    if (!condition.empty())
        sql += "\nAND (" + std::string(condition) + ")";
    db::Query query(database, std::move(sql));
    // The placeholder :1 is bound under the name "1", and the key is passed as text whatever its
    // type.
    query.setText("1", variantToStr(keyValue));
    query.open();
    // No match gives a default Variant. With several matches the first row fetched counts, and no
    // ORDER BY settles which one that is.
    if (query.recordCount() == 0)
        return {};
    return query.field(0).value();
}

// ---------------------------------------------------------------------------------------------

// "SELECT " + column + " FROM KORVA.CONFIG_KORVA"
constexpr const char* kValorConfiguracaoFim = " FROM KORVA.CONFIG_KORVA";

Variant ValorConfiguracao(db::Database& database, std::string_view column) {
    // Uses the unqualified check because the same text later looks up the result field, whose name
    // has no table prefix.
    requireName(column, false, "coluna");
    db::Query query(database, "SELECT " + std::string(column) + kValorConfiguracaoFim);
    query.open();
    if (query.recordCount() == 0)
        return {};
    return query.fieldByName(std::string(column)).value();
}

// ---------------------------------------------------------------------------------------------

constexpr const char* kNomeEmpresa =
    "select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa";

std::string NomeEmpresa(db::Database& database, double codigoEmpresa) {
    // Zero and negative codes stand for all companies and are answered without a query; an unknown
    // positive code gives an empty string instead.
    if (codigoEmpresa <= 0)
        return "<Todas>";
    db::Query query(database, kNomeEmpresa);
    query.setFloat("empresa", codigoEmpresa);
    query.open();
    if (query.recordCount() == 0)
        return {};
    return AnsiUpperCase(query.fieldByName("NOME").asString());
}

// ---------------------------------------------------------------------------------------------

constexpr const char* kUsuarioBanco = "select user \"USER\" from dual";

// The alias is quoted because USER is a reserved word in Oracle.
std::string UsuarioBanco(db::Database& database) {
    db::Query query(database, kUsuarioBanco);
    query.open();
    return query.fieldByName("USER").asString();
}

// ---------------------------------------------------------------------------------------------

constexpr const char* kPermissaoEmpresa =
    "select KORVA.PERMISSAO_EMPRESA(:CODIGO_EMPRESA) PERMISSAO, user USUARIO from dual";

// A value means refusal and nullopt means access, so a caller testing it like a bool gets true for
// a refusal. Only a result of exactly 1 grants access. The user name comes from the same row,
// which saves a second query for the message.
std::optional<std::string> RecusaPermissaoEmpresa(db::Database& database, double codigoEmpresa) {
    db::Query query(database, kPermissaoEmpresa);
    query.setFloat("CODIGO_EMPRESA", codigoEmpresa);
    query.open();
    if (query.fieldByName("PERMISSAO").asFloat() == 1)
        return std::nullopt;
    char codigo[32];
    // Prints the code without decimals or separators, 12.0 as "12".
    std::snprintf(codigo, sizeof codigo, "%.0f", codigoEmpresa);
    return "O usuário " + query.fieldByName("USUARIO").asString() +
           " não tem permissão de acesso à empresa " + codigo + ".";
}

// ---------------------------------------------------------------------------------------------

constexpr const char* kCodigoUsuarioBanco = "select uid \"CODIGO_USER\" from dual";

// UID is the number Oracle gives the session's user, the counterpart of the name from
// UsuarioBanco.
int CodigoUsuarioBanco(db::Database& database) {
    db::Query query(database, kCodigoUsuarioBanco);
    query.open();
    return static_cast<int>(query.fieldByName("CODIGO_USER").asInteger());
}

} // namespace korva
