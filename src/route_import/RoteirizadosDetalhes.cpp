/*
 * Lists the loads and orders of one return and switches loads between normal and cross-docking
 * loading. Opening fills two cached queries and remembers the return's id, which later reopens the
 * orders and reads the picture data. A change goes through aplicar, which sets the flag in the
 * cached load row, runs a PL/SQL block that commits itself and reopens the orders in their new
 * sequence. The load list is not reopened by a change, so its cache has to be kept in step by
 * hand. The count of picked lots in that cache decides whether a load may still be changed.
 */
#include "RoteirizadosDetalhes.h"

#include "CapacidadeCarga.h"
#include "Errors.h"
#include "dialogs/Dialogs.h"

#include <cmath>
#include <numeric>

namespace korva::route_import {
namespace {

// The loads that the return's orders belong to now, with how many lots were already picked for
// their items (a load with lots has started loading), the weight and volume of all their orders
// and their vehicle type's capacities. Built on first use: the weight formulas are constants of
// other files.
const std::string& sqlRomaneios() {
    // The return is linked to orders, so its loads are reached through the load each order has
    // now; the GROUP BY folds a load's orders into one row. The outer joins (+) keep a load that
    // has no vehicle, owner, model or fleet type, with Null in those columns. capacidade_excedida
    // is selected as Null to give the cache a column for the warning that is worked out after
    // opening.
    static const std::string sql =
        "SELECT p.sequencial_romaneio, ro.data_saida, ro.hora_saida, e.numero_placa,"
        " m.descricao modelo, pr.descricao proprietario, ro.id_integracao_ravex,"
        " nvl(ro.cross_docking,0) cross_docking,"
        " (SELECT COUNT(*) FROM korva_ven.item_pedido_lote ipl, korva_Ven.Item_Pedido ip,"
        " korva_ven.pedido ped WHERE ipl.sequencial_item_pedido = ip.sequencial_item_pedido"
        " AND ip.sequencial_pedido = ped.sequencial_pedido"
        " AND ped.sequencial_romaneio = ro.sequencial_romaneio) Carregamento_Iniciado, " +
        pesoDoRomaneio("ro.sequencial_romaneio") + " peso, " +
        volumeDoRomaneio("ro.sequencial_romaneio") +
        " volume, tf.capacidade_kg, tf.capacidade_m3, NULL capacidade_excedida"
        " FROM korva_ven.retorno_roteirizador_pedido r, korva_ven.pedido p, korva_ven.romaneio ro,"
        " korva_fro.equipamento e, korva_fro.proprietario pr, korva_fro.modelo m,"
        " korva_fro.tipo_frota tf"
        " WHERE r.id_retorno_roteirizador = :id_retorno_roteirizador"
        " AND r.sequencial_pedido = p.sequencial_pedido"
        " AND p.sequencial_romaneio = ro.sequencial_romaneio"
        " AND ro.codigo_veiculo = e.codigo_equipamento (+)"
        " AND e.codigo_proprietario = pr.codigo_proprietario (+)"
        " AND e.codigo_modelo = m.codigo_modelo (+)"
        " AND e.codigo_tipo = tf.codigo_tipo (+)"
        " GROUP BY p.sequencial_romaneio, ro.data_saida, ro.hora_saida, e.numero_placa,"
        " m.descricao, pr.descricao, ro.id_integracao_ravex, ro.cross_docking,"
        " ro.sequencial_romaneio, tf.capacidade_kg, tf.capacidade_m3"
        " ORDER BY p.sequencial_romaneio";
    return sql;
}

// Sorted by load first, so the orders of one load stand together; the order number settles equal
// loading positions. The join to the client is an inner one, so an order without a client row is
// not listed.
const std::string kPedidos =
    "SELECT p.sequencial_pedido, p.data_emissao, c.razao_social, p.valor, p.ordem_carregamento,"
    " p.sequencial_romaneio, p.id_integracao_ravex FROM korva_ven.retorno_roteirizador_pedido r,"
    " korva_ven.pedido p, korva_fin.cliente c WHERE r.id_retorno_roteirizador ="
    " :id_retorno_roteirizador AND r.sequencial_pedido = p.sequencial_pedido AND p.codigo_cliente"
    " = c.codigo_cliente ORDER BY p.sequencial_romaneio, p.ordem_carregamento,"
    " p.SEQUENCIAL_PEDIDO";

// Cross docking: the load is loaded in delivery order.
const std::string kMarcarCrossDocking =
    "begin"
    " update korva_Ven.romaneio rom set rom.cross_docking = 1"
    " where rom.sequencial_romaneio = :sequencial_romaneio;"
    " update korva_Ven.pedido ped set ped.ordem_carregamento = ped.ordem_entrega"
    " where ped.sequencial_romaneio = :sequencial_romaneio;"
    " commit;"
    " end;";

// Back to a normal load: the loading order reversed and numbered 1 to n. The numbers pass
// through 10000 + n so that no two orders of the load share a number on the way.
const std::string kDesmarcarCrossDocking =
    "begin"
    " for r in (select ped.sequencial_pedido, row_number() over (order by"
    " ped.ordem_carregamento desc, ped.sequencial_pedido) ordem from korva_ven.pedido ped"
    " where ped.sequencial_romaneio = :sequencial_romaneio) loop"
    " update korva_Ven.pedido ped set ped.ordem_carregamento = r.ordem + 10000"
    " where ped.sequencial_pedido = r.sequencial_pedido;"
    " update korva_Ven.pedido ped set ped.ordem_carregamento = ped.ordem_carregamento - 10000"
    " where ped.sequencial_pedido = r.sequencial_pedido;"
    " end loop;"
    " update korva_Ven.romaneio rom set rom.cross_docking = 0"
    " where rom.sequencial_romaneio = :sequencial_romaneio;"
    " commit;"
    " end;";

// Lots already picked for the load's order items.
const std::string kLotesSeparados =
    "SELECT COUNT(*) QTDE FROM korva_ven.item_pedido_lote ipl, korva_Ven.Item_Pedido ip,"
    " korva_ven.pedido ped WHERE ipl.sequencial_item_pedido = ip.sequencial_item_pedido"
    " AND ip.sequencial_pedido = ped.sequencial_pedido"
    " AND ped.sequencial_romaneio = :sequencial_romaneio";

constexpr const char* kRomaneio = "SEQUENCIAL_ROMANEIO";
constexpr const char* kCrossDocking = "CROSS_DOCKING";
constexpr const char* kIniciado = "CARREGAMENTO_INICIADO";

} // namespace

RoteirizadosDetalhes::RoteirizadosDetalhes(db::Database& database)
    : qryRomaneios(database, sqlRomaneios()), qryPedidos(database, kPedidos),
      marcar_(database, kMarcarCrossDocking), desmarcar_(database, kDesmarcarCrossDocking),
      lotes_(database, kLotesSeparados), mapas_(database) {}

void RoteirizadosDetalhes::abrir(double idRetorno) {
    // abrirPedidos is the call that records idRetorno_; abrirRomaneios uses its argument without
    // storing it.
    abrirPedidos(idRetorno);
    abrirRomaneios(idRetorno);
}

void RoteirizadosDetalhes::abrirPedidos(double idRetorno) {
    idRetorno_ = idRetorno;
    reabrirPedidos();
}

void RoteirizadosDetalhes::abrirRomaneios(double idRetorno) {
    // Drops the picture data of the previous opening, so the next mapaDoRomaneio reads it afresh.
    mapas_.limpa();
    qryRomaneios.close();
    qryRomaneios.setFloat("id_retorno_roteirizador", idRetorno);
    qryRomaneios.open();
    // Fills the warning column in the cache, so it must follow open and be repeated after each
    // reopening.
    marcaCapacidadeExcedida(qryRomaneios);
    qryRomaneios.first();
}

// Builds the title from the load number and, when the row has one, the plate: load 301 with plate
// ABC1D23 gives "Romaneio 301 – ABC1D23". A load missing from the list, or one without a plate,
// keeps the number alone.
MapaRomaneio RoteirizadosDetalhes::mapaDoRomaneio(double sequencialRomaneio) {
    // The picture data of the whole return is read once and reused for its other loads; before a
    // return is opened there is no id to read with.
    if (!mapas_.lido() && idRetorno_)
        mapas_.le(*idRetorno_);
    // Rounded to an integer because std::to_string of the double would print 301.000000.
    std::string titulo = "Romaneio " + std::to_string(std::llround(sequencialRomaneio));
    const int linha = linhaDoRomaneio(sequencialRomaneio);
    if (linha >= 0) {
        const Variant& placa =
            qryRomaneios.value(linha, qryRomaneios.fieldByName("NUMERO_PLACA").index());
        if (placa.type() == Variant::Type::String && !placa.get<std::string>().empty())
            titulo += " – " + placa.get<std::string>();
    }
    return mapas_.mapa(sequencialRomaneio, pedidosDaLista(qryPedidos, sequencialRomaneio),
                       std::move(titulo));
}

void RoteirizadosDetalhes::reabrirPedidos() {
    qryPedidos.close();
    // With no return opened yet, the list just stays closed.
    if (!idRetorno_)
        return;
    qryPedidos.setFloat("id_retorno_roteirizador", *idRetorno_);
    qryPedidos.open();
}

// The block rewrites ordem_carregamento, a sort key of qryPedidos, hence the reopening. Its commit
// also ends whatever transaction is pending in the same database session.
void RoteirizadosDetalhes::marcarCrossDocking(double sequencialRomaneio) {
    marcar_.setFloat("sequencial_romaneio", sequencialRomaneio);
    marcar_.execSql();
    reabrirPedidos();
}

// Numbers the orders by descending loading position: positions 2, 5 and 9 become 3, 2 and 1, so
// gaps close as the sequence is reversed. Running it on a load that is already normal would
// reverse that load again.
void RoteirizadosDetalhes::desmarcarCrossDocking(double sequencialRomaneio) {
    desmarcar_.setFloat("sequencial_romaneio", sequencialRomaneio);
    desmarcar_.execSql();
    reabrirPedidos();
}

// A linear search of the cache that leaves the query's current row alone. A Null load number
// matches nothing.
int RoteirizadosDetalhes::linhaDoRomaneio(double sequencialRomaneio) const {
    if (!qryRomaneios.active())
        return -1;
    const auto column = qryRomaneios.findField(kRomaneio);
    for (int row = 0; row < qryRomaneios.recordCount(); ++row)
        if (qryRomaneios.value(row, *column).number() == sequencialRomaneio)
            return row;
    return -1;
}

// Answers from the cached count, with Null taken as 0. The row is not checked here, so callers
// pass a valid one of an open list.
bool RoteirizadosDetalhes::carregamentoIniciado(int linha) const {
    const auto column = qryRomaneios.findField(kIniciado);
    return qryRomaneios.value(linha, *column).number().value_or(0) > 0;
}

// Counts in the database at the time of the call, unlike carregamentoIniciado, and closes first so
// that the new load number takes effect.
std::int64_t RoteirizadosDetalhes::lotesSeparados(double sequencialRomaneio) {
    lotes_.close();
    lotes_.setFloat("sequencial_romaneio", sequencialRomaneio);
    lotes_.open();
    return lotes_.fieldByName("QTDE").asInteger();
}

// Expects 0 or 1, which the callers ensure; it does not look at whether loading started, so they
// must test that first.
void RoteirizadosDetalhes::aplicar(int linha, int valor) {
    const auto romaneio = qryRomaneios.value(linha, *qryRomaneios.findField(kRomaneio)).number();
    // The load list is not queried again after the block, so this is what makes the new flag
    // visible and what inverterCrossDocking reads next time.
    qryRomaneios.setLocalValue(linha, *qryRomaneios.findField(kCrossDocking), Variant(valor));
    // A row without a load number has nothing to update in the database.
    if (!romaneio)
        return;
    if (valor == 1)
        marcarCrossDocking(*romaneio);
    else
        desmarcarCrossDocking(*romaneio);
}

bool RoteirizadosDetalhes::alterarCrossDocking(int linha, int valor) {
    if (!qryRomaneios.active() || linha < 0 || linha >= qryRomaneios.recordCount())
        throw Error("Romaneio não encontrado na lista do retorno.");
    // The list may be older than the loading: the database has the last word.
    const auto romaneio = qryRomaneios.value(linha, *qryRomaneios.findField(kRomaneio)).number();
    // The database is asked when the cached count is still zero. If it finds 3 lots, the 3 goes
    // into the cache, so the test below refuses the change and later bulk runs skip the row.
    if (!carregamentoIniciado(linha) && romaneio) {
        if (const auto lotes = lotesSeparados(*romaneio); lotes > 0)
            qryRomaneios.setLocalValue(linha, *qryRomaneios.findField(kIniciado), Variant(lotes));
    }
    if (carregamentoIniciado(linha)) {
        dialogs().message(MessageKind::Warning, kCarregamentoIniciado);
        return false;
    }
    // Any nonzero value counts as a tick, so 5 is applied as 1.
    aplicar(linha, valor == 0 ? 0 : 1);
    return true;
}

// Three loads give 0, 1, 2; a closed list gives no rows, which makes the bulk operations do
// nothing.
std::vector<int> RoteirizadosDetalhes::todasAsLinhas() const {
    std::vector<int> todas(
        static_cast<size_t>(qryRomaneios.active() ? qryRomaneios.recordCount() : 0));
    std::iota(todas.begin(), todas.end(), 0);
    return todas;
}

void RoteirizadosDetalhes::definirCrossDockingTodos(int valor) {
    definirCrossDockingTodos(valor, todasAsLinhas());
}

// Each changed load is committed on its own, so an error midway leaves the earlier loads changed.
void RoteirizadosDetalhes::definirCrossDockingTodos(int valor, const std::vector<int>& linhas) {
    for (const int linha : linhas)
        if (!carregamentoIniciado(linha))
            aplicar(linha, valor == 0 ? 0 : 1);
}

void RoteirizadosDetalhes::inverterCrossDocking() {
    inverterCrossDocking(todasAsLinhas());
}

void RoteirizadosDetalhes::inverterCrossDocking(const std::vector<int>& linhas) {
    const auto column = qryRomaneios.findField(kCrossDocking);
    for (const int linha : linhas) {
        if (carregamentoIniciado(linha))
            continue;
        // Read inside the loop because aplicar updates the cache: a row given twice is flipped
        // twice and ends with its first flag.
        const bool marcado = qryRomaneios.value(linha, *column).number().value_or(0) != 0;
        aplicar(linha, marcado ? 0 : 1);
    }
}

} // namespace korva::route_import
