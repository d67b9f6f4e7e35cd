// KORVA_VEN.PKG_ROMANEIO: undoing a route return and numbering a load's orders.
#include "Routines.h"

#include <sqlite3.h>

#include <algorithm>
#include <unordered_map>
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

// Numbering a load's orders: 1..n in the loading order of the latest return that placed each
// (the return-order row with the highest id; orders without one follow), then by their current
// loading order (NULL last) and their number; a missing delivery order becomes the reverse of
// the loading order (the last loaded is delivered first). The load's orders come with every
// return-order row of each (a few per order) in one read; the order is chosen here and each
// order is written by its row id, which spares SQLite the window functions, the correlated
// MAX and the temporary tables of a single statement.
const std::string kPedidosDaCarga =
    "SELECT P.ROWID, P.SEQUENCIAL_PEDIDO, P.ORDEM_CARREGAMENTO,"
    "       RP.ID_RETORNO_ROTEIRIZADOR_PEDIDO, RP.ORDEM_CARREGAMENTO"
    "  FROM KORVA_VEN.PEDIDO P"
    "  LEFT JOIN KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP"
    "    ON RP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
    " WHERE P.SEQUENCIAL_ROMANEIO = ?1";

// Changes nothing; as every UPDATE it starts with the write lock of the file.
const std::string kReservaEscrita =
    "UPDATE KORVA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = ORDEM_CARREGAMENTO WHERE 0 = 1";

// The numbers chosen here are written by one statement per load: each of the load's rows asks
// hostdb_numero_pedido for its own by row id (1: loading order, 2: the reverse), which spares a
// statement run per order. Both columns are NUMBER(5), whose limit the numbers keep as any
// value written into them (ORA-01438 past 99,999 orders in a load).
const std::string kNumeraPedidos =
    "UPDATE KORVA_VEN.PEDIDO SET ORDEM_CARREGAMENTO ="
    "       ora_number_column(hostdb_numero_pedido(ROWID, 1), 5, 0,"
    "                         'KORVA_VEN.PEDIDO.ORDEM_CARREGAMENTO'),"
    "       ORDEM_ENTREGA = COALESCE(ORDEM_ENTREGA,"
    "           ora_number_column(hostdb_numero_pedido(ROWID, 2), 5, 0,"
    "                             'KORVA_VEN.PEDIDO.ORDEM_ENTREGA'))"
    " WHERE SEQUENCIAL_ROMANEIO = ?1";

struct PedidoDaCarga {
    std::int64_t rowid = 0;
    oracle::SqlValue pedido;
    oracle::SqlValue ordemAtual;
    oracle::SqlValue idRetorno;    // the latest return-order row; NULL when none
    oracle::SqlValue ordemRetorno; // its loading order
};

// ORDER BY A IS NULL, A: NULL after every value.
int nullsLast(const oracle::SqlValue& left, const oracle::SqlValue& right) {
    const bool leftNull = std::holds_alternative<std::monostate>(left);
    const bool rightNull = std::holds_alternative<std::monostate>(right);
    if (leftNull != rightNull)
        return leftNull ? 1 : -1;
    return compareStored(left, right);
}

bool carregaAntes(const PedidoDaCarga& left, const PedidoDaCarga& right) {
    if (const int c = nullsLast(left.ordemRetorno, right.ordemRetorno); c != 0)
        return c < 0;
    if (const int c = nullsLast(left.ordemAtual, right.ordemAtual); c != 0)
        return c < 0;
    return compareStored(left.pedido, right.pedido) < 0;
}

std::vector<PedidoDaCarga> pedidosDaCarga(sqlite3* db, std::int64_t load) {
    std::vector<PedidoDaCarga> pedidos;
    std::unordered_map<std::int64_t, size_t> posicao; // row id -> index in pedidos
    Query query(db, kPedidosDaCarga);
    query.bind(1, load);
    while (query.next()) {
        const std::int64_t rowid = query.integer(0);
        auto [it, novo] = posicao.try_emplace(rowid, pedidos.size());
        if (novo)
            pedidos.push_back({rowid, query.value(1), query.value(2), {}, {}});
        PedidoDaCarga& pedido = pedidos[it->second];
        if (query.isNull(3))
            continue;
        auto id = query.value(3);
        if (std::holds_alternative<std::monostate>(pedido.idRetorno) ||
            compareStored(id, pedido.idRetorno) > 0) {
            pedido.idRetorno = std::move(id);
            pedido.ordemRetorno = query.value(4);
        }
    }
    return pedidos;
}

// The numbering of the load being written: row id -> (loading order, delivery order if unset).
using Numeracao = std::unordered_map<std::int64_t, std::pair<std::int64_t, std::int64_t>>;

// Set while kNumeraPedidos runs; a routine call runs on one thread and never inside another.
thread_local const Numeracao* numeracaoAtual = nullptr;

class NumeracaoEmUso {
public:
    explicit NumeracaoEmUso(const Numeracao& numeracao) { numeracaoAtual = &numeracao; }
    ~NumeracaoEmUso() { numeracaoAtual = nullptr; }
    NumeracaoEmUso(const NumeracaoEmUso&) = delete;
    NumeracaoEmUso& operator=(const NumeracaoEmUso&) = delete;
};

void numeroPedido(sqlite3_context* context, int, sqlite3_value** argv) {
    const auto* numeracao = numeracaoAtual;
    const auto found =
        numeracao ? numeracao->find(sqlite3_value_int64(argv[0])) : Numeracao::const_iterator();
    // The statement reads the rows the numbering was made from, under the same write lock; a row
    // outside it would be a fault of this routine, never numbered by chance.
    if (numeracao == nullptr || found == numeracao->end()) {
        sqlite3_result_error(context, "hostdb_numero_pedido: pedido fora da numeração da carga",
                             -1);
        return;
    }
    sqlite3_result_int64(context, sqlite3_value_int(argv[1]) == 1 ? found->second.first
                                                                  : found->second.second);
}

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
    // Only for the numbering statement above: never from a view, a trigger or a schema object.
    if (sqlite3_create_function_v2(db, "hostdb_numero_pedido", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                   nullptr, numeroPedido, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw oracle::Error(sqlite3_errmsg(db));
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
            // The write lock first (waiting for another writer), then the read: the numbering
            // is read and written in one transaction, as by a single statement.
            Savepoint savepoint(call.db);
            Query(call.db, kReservaEscrita).run();
            auto pedidos = pedidosDaCarga(call.db, *load);
            std::sort(pedidos.begin(), pedidos.end(), carregaAntes);
            const auto total = static_cast<std::int64_t>(pedidos.size());
            Numeracao numeracao;
            numeracao.reserve(pedidos.size());
            for (std::int64_t nova = 1; nova <= total; ++nova)
                numeracao.try_emplace(pedidos[nova - 1].rowid, nova, total + 1 - nova);
            if (total > 0) {
                NumeracaoEmUso emUso(numeracao);
                Query(call.db, kNumeraPedidos).bind(1, *load).run();
            }
            savepoint.release();
            return {};
        });
}

} // namespace hostdb
