// The session routines of the ERP's login: the company of the session, the NLS settings and
// the companies a database user may work with.
#include "Routines.h"

namespace hostdb {
namespace {

const std::string kEmpresaExiste = "SELECT 1 FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = ?1";
const std::string kPermissao =
    "SELECT 1 FROM KORVA.USUARIO_EMPRESA WHERE USUARIO = ?1 AND CODIGO_EMPRESA = ?2";

} // namespace

void installSessionRoutines(sqlite3* db) {
    oracle::registerRoutine(
        db, "KORVA.PKG_KORVA.GET_EMPRESA", {},
        [](oracle::RoutineCall& call) -> oracle::SqlValue { return call.session.company; });

    // Makes a registered company the session's company; unknown codes are refused.
    oracle::registerRoutine(db, "KORVA.PKG_KORVA.SET_EMPRESA", {"P_EMPRESA"},
                            [](oracle::RoutineCall& call) -> oracle::SqlValue {
                                const auto company = integerArgument(call, 0);
                                if (!company)
                                    refuse("Empresa não informada.");
                                Query exists(call.db, kEmpresaExiste);
                                if (!exists.bind(1, *company).next())
                                    refuse("Empresa " + std::to_string(*company) +
                                           " não cadastrada.");
                                call.session.company = *company;
                                return {};
                            });

    // The ERP's Brazilian settings: decimal comma, dot as group separator, day/month/year.
    oracle::registerRoutine(db, "KORVA.SET_NLS_PARAMETERS", {},
                            [](oracle::RoutineCall& call) -> oracle::SqlValue {
                                call.session.decimalChar = ',';
                                call.session.groupChar = '.';
                                call.session.dateFormat = "DD/MM/YYYY";
                                call.session.language = "BRAZILIAN PORTUGUESE";
                                return {};
                            });

    // 1 when the session's database user may work with the company, else 0.
    oracle::registerRoutine(db, "KORVA.PERMISSAO_EMPRESA", {"P_CODIGO_EMPRESA"},
                            [](oracle::RoutineCall& call) -> oracle::SqlValue {
                                const auto company = integerArgument(call, 0);
                                if (!company)
                                    return std::int64_t{0};
                                Query permission(call.db, kPermissao);
                                permission.bind(1, call.session.user).bind(2, *company);
                                return std::int64_t{permission.next() ? 1 : 0};
                            });
}

} // namespace hostdb
