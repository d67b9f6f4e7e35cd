/*
 * Collects what the maps of a return's loads need, then answers for one load at a time from
 * memory. le runs the order query, then the load query, and looks up a depot for each company it
 * meets. The results stay in romaneios_, pedidos_ and indice_, which mapa and pedidosDoRomaneio
 * read without touching the database. le must therefore have run before those two have anything to
 * give, and limpa empties them again.
 */
#include "MapaRomaneio.h"

namespace korva::route_import {
namespace {

// The return's orders in their present loads, in the stored loading order.
const char* const kPedidosMapa =
    "SELECT P.SEQUENCIAL_ROMANEIO, P.SEQUENCIAL_PEDIDO, C.RAZAO_SOCIAL,"
    " C.LATITUDE LATITUDE_CLIENTE, C.LONGITUDE LONGITUDE_CLIENTE,"
    " L.LATITUDE LATITUDE_LOCAL, L.LONGITUDE LONGITUDE_LOCAL"
    " FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP, KORVA_VEN.PEDIDO P, KORVA_FIN.CLIENTE C,"
    " KORVA_FIN.LOCAL_ENTREGA L"
    " WHERE RP.ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR"
    " AND P.SEQUENCIAL_PEDIDO = RP.SEQUENCIAL_PEDIDO AND P.SEQUENCIAL_ROMANEIO IS NOT NULL"
    " AND C.CODIGO_CLIENTE (+) = P.CODIGO_CLIENTE"
    " AND L.SEQUENCIAL_LOCAL_ENTREGA (+) = P.SEQUENCIAL_LOCAL_ENTREGA"
    " ORDER BY P.SEQUENCIAL_ROMANEIO, P.ORDEM_CARREGAMENTO, RP.ORDEM_CARREGAMENTO,"
    " P.SEQUENCIAL_PEDIDO";

// The subquery names a load once for each of its orders, but IN returns the load's row a single
// time. No ORDER BY is needed, as the rows go into a map keyed by load number.
const char* const kRomaneiosMapa =
    "SELECT RO.SEQUENCIAL_ROMANEIO, RO.CODIGO_EMPRESA, RO.KM_FINAL, RO.POLYLINE_ROTEIRIZADOR"
    " FROM KORVA_VEN.ROMANEIO RO"
    " WHERE RO.SEQUENCIAL_ROMANEIO IN (SELECT P.SEQUENCIAL_ROMANEIO"
    " FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP, KORVA_VEN.PEDIDO P"
    " WHERE RP.ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR"
    " AND P.SEQUENCIAL_PEDIDO = RP.SEQUENCIAL_PEDIDO)";

// The company's own registration as a client holds its coordinates (the trips' origin).
const char* const kDepositoMapa = "SELECT E.NOME_FANTASIA, E.RAZAO_SOCIAL, C.LATITUDE, C.LONGITUDE"
                                  " FROM KORVA_FIS.EMPRESA E, KORVA_FIN.CLIENTE C"
                                  " WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA AND C.CGC = E.CGC"
                                  " AND C.LATITUDE IS NOT NULL AND C.LONGITUDE IS NOT NULL"
                                  " ORDER BY C.CODIGO_CLIENTE";

// Brings a column to text whatever type the driver gives it: strings as they are, blobs byte for
// byte, null as empty. Callers can then test for a missing value with empty() alone.
std::string texto(const Variant& valor) {
    switch (valor.type()) {
    case Variant::Type::String:
        return valor.get<std::string>();
    case Variant::Type::Blob: {
        const auto& bytes = valor.get<Blob>();
        return std::string(bytes.begin(), bytes.end());
    }
    case Variant::Type::Null:
        return {};
    default: {
        // A coordinate stored as a number: its digits with a point.
        const auto numero = valor.number();
        // A value of another type that has no numeric reading counts as missing.
        if (!numero)
            return {};
        // std::to_string writes six decimals, so -23.5 becomes "-23.500000".
        std::string digitos = std::to_string(*numero);
        return digitos;
    }
    }
}

std::string campo(const db::Query& query, int linha, const char* nome) {
    return texto(query.value(linha, query.fieldByName(nome).index()));
}

} // namespace

LeituraMapasRetorno::LeituraMapasRetorno(db::Database& database)
    : qryPedidos_(database, kPedidosMapa), qryRomaneios_(database, kRomaneiosMapa),
      qryDeposito_(database, kDepositoMapa) {}

void LeituraMapasRetorno::limpa() {
    romaneios_.clear();
    pedidos_.clear();
    indice_.clear();
    // Cleared with the data, so lido() does not report an earlier return while a new one is being
    // read.
    lido_ = false;
}

void LeituraMapasRetorno::le(double idRetorno) {
    // Done before the first query: if a statement throws, lido() stays false rather than vouching
    // for the previous return.
    limpa();
    qryPedidos_.close();
    qryPedidos_.setFloat("ID_RETORNO_ROTEIRIZADOR", idRetorno);
    qryPedidos_.open();
    for (int linha = 0; linha < qryPedidos_.recordCount(); ++linha) {
        Pedido pedido;
        pedido.romaneio =
            qryPedidos_.value(linha, qryPedidos_.fieldByName("SEQUENCIAL_ROMANEIO").index())
                .number()
                .value_or(0);
        pedido.parada.pedido =
            qryPedidos_.value(linha, qryPedidos_.fieldByName("SEQUENCIAL_PEDIDO").index())
                .number()
                .value_or(0);
        // Client and delivery place are outer joined, so an order lacking either is still read,
        // with empty texts.
        pedido.parada.cliente = campo(qryPedidos_, linha, "RAZAO_SOCIAL");
        // The delivery place's coordinates when it has both, else the client's.
        const std::string latitudeLocal = campo(qryPedidos_, linha, "LATITUDE_LOCAL");
        const std::string longitudeLocal = campo(qryPedidos_, linha, "LONGITUDE_LOCAL");
        // Both or neither: a latitude of the place paired with a longitude of the client would
        // mark a point that belongs to no one.
        if (!latitudeLocal.empty() && !longitudeLocal.empty()) {
            pedido.parada.latitude = latitudeLocal;
            pedido.parada.longitude = longitudeLocal;
        } else {
            pedido.parada.latitude = campo(qryPedidos_, linha, "LATITUDE_CLIENTE");
            pedido.parada.longitude = campo(qryPedidos_, linha, "LONGITUDE_CLIENTE");
        }
        // The size before push_back is the position this order is about to take, so the two lines
        // must keep this order. If the same load and order come again, emplace keeps the first
        // position.
        indice_.emplace(std::pair{pedido.romaneio, pedido.parada.pedido}, pedidos_.size());
        pedidos_.push_back(std::move(pedido));
    }
    qryPedidos_.close();

    qryRomaneios_.close();
    qryRomaneios_.setFloat("ID_RETORNO_ROTEIRIZADOR", idRetorno);
    qryRomaneios_.open();
    // Depots already looked up in this call, by company. A company without a depot is kept as
    // nullopt, so it too is queried only once however many loads it has.
    std::map<double, std::optional<DepositoMapa>> depositos;
    for (int linha = 0; linha < qryRomaneios_.recordCount(); ++linha) {
        const auto valor = [&](const char* nome) -> const Variant& {
            return qryRomaneios_.value(linha, qryRomaneios_.fieldByName(nome).index());
        };
        Romaneio romaneio;
        romaneio.polyline = texto(valor("POLYLINE_ROTEIRIZADOR"));
        // Stays nullopt when the column is null, so that an unknown distance is not taken for zero
        // kilometres.
        romaneio.distancia = valor("KM_FINAL").number();
        // A load without a company is looked up under code 0.
        const double empresa = valor("CODIGO_EMPRESA").number().value_or(0);
        auto deposito = depositos.find(empresa);
        if (deposito == depositos.end()) {
            qryDeposito_.close();
            qryDeposito_.setFloat("CODIGO_EMPRESA", empresa);
            qryDeposito_.open();
            std::optional<DepositoMapa> lido;
            // Several clients may share the company's CGC; the query sorts by client code, so row
            // 0 is the one with the lowest code. No row leaves lido empty.
            if (qryDeposito_.recordCount() > 0) {
                std::string nome = campo(qryDeposito_, 0, "NOME_FANTASIA");
                // The trade name is preferred; the registered name stands in when it is missing.
                if (nome.empty())
                    nome = campo(qryDeposito_, 0, "RAZAO_SOCIAL");
                lido = DepositoMapa{nome, campo(qryDeposito_, 0, "LATITUDE"),
                                    campo(qryDeposito_, 0, "LONGITUDE")};
            }
            qryDeposito_.close();
            deposito = depositos.emplace(empresa, std::move(lido)).first;
        }
        // Copied, not moved: other loads of the same company still need the cached entry.
        romaneio.deposito = deposito->second;
        romaneios_[valor("SEQUENCIAL_ROMANEIO").number().value_or(0)] = std::move(romaneio);
    }
    qryRomaneios_.close();
    // Set last, once all the queries have succeeded.
    lido_ = true;
}

MapaRomaneio LeituraMapasRetorno::mapa(double romaneio, const std::vector<double>& pedidosEmOrdem,
                                       std::string titulo) const {
    MapaRomaneio mapa;
    mapa.romaneio = romaneio;
    mapa.titulo = std::move(titulo);
    // An unknown load is no error: the map keeps its number and title, with no polyline, distance
    // or depot.
    if (const auto dados = romaneios_.find(romaneio); dados != romaneios_.end()) {
        mapa.polyline = dados->second.polyline;
        mapa.distanciaRoteirizador = dados->second.distancia;
        mapa.deposito = dados->second.deposito;
    }
    // The caller's list decides the order of the stops, and the index only finds them. The key
    // includes the load, so an order read in load 7 is not found when load 8 is asked for.
    for (double numero : pedidosEmOrdem)
        if (const auto pedido = indice_.find({romaneio, numero}); pedido != indice_.end())
            mapa.paradas.push_back(pedidos_[pedido->second].parada);
    return mapa;
}

std::vector<double> LeituraMapasRetorno::pedidosDoRomaneio(double romaneio) const {
    std::vector<double> pedidos;
    // Walks pedidos_ rather than indice_, because the index is sorted by order number and would
    // lose the loading order.
    for (const auto& pedido : pedidos_)
        if (pedido.romaneio == romaneio)
            pedidos.push_back(pedido.parada.pedido);
    return pedidos;
}

std::vector<double> pedidosDaLista(const db::Query& pedidos, double romaneio) {
    std::vector<double> numeros;
    // A list that is not open has no fields to look up, so it gives no orders.
    if (!pedidos.active())
        return numeros;
    const int colunaRomaneio = pedidos.fieldByName("SEQUENCIAL_ROMANEIO").index();
    const int colunaPedido = pedidos.fieldByName("SEQUENCIAL_PEDIDO").index();
    // number() is an optional: a row with a null load equals no number, not even 0, and is passed
    // over.
    for (int linha = 0; linha < pedidos.recordCount(); ++linha)
        if (pedidos.value(linha, colunaRomaneio).number() == romaneio)
            numeros.push_back(pedidos.value(linha, colunaPedido).number().value_or(0));
    return numeros;
}

} // namespace korva::route_import
