#pragma once
// The data work behind the error dialog: the ERP's wording of a raw database message
// (KORVA.PKG_ERRO.MENSAGEM_ERRO), the technical text the user copies, and the accounting branch
// (an error of the server's on-line accounting, marked "CTB_ONLINE", records its inconsistencies,
// lets the caller show them, and resets the accounting state on every path).
#include "db/Database.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korva {

inline constexpr const char* kMarcadorContabilizacao = "CTB_ONLINE";

inline constexpr const char* kMensagemErro =
    "select korva.pkg_erro.mensagem_erro(:1) mensagem from dual";
inline constexpr const char* kGravaInconsistencia =
    "BEGIN"
    "  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"
    "END;";
inline constexpr const char* kZeraInconsistencia =
    "BEGIN"
    "  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
    "  DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;"
    "END;";
inline constexpr const char* kInconsistencias =
    "select i.*, substr(i.descricao_erro, 1, 250) descricao "
    "from korva_fis.inconsistencia_contabilizacao i order by i.data, i.especie";

// True when the message comes from the on-line accounting (the marker, case-sensitive).
bool ErroContabilizacao(std::string_view message);

// The ERP's wording of a raw message, as the database gives it (nullopt when it has none).
// Database errors pass up.
std::optional<std::string> MensagemErro(db::Database& database, const std::string& mensagem);

// What the error dialog shows: the wording (line ends normalised to "\n"), or the raw message
// itself when the database has no wording for it or the translation cannot be asked for (no
// session attached, the routine fails): a second error must not take the dialog down.
std::string TraduzMensagem(db::Database& database, const std::string& mensagem) noexcept;

// The text of "Copiar informações técnicas": the two banners around the shown and the raw
// message, joined with "\n".
std::string InformacoesTecnicas(const std::string& mensagemExibida,
                                const std::string& mensagemTecnica);

// The accounting branch: records the inconsistencies of the failed accounting, calls
// mostraInconsistencias (which lists them), then resets the accounting state and empties the
// table. The reset runs also when recording or listing fails; that failure then goes on (a
// failure of the reset itself does not replace it).
void ProcessaInconsistenciaContabil(db::Database& database,
                                    const std::function<void()>& mostraInconsistencias);

// The header texts of the inconsistency report: the session company's name and the server's
// date as a period ("dd/mm/yyyy a dd/mm/yyyy").
struct CabecalhoContabil {
    std::string empresa;
    std::string periodo;
};
CabecalhoContabil CabecalhoInconsistencias(db::Database& database);

} // namespace korva
