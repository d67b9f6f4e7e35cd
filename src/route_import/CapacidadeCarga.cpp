/*
 * Builds the SQL that sums the weight and volume of a load or an order, and turns such figures
 * into a warning text. The SQL functions return scalar subqueries in parentheses, to be placed as
 * columns in a larger select. marcaCapacidadeExcedida takes the cached rows of a load query,
 * passes each row's figures to avisoCapacidade and writes the answer into the row.
 */
#include "CapacidadeCarga.h"

#include "FormatSettings.h"
#include "routing_export/PesoItem.h"

namespace korva::route_import {
namespace {

using routing_export::kPeso;
using routing_export::kPesoUnidade;

// Units of an item for its volume: unit items their quantity, weight items their weight over
// the unit weight (0 when that is unknown).
const std::string kUnidadesVolume = "CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(I.QUANTIDADE, "
                                    "0) WHEN " +
                                    kPesoUnidade + " > 0 THEN I.QUANTIDADE / " + kPesoUnidade +
                                    " ELSE 0 END";

const std::string kItensDoRomaneio =
    " FROM KORVA_VEN.PEDIDO PC, KORVA_VEN.ITEM_PEDIDO I, KORVA_VEN.PRODUTO PR"
    " WHERE I.SEQUENCIAL_PEDIDO = PC.SEQUENCIAL_PEDIDO"
    " AND PR.SEQUENCIAL_PRODUTO (+) = I.SEQUENCIAL_PRODUTO AND PC.SEQUENCIAL_ROMANEIO = ";

std::optional<double> numero(const db::Query& query, int linha, const char* campo) {
    return query.value(linha, query.fieldByName(campo).index()).number();
}

// Always with the decimal comma: a file import reads its file with a decimal point meanwhile.
std::string kg(double valor) {
    static const FormatSettings brasileiro;
    return formatFloat("#,##0.00", valor, brasileiro);
}

} // namespace

std::string pesoDoRomaneio(const std::string& romaneio) {
    return "(SELECT NVL(SUM(" + kPeso + "), 0)" + kItensDoRomaneio + romaneio + ")";
}

std::string volumeDoRomaneio(const std::string& romaneio) {
    // No NVL here, unlike the weight: SUM skips items without a product volume and gives Null only
    // when none has one. A partly known volume is therefore the sum of the known part.
    return "(SELECT SUM((" + kUnidadesVolume + ") * PR.VOLUME)" + kItensDoRomaneio + romaneio + ")";
}

std::string pesoDoPedido(const std::string& pedido) {
    return "(SELECT NVL(SUM(" + kPeso +
           "), 0) FROM KORVA_VEN.ITEM_PEDIDO I, KORVA_VEN.PRODUTO PR"
           " WHERE PR.SEQUENCIAL_PRODUTO (+) = I.SEQUENCIAL_PRODUTO AND I.SEQUENCIAL_PEDIDO = " +
           pedido + ")";
}

std::optional<std::string> avisoCapacidade(double peso, std::optional<double> volume,
                                           std::optional<double> capacidadeKg,
                                           std::optional<double> capacidadeM3) {
    std::string aviso;
    // Strictly greater, so 1000 kg on a capacity of 1000 kg gives no warning.
    if (capacidadeKg && *capacidadeKg > 0 && peso > *capacidadeKg)
        aviso = "Peso de " + kg(peso) + " kg acima da capacidade de " + kg(*capacidadeKg) + " kg";
    // Both limits can be exceeded at once; the volume then follows the weight after a semicolon,
    // in lower case.
    if (volume && capacidadeM3 && *capacidadeM3 > 0 && *volume > *capacidadeM3)
        aviso += (aviso.empty() ? "Volume de " : "; volume de ") + kg(*volume) +
                 " m³ acima da capacidade de " + kg(*capacidadeM3) + " m³";
    if (aviso.empty())
        return std::nullopt;
    return aviso + ".";
}

void marcaCapacidadeExcedida(db::Query& romaneios) {
    const int coluna = romaneios.fieldByName(kCapacidadeExcedida).index();
    for (int linha = 0; linha < romaneios.recordCount(); ++linha) {
        // A Null weight counts as 0, while a Null volume or capacity is passed on as unknown.
        const auto aviso = avisoCapacidade(
            numero(romaneios, linha, "PESO").value_or(0), numero(romaneios, linha, "VOLUME"),
            numero(romaneios, linha, "CAPACIDADE_KG"), numero(romaneios, linha, "CAPACIDADE_M3"));
        // Null is written for loads that fit as well, so marking the same rows again clears an
        // outdated warning.
        romaneios.setLocalValue(linha, coluna, aviso ? Variant(*aviso) : Variant());
    }
}

} // namespace korva::route_import
