// KORVA_VEN.PKG_ROMANEIO: undoing a route return and numbering a load's orders.
#include "Routines.h"

#include <vector>

namespace hostdb {
namespace {

const std::string kRetorno =
    "SELECT 1 FROM KORVA_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = ?1";

// The loads of a return: those its orders now belong to and those created for it by the
// Ravex return (ROMANEIO.ID_RETORNO_ROTEIRIZADOR); with the lots already picked for their
// items and the invoices already issued for them.
const std::string kCargasDoRetorno =
    "SELECT R.SEQUENCIAL_ROMANEIO,"
    "  (SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L"
    "     JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO"
    "     JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO"
    "    WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) AS LOTES,"
    "  (SELECT GROUP_CONCAT(DISTINCT COALESCE(NF.NUMERO_DOCUMENTO, NS.SEQUENCIAL_NOTA_SAIDA))"
    "     FROM KORVA_MAT.NOTA_SAIDA NS"
    "     LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL"
    "    WHERE NS.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) AS NOTAS"
    " FROM KORVA_VEN.ROMANEIO R"
    " WHERE R.ID_RETORNO_ROTEIRIZADOR = ?1"
    "    OR R.SEQUENCIAL_ROMANEIO IN (SELECT P.SEQUENCIAL_ROMANEIO"
    "         FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP"
    "         JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = RP.SEQUENCIAL_PEDIDO"
    "        WHERE RP.ID_RETORNO_ROTEIRIZADOR = ?1)"
    " ORDER BY R.SEQUENCIAL_ROMANEIO";

const std::string kRegistraMotivo = "UPDATE KORVA_VEN.RETORNO_ROTEIRIZADOR SET INCONSISTENCIAS = ?2"
                                    " WHERE ID_RETORNO_ROTEIRIZADOR = ?1";

const std::string kDesvinculaPedidos =
    "UPDATE KORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, USUARIO_INCLUSAO_ROMANEIO = NULL,"
    " DATA_INCLUSAO_ROMANEIO = NULL, ORDEM_CARREGAMENTO = NULL, ORDEM_ENTREGA = NULL,"
    " ROTA_MONITORAMENTO_ID = NULL, ROTA_MONITORAMENTO_CODIGO = NULL,"
    " ROTA_MONITORAMENTO_POI = NULL"
    " WHERE SEQUENCIAL_ROMANEIO = ?1";

const std::string kExcluiItensDespesa =
    "DELETE FROM KORVA_FRO.ITEM_LANCAMENTO_DESPESA WHERE SEQUENCIAL_CONTROLE IN"
    " (SELECT SEQUENCIAL_CONTROLE FROM KORVA_FRO.LANCAMENTO_DESPESA WHERE SEQUENCIAL_ROMANEIO = "
    "?1)";

const std::string kExcluiDespesa =
    "DELETE FROM KORVA_FRO.LANCAMENTO_DESPESA WHERE SEQUENCIAL_ROMANEIO = ?1";

const std::string kExcluiInconsistenciasDaCarga =
    "DELETE FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS WHERE SEQUENCIAL_ROMANEIO = ?1";

const std::string kExcluiCarga = "DELETE FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = ?1";

const std::string kExcluiInconsistenciasDosPedidos =
    "DELETE FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS WHERE SEQUENCIAL_PEDIDO IN"
    " (SELECT SEQUENCIAL_PEDIDO FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"
    "   WHERE ID_RETORNO_ROTEIRIZADOR = ?1)";

const std::string kExcluiPedidosDoRetorno =
    "DELETE FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE ID_RETORNO_ROTEIRIZADOR = ?1";

const std::string kExcluiRetorno =
    "DELETE FROM KORVA_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = ?1";

const std::string kCarga = "SELECT 1 FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = ?1";

// Numbers the load's orders 1..n in the loading order of the latest return that placed them
// (orders without one follow, by their current loading order and number); a missing delivery
// order becomes the reverse of the loading order (the last loaded is delivered first).
const std::string kAjustaSequencia =
    "WITH ORDEM AS MATERIALIZED ("
    "  SELECT P.SEQUENCIAL_PEDIDO,"
    "         ROW_NUMBER() OVER (ORDER BY RP.ORDEM_CARREGAMENTO IS NULL, RP.ORDEM_CARREGAMENTO,"
    "             P.ORDEM_CARREGAMENTO IS NULL, P.ORDEM_CARREGAMENTO, P.SEQUENCIAL_PEDIDO) AS NOVA,"
    "         COUNT(*) OVER () AS TOTAL"
    "    FROM KORVA_VEN.PEDIDO P"
    "    LEFT JOIN KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP"
    "      ON RP.ID_RETORNO_ROTEIRIZADOR_PEDIDO = (SELECT MAX(X.ID_RETORNO_ROTEIRIZADOR_PEDIDO)"
    "           FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO X"
    "          WHERE X.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)"
    "   WHERE P.SEQUENCIAL_ROMANEIO = ?1)"
    " UPDATE KORVA_VEN.PEDIDO"
    "    SET ORDEM_CARREGAMENTO = (SELECT NOVA FROM ORDEM"
    "          WHERE ORDEM.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO),"
    "        ORDEM_ENTREGA = COALESCE(ORDEM_ENTREGA, (SELECT TOTAL + 1 - NOVA FROM ORDEM"
    "          WHERE ORDEM.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO))"
    "  WHERE SEQUENCIAL_ROMANEIO = ?1";

struct Load {
    std::int64_t number = 0;
    std::int64_t lots = 0;
    std::optional<std::string> invoices;
};

// "dd/mm/yyyy hh24:mi:ss" of the session's clock.
std::string serverTime(const oracle::Session& session) {
    const std::string iso = session.sysdate(); // YYYY-MM-DD HH:MM:SS
    return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4) + iso.substr(10);
}

// The reasons that keep the loads from being undone; empty when none does.
std::string refusalReasons(const std::vector<Load>& loads) {
    std::string reasons;
    for (const auto& load : loads) {
        const std::string prefix = "\nRomaneio " + std::to_string(load.number) + ": ";
        if (load.lots > 0)
            reasons += prefix + "carregamento já iniciado (" + std::to_string(load.lots) +
                       " lote(s) separado(s)).";
        if (load.invoices)
            reasons += prefix + "romaneio já faturado (nota(s) fiscal(is) " + *load.invoices + ").";
    }
    return reasons;
}

void undo(sqlite3* db, std::int64_t returnId, const std::vector<Load>& loads) {
    for (const auto& load : loads)
        for (const auto* sql : {&kDesvinculaPedidos, &kExcluiItensDespesa, &kExcluiDespesa,
                                &kExcluiInconsistenciasDaCarga, &kExcluiCarga})
            Query(db, *sql).bind(1, load.number).run();
    for (const auto* sql :
         {&kExcluiInconsistenciasDosPedidos, &kExcluiPedidosDoRetorno, &kExcluiRetorno})
        Query(db, *sql).bind(1, returnId).run();
}

} // namespace

