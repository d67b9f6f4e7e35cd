// The statements of the export files, in the host's Oracle dialect. The orders of an export run
// are those under key 1 of KORVA.CLAUSULA_IN; the initial load's vehicles are under key 2, its
// families and groups under keys 3 and 4. Numbers reach the writers as text formatted by the
// database (decimal point, no thousands separator).
#include "PesoItem.h"
#include "U_ExportacaoRemessa.h"

namespace korva::routing_export {
namespace {

// The planner's files do not take these three letters.
std::string semAcento(const std::string& texto) {
    return "REPLACE(REPLACE(REPLACE(" + texto + ", 'Ç', 'C'), 'Ã', 'A'), 'Õ', 'O')";
}

// A number as the database writes it with the format model, with a decimal point.
std::string comPonto(const std::string& valor, const char* formato) {
    return "REPLACE(TO_CHAR(" + valor + ", '" + formato + "'), ',', '.')";
}

const char* const kDuasCasas = "FM9999999999999D00";
const char* const kTresCasas = "FM9999999999999D000";

// Item formulas over KORVA_VEN.ITEM_PEDIDO I and KORVA_VEN.PRODUTO PR.

// Units: shipped items count what was shipped; unit items their quantity (1 when unknown);
// weight items their weight divided by the unit weight, at least 1. The database refuses a
// weight item without a unit weight (division by zero). comModoEmbarque: the shipped branch only
// for items not shipped in bulk, as the weight.
std::string unidades(bool comModoEmbarque) {
    return std::string("CASE WHEN I.EXPEDIDO = 1") +
           (comModoEmbarque ? " AND NVL(I.MODO_EMBARQUE, ' ') <> 'B'" : "") +
           " THEN DECODE(NVL(I.QUANTIDADE_EXPEDIDO, 0), 0, I.QUANTIDADE, I.QUANTIDADE_EXPEDIDO)"
           " WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(I.QUANTIDADE, 1)"
           " WHEN I.QUANTIDADE / " +
           kPesoUnidade + " >= 1 THEN I.QUANTIDADE / " + kPesoUnidade + " ELSE 1 END";
}

// The weight of the products classified CCO, 0 for the others.
const std::string kPesoCco =
    "CASE WHEN PR.TIPO_CLASSIFICACAO = 'CCO' THEN " + kPeso + " ELSE 0 END";

// Value (not rounded; null as 0): unit items priced by the kilo (weight unit 'KG') are worth
// their weight times the price.
const std::string kPorQuilo =
    "I.TIPO_UNIDADE_MEDIDA = 'U' AND NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'";
const std::string kValor =
    "NVL(CASE WHEN I.EXPEDIDO = 1 THEN CASE WHEN " + kPorQuilo +
    " THEN DECODE(NVL(I.QUANTIDADE_PESO, 0), 0, I.QUANTIDADE * PR.PESO_LIQUIDO,"
    " I.QUANTIDADE_PESO) * I.VALOR_UNITARIO"
    " WHEN I.TIPO_UNIDADE_MEDIDA = 'U'"
    " THEN DECODE(NVL(I.QUANTIDADE_EXPEDIDO, 0), 0, I.QUANTIDADE, I.QUANTIDADE_EXPEDIDO)"
    " * I.VALOR_UNITARIO"
    " ELSE DECODE(NVL(I.QUANTIDADE_PESO, 0), 0, I.QUANTIDADE, I.QUANTIDADE_PESO)"
    " * I.VALOR_UNITARIO END"
    " ELSE CASE WHEN " +
    kPorQuilo +
    " THEN I.QUANTIDADE * PR.PESO_LIQUIDO * I.VALOR_UNITARIO"
    " WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * I.VALOR_UNITARIO"
    " ELSE NVL(I.QUANTIDADE, 0) * I.VALOR_UNITARIO END END, 0)";

// The item's and its product's columns that the formulas read (the grouping of one item).
const char* const kCamposFormula =
    "I.SEQUENCIAL_ITEM_PEDIDO, I.QUANTIDADE, I.VALOR_UNITARIO, I.TIPO_UNIDADE_MEDIDA,"
    " I.PESO_MEDIO_ESTOQUE, I.EXPEDIDO, I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE_PESO,"
    " I.MODO_EMBARQUE, PR.PESO_LIQUIDO, PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA,"
    " PR.TIPO_CLASSIFICACAO";

const char* const kPedidosChave1 =
    "(SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 1)";

// An address column of the order's delivery place when it has one, else of the client.
std::string doEndereco(const char* coluna) {
    return std::string("DECODE(L.SEQUENCIAL_LOCAL_ENTREGA, NULL, C.") + coluna + ", L." + coluna +
           ")";
}

// One row per distinct client address of the orders (grouped by every column); the street and
// number go in 50 characters at most, the street giving way.
const std::string kRemessaCliente =
    "SELECT X.CODIGO_CLIENTE, X.RAZAO_SOCIAL,"
    " CASE WHEN LENGTH(X.RUA || ',' || X.NUMERO) > 50"
    " THEN SUBSTR(X.RUA, 1, 49 - NVL(LENGTH(X.NUMERO), 0)) || ',' || X.NUMERO"
    " ELSE X.RUA || ',' || X.NUMERO END ENDERECO,"
    " X.NUMERO, X.MUNICIPIO, X.BAIRRO, X.ESTADO, X.CEP, X.CANAL, X.SITUACAO, X.LATITUDE,"
    " X.LONGITUDE, X.HORA_INICIAL, X.HORA_FINAL, X.CNPJ"
    " FROM (SELECT DISTINCT C.CODIGO_CLIENTE, SUBSTR(" +
    semAcento("C.RAZAO_SOCIAL") + ", 1, 30) RAZAO_SOCIAL, TRIM(" +
    semAcento(doEndereco("ENDERECO")) + ") RUA, TRIM(" + doEndereco("NUMERO") +
    ") NUMERO, SUBSTR(" + doEndereco("CIDADE") + ", 1, 30) MUNICIPIO, SUBSTR(" +
    doEndereco("BAIRRO") + ", 1, 30) BAIRRO, " + doEndereco("UF") + " ESTADO, KORVA.SO_NUMERO(" +
    doEndereco("CEP") +
    ") CEP, SUBSTR(TP.CODIGO, 1, 5) CANAL, DECODE(C.SITUACAO, 'A', '0', '1') SITUACAO, SUBSTR(" +
    doEndereco("LATITUDE") + ", 1, 10) LATITUDE, SUBSTR(" + doEndereco("LONGITUDE") +
    ", 1, 10) LONGITUDE, '0000' HORA_INICIAL, '0000' HORA_FINAL,"
    " SUBSTR(REPLACE(REPLACE(REPLACE(C.CGC, '.', NULL), '/', NULL), '-', NULL), 1, 14) CNPJ"
    " FROM KORVA_VEN.PEDIDO P, KORVA_FIN.CLIENTE C, KORVA_FIN.LOCAL_ENTREGA L,"
    " KORVA_FIN.TIPO_CADASTRO TP"
    " WHERE C.CODIGO_CLIENTE = NVL(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE)"
    " AND L.SEQUENCIAL_LOCAL_ENTREGA (+) = P.SEQUENCIAL_LOCAL_ENTREGA"
    " AND TP.ID_TIPO_CADASTRO (+) = C.ID_TIPO_CADASTRO"
    " AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.SEQUENCIAL_PEDIDO IN " +
    kPedidosChave1 + " AND NVL(UPPER(" + doEndereco("UF") +
    "), ' ') <> 'EX') X"
    // The client and the address after the name keep the lines of one name in a stable order.
    " ORDER BY X.RAZAO_SOCIAL, X.CODIGO_CLIENTE, 3";

// One row per item of the orders whose product is active.
const std::string kRemessaProduto =
    "SELECT Y.*, ROWNUM SEQ FROM (SELECT I.SEQUENCIAL_PEDIDO, PR.CODIGO_PRODUTO,"
    " PR.SEQUENCIAL_LINHA, SUBSTR(PR.DESCRICAO, 1, 30) DESCRICAO, " +
    comPonto("PR.QUANTIDADE_CAIXA", kDuasCasas) + " QUANTIDADE_CAIXA, " +
    comPonto("PR.PESO_BRUTO", kDuasCasas) + " PESO_BRUTO, " +
    comPonto("PR.PESO_LIQUIDO", kDuasCasas) +
    " PESO_LIQUIDO, DECODE(PR.SITUACAO, 0, 'A', 'I') SITUACAO, ROUND(SUM(" + kValor +
    "), 2) VALOR"
    " FROM KORVA_VEN.PEDIDO P, KORVA_VEN.ITEM_PEDIDO I, KORVA_VEN.PRODUTO PR"
    " WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
    " AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO AND PR.SITUACAO = 0"
    " AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.SEQUENCIAL_PEDIDO IN " +
    kPedidosChave1 +
    " GROUP BY I.SEQUENCIAL_PEDIDO, PR.CODIGO_PRODUTO, PR.SEQUENCIAL_LINHA, PR.DESCRICAO,"
    " PR.QUANTIDADE_CAIXA, PR.PESO_BRUTO, PR.SITUACAO, " +
    kCamposFormula + " ORDER BY I.SEQUENCIAL_PEDIDO, SUBSTR(PR.DESCRICAO, 1, 30)) Y";

// One row per order: its delivery client, date, representative and totals.
const std::string kRemessaPedido =
    "-- PEDIDOS.TXT\nSELECT NVL(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) CODIGO_CLIENTE,"
    " 'O' TIPO_ENTREGA, TO_CHAR(NVL(P.DATA_ENTREGA, P.DATA_EMISSAO), 'yyyy') ANO,"
    " TO_CHAR(NVL(P.DATA_ENTREGA, P.DATA_EMISSAO), 'mm') MES,"
    " TO_CHAR(NVL(P.DATA_ENTREGA, P.DATA_EMISSAO), 'dd') DIA, P.SEQUENCIAL_PEDIDO,"
    " P.NUMERO_PEDIDO, P.CODIGO_REPRESENTANTE, " +
    semAcento("R.RAZAO_SOCIAL") + " NOME_REPRESENTANTE, " +
    comPonto("SUM(" + kValor + ")", kDuasCasas) + " VALOR_TOTAL, " +
    comPonto("SUM(" + unidades(false) + ")", kDuasCasas) + " TOTAL_QTDE, " +
    comPonto("SUM(" + kPeso + ")", kTresCasas) + " TOTAL_PESO, SUM(" + kPesoCco +
    ") PESO_CCO"
    " FROM KORVA_VEN.PEDIDO P, KORVA_VEN.ITEM_PEDIDO I, KORVA_VEN.PRODUTO PR,"
    " KORVA_FIN.REPRESENTANTE R"
    " WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
    " AND PR.SEQUENCIAL_PRODUTO (+) = I.SEQUENCIAL_PRODUTO"
    " AND R.CODIGO_REPRESENTANTE (+) = P.CODIGO_REPRESENTANTE"
    " AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.SEQUENCIAL_PEDIDO IN " +
    kPedidosChave1 +
    " GROUP BY P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE, P.DATA_ENTREGA, P.DATA_EMISSAO,"
    " P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, P.CODIGO_REPRESENTANTE, R.RAZAO_SOCIAL"
    " ORDER BY 1, P.NUMERO_PEDIDO";

// One row per item of one order, numbered.
const std::string kRemessaItensPedido =
    "-- PRODUTOS.TXT\nSELECT Y.*, ROWNUM SEQ FROM (SELECT I.SEQUENCIAL_PEDIDO,"
    " PR.CODIGO_PRODUTO, " +
    comPonto("ROUND(SUM(" + unidades(true) + "))", kDuasCasas) + " QUANTIDADE_CAIXA, " +
    comPonto("SUM(" + kPeso + ")", kTresCasas) + " PESO_BRUTO, " +
    comPonto("ROUND(SUM(" + kValor + "), 2)", kDuasCasas) + " VALOR_TOTAL, 0 VOLUME, SUM(" +
    kPesoCco +
    ") PESO_CCO"
    " FROM KORVA_VEN.PEDIDO P, KORVA_VEN.ITEM_PEDIDO I, KORVA_VEN.PRODUTO PR"
    " WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
    " AND PR.SEQUENCIAL_PRODUTO (+) = I.SEQUENCIAL_PRODUTO"
    " AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"
    " GROUP BY I.SEQUENCIAL_PEDIDO, PR.CODIGO_PRODUTO, " +
    std::string(kCamposFormula) + " ORDER BY PR.CODIGO_PRODUTO) Y";

// The active vehicles chosen, capacities in hundredths (the decimal comma removed).
const std::string kRemessaVeiculo =
    "SELECT REPLACE(E.NUMERO_PLACA, ' ', NULL) NUMERO_PLACA, E.CODIGO_EQUIPAMENTO CODIGO,"
    " DECODE(E.ATIVO_INATIVO, 'A', '000', '001') SITUACAO,"
    " REPLACE(TO_CHAR(E.CAPACIDADE_CARGA, 'FM9999999999999D00'), ',', NULL) CAPACIDADE_CARGA,"
    " REPLACE(TO_CHAR(E.CAPACIDADE_M3, 'FM9999999999999D00'), ',', NULL) CAPACIDADE_M3"
    " FROM KORVA_FRO.EQUIPAMENTO E, KORVA_FRO.MODELO M, KORVA_FRO.DENOMINACAO D"
    " WHERE M.CODIGO_MODELO (+) = E.CODIGO_MODELO"
    " AND D.CODIGO_DENOMINACAO (+) = E.CODIGO_DENOMINACAO"
    " AND E.CODIGO_EQUIPAMENTO IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 2)"
    " AND E.ATIVO_INATIVO = 'A'"
    " ORDER BY 1";

// The active products whose family is under key 3 and whose group is under key 4 (the two tested
// apart).
const std::string kCargaInicialProduto =
    "SELECT R.CODIGO_PRODUTO, R.SEQUENCIAL_LINHA, SUBSTR(R.DESCRICAO, 1, 30) DESCRICAO, " +
    comPonto("R.QUANTIDADE_CAIXA", kDuasCasas) + " QUANTIDADE_CAIXA, " +
    comPonto("R.PESO_BRUTO", kDuasCasas) + " PESO_BRUTO, " +
    comPonto("R.PESO_LIQUIDO", kDuasCasas) +
    " PESO_LIQUIDO, DECODE(R.SITUACAO, 0, 'A', 'I') SITUACAO"
    " FROM KORVA_VEN.PRODUTO R, KORVA_MAT.MATERIAL M"
    " WHERE M.CODIGO_MATERIAL = R.CODIGO_MATERIAL AND R.SITUACAO = 0"
    " AND M.CODIGO_FAMILIA IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 3)"
    " AND M.CODIGO_GRUPO IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 4)"
    " GROUP BY R.CODIGO_PRODUTO, R.SEQUENCIAL_LINHA, SUBSTR(R.DESCRICAO, 1, 30),"
    " R.QUANTIDADE_CAIXA, R.PESO_BRUTO, R.PESO_LIQUIDO, R.SITUACAO"
    " ORDER BY 3";

} // namespace

ConsultasRemessa::ConsultasRemessa(db::Database& database)
    : qryRemessaCliente(database, kRemessaCliente), qryRemessaProduto(database, kRemessaProduto),
      qryRemessaPedido(database, kRemessaPedido),
      qryRemessaItensPedido(database, kRemessaItensPedido),
      qryRemessaVeiculo(database, kRemessaVeiculo),
      qryCargaInicialProduto(database, kCargaInicialProduto) {}

} // namespace korva::routing_export
