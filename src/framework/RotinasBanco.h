#pragma once
// The shared database routines: the small, recurring questions every window asks the session
// (its company, the server's clock, a sequence, the IN-list table, a single value, a setting,
// the user). Each routine runs its own query on the library's connection and frees it on every
// path; database errors pass up unchanged unless a routine says otherwise. The system's own
// refusals are korva::Error.
#include "DateTime.h"
#include "Variant.h"
#include "db/Database.h"

#include <optional>
#include <string>
#include <string_view>

namespace korva {

// The company chosen in the host's session (a 32-bit integer).
Variant EmpresaCorrente(db::Database& database);

// The database server's date and time.
DateTime DataHoraServidor(db::Database& database);

// The next value of the sequence (name trimmed). Any failure becomes the Error
// "Sequence <name> não existe!".
double ProximoValorSequence(db::Database& database, std::string_view sequence);

// Stores a value under the key of KORVA.CLAUSULA_IN, in the column of its type: 32-bit integers
// and floats in NUMERO, dates in DATA, text in CARACTER. The value goes as text in the library's
// format settings (the session converts it). Any other type throws Error "Tipo de dado inválido!"
// before anything is sent.
void InsereClausulaIn(db::Database& database, int chave, const Variant& value);

// Empties the key of KORVA.CLAUSULA_IN.
void ExcluiClausulaIn(db::Database& database, int chave);

// The field of the first row of the table whose key field equals the key value (bound as text),
// with the extra condition when it is not empty; Null when no row comes back. Table, field and
// key field are names chosen by the library's code: each must be a plain identifier, optionally
// schema-qualified (Error otherwise). The condition is SQL text of the library's code.
Variant BuscaValorCampo(db::Database& database, std::string_view table, std::string_view field,
                        std::string_view keyField, const Variant& keyValue,
                        std::string_view condition = {});

// The column of the first row of KORVA.CONFIG_KORVA; Null when the table is empty. The column
// must be a plain identifier (Error otherwise).
Variant ValorConfiguracao(db::Database& database, std::string_view column);

// "<Todas>" for a code of 0 or less (no query); otherwise the company's name in upper case
// ("" when the company does not exist).
std::string NomeEmpresa(db::Database& database, double codigoEmpresa);

// The database user of the session.
std::string UsuarioBanco(db::Database& database);

// The refusal of a company the session's user may not work with (KORVA.PERMISSAO_EMPRESA), in
// the ERP's words: "O usuário VENDAS não tem permissão de acesso à empresa 3."; nullopt when
// the user may work with it.
std::optional<std::string> RecusaPermissaoEmpresa(db::Database& database, double codigoEmpresa);

// The numeric id of the database user of the session.
int CodigoUsuarioBanco(db::Database& database);

} // namespace korva