void installLoadRoutines(sqlite3* db) {
    // Undoes a route return: detaches its orders, deletes its loads (with their trip expenses
    // and inconsistencies) and its return rows. A load whose loading started (lots picked) or
    // that was invoiced keeps everything as it is; the reasons go into the return's
    // INCONSISTENCIAS and the call ends normally, so the caller sees the return still there.
    oracle::registerRoutine(
        db, "KORVA_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS", {"P_ID_RETORNO_ROTEIRIZADOR"},
        [](oracle::RoutineCall& call) -> oracle::SqlValue {
            const auto returnId = integerArgument(call, 0);
            if (!returnId)
                refuse("Retorno de roteirização não informado.");
            if (!Query(call.db, kRetorno).bind(1, *returnId).next())
                refuse("Retorno de roteirização " + std::to_string(*returnId) + " não encontrado.");
            std::vector<Load> loads;
            {
                Query query(call.db, kCargasDoRetorno);
                query.bind(1, *returnId);
                while (query.next())
                    loads.push_back({query.integer(0), query.integer(1), query.text(2)});
            }
            Savepoint savepoint(call.db);
            if (const auto reasons = refusalReasons(loads); !reasons.empty()) {
                const std::string text =
                    "Retorno não pode ser desfeito (" + serverTime(call.session) + "):" + reasons;
                Query(call.db, kRegistraMotivo).bind(1, *returnId).bind(2, text).run();
            } else {
                undo(call.db, *returnId, loads);
            }
            savepoint.release();
            return {};
        });

    oracle::registerRoutine(
        db, "KORVA_VEN.PKG_ROMANEIO.AJUSTA_SEQUENCIA_PEDIDOS", {"P_SEQUENCIAL_ROMANEIO"},
        [](oracle::RoutineCall& call) -> oracle::SqlValue {
            const auto load = integerArgument(call, 0);
            if (!load)
                refuse("Romaneio não informado.");
            if (!Query(call.db, kCarga).bind(1, *load).next())
                refuse("Romaneio " + std::to_string(*load) + " não encontrado.");
            Query(call.db, kAjustaSequencia).bind(1, *load).run();
            return {};
        });
}

} // namespace hostdb
