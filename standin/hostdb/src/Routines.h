#pragma once
// Registration of the host database routines, by area. Each routine is a SQL function named
// after its qualified name (oracle::registerRoutine) whose statements come from the shared
// per-connection cache.
#include "Query.h"

#include <oracle/Runtime.h>

#include <cstdint>
#include <optional>
#include <string>

namespace hostdb {

// KORVA.PKG_KORVA.GET_EMPRESA / SET_EMPRESA, KORVA.SET_NLS_PARAMETERS, KORVA.PERMISSAO_EMPRESA.
void installSessionRoutines(sqlite3* db);
// KORVA.SO_NUMERO, KORVA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE, KORVA_FRO.DESCRICAO_EQUIPAMENTO.
void installRegistryRoutines(sqlite3* db);
// KORVA.PKG_ERRO.MENSAGEM_ERRO and KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.
void installErrorRoutines(sqlite3* db);
// KORVA_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS and AJUSTA_SEQUENCIA_PEDIDOS.
void installLoadRoutines(sqlite3* db);

// Arguments of a routine call as the routine's parameters take them (NULL gives nullopt).
// A number parameter accepts integers, integral reals and texts holding an integer; anything
// else is refused with ORA-01722 (text) or ORA-06502 (fractions, binary data).
std::optional<std::int64_t> integerArgument(const oracle::RoutineCall& call, size_t index);
// A text parameter accepts any value; numbers are converted as Oracle converts them
// implicitly (the session's decimal character, no trailing zeros).
std::optional<std::string> textArgument(const oracle::RoutineCall& call, size_t index);

// The application error the routines raise for refusals: "ORA-20001: " + message.
[[noreturn]] void refuse(const std::string& message);

} // namespace hostdb
