#include "RoutingStatements.h"

namespace korva::routing_export::sql {
namespace {

// The order lists share their pieces; they are put together once, here, in declaration order
// (the constants below are initialised after these fragments in this file).

// One arm of the pending and inconsistent row source: the closed orders of the company whose
// date column lies in the period, when the company filters by that column.
std::string pendingArm(const char* dateColumn, const char* filter, const char* condition) {
    return std::string("SELECT PD.* FROM KORVA_VEN.PEDIDO PD, KORVA_VEN.PARAMETROS P"
                       " WHERE P.CODIGO_EMPRESA = PD.CODIGO_EMPRESA"
                       " AND PD.CODIGO_EMPRESA = :CODIGO_EMPRESA AND PD.FECHADO = 1"
                       " AND PD.") +
           dateColumn +
           " BETWEEN :DATA_INICIAL AND :DATA_FINAL AND P.ROTEIRIZAR_PEDIDOS_FILTRO = '" + filter +
           "' AND " + condition;
}

// Orders never registered in the integration status, in the situation the company routes.
const char* const kNotSent = "PD.SITUACAO = P.ROTEIRIZAR_PEDIDOS AND NOT EXISTS (SELECT 1"
                             " FROM KORVA_VEN.PEDIDO_INTEGRACAO PI"
                             " WHERE PI.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO)";
// Orders cancelled after they were sent while still valid.
const char* const kCancelledAfterSending =
    "PD.SITUACAO = 'C' AND EXISTS (SELECT 1 FROM KORVA_VEN.PEDIDO_INTEGRACAO PI"
    " WHERE PI.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO AND PI.SITUACAO_PEDIDO <> 'C')";

const std::string kPendingArms =
    pendingArm("DATA_FATURAMENTO", "F", kNotSent) + " UNION ALL " +
    pendingArm("DATA_EMISSAO", "E", kNotSent) + " UNION ALL " +
    pendingArm("DATA_ENTREGA", "T", kNotSent) + " UNION ALL " +
    pendingArm("DATA_FATURAMENTO", "F", kCancelledAfterSending) + " UNION ALL " +
    pendingArm("DATA_EMISSAO", "E", kCancelledAfterSending) + " UNION ALL " +
    pendingArm("DATA_ENTREGA", "T", kCancelledAfterSending);

const std::string kPendingSource = "(" + kPendingArms + ") PED";

std::string sentArm(const char* dateColumn, const char* filter) {
    return std::string("SELECT PD.*, PI.NOME_ARQUIVO"
                       " FROM KORVA_VEN.PEDIDO PD, KORVA_VEN.PARAMETROS P,"
                       " KORVA_VEN.PEDIDO_INTEGRACAO PI"
                       " WHERE PI.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO"
                       " AND PI.SITUACAO_INTEGRACAO = 'E' AND P.CODIGO_EMPRESA = PD.CODIGO_EMPRESA"
                       " AND PD.CODIGO_EMPRESA = :CODIGO_EMPRESA AND PD.") +
           dateColumn +
           " BETWEEN :DATA_INICIAL AND :DATA_FINAL AND P.ROTEIRIZAR_PEDIDOS_FILTRO = '" + filter +
           "'";
}

const std::string kSentSource = "(" + sentArm("DATA_FATURAMENTO", "F") + " UNION ALL " +
                                sentArm("DATA_EMISSAO", "E") + " UNION ALL " +
                                sentArm("DATA_ENTREGA", "T") + ") PED";

// The totals of the order's items (every item of the order, each with its product): per-order
// subqueries, or (itemSums) the same sums of every order of a row source in one pass over their
// items, joined to the order as TOT.
std::string itemTotal(const std::string& perItem, const char* name) {
    return "(SELECT SUM(" + perItem +
           ") FROM KORVA_VEN.ITEM_PEDIDO IT, KORVA_VEN.PRODUTO PR"
           " WHERE PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO"
           " AND IT.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO) " +
           name;
}

// The average weight of one unit: the item's, else the product's net weight, else 0.
const std::string kUnitWeight = "COALESCE(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO, 0)";

// Units: shipped items count what was shipped; unit items their quantity (1 when unknown);
// weight items the weight divided by the unit weight, at least 1 (also when there is no unit
// weight to divide by).
const std::string kQtdeItem =
    ("CASE WHEN IT.EXPEDIDO = 1 THEN CASE WHEN NVL(IT.QUANTIDADE_EXPEDIDO, 0) <> 0"
     " THEN IT.QUANTIDADE_EXPEDIDO ELSE IT.QUANTIDADE END"
     " WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(IT.QUANTIDADE, 1)"
     " WHEN " +
     kUnitWeight + " <> 0 AND IT.QUANTIDADE / " + kUnitWeight +
     " >= 1"
     " THEN IT.QUANTIDADE / " +
     kUnitWeight + " ELSE 1 END");

// Weight: shipped items (not in bulk) weigh what was weighed; unit items their quantity times
// the unit weight; weight items their quantity.
const std::string kPesoItem =
    ("CASE WHEN IT.EXPEDIDO = 1 AND NVL(IT.MODO_EMBARQUE, ' ') <> 'B' THEN"
     " CASE WHEN NVL(IT.QUANTIDADE_PESO, 0) <> 0 THEN IT.QUANTIDADE_PESO ELSE IT.QUANTIDADE END"
     " WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE * " +
     kUnitWeight + " ELSE NVL(IT.QUANTIDADE, 0) END");

// Value, each item rounded to cents: unit items priced by the kilo (weight unit 'KG') are worth
// their weight times the price.
const std::string kPricedByKilo =
    "IT.TIPO_UNIDADE_MEDIDA = 'U' AND NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'";
const std::string kValorItem =
    ("ROUND(NVL(CASE WHEN IT.EXPEDIDO = 1 THEN"
     " CASE WHEN " +
     kPricedByKilo +
     " THEN CASE WHEN NVL(IT.QUANTIDADE_PESO, 0) <> 0"
     " THEN IT.QUANTIDADE_PESO ELSE IT.QUANTIDADE * PR.PESO_LIQUIDO END * IT.VALOR_UNITARIO"
     " WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN CASE WHEN NVL(IT.QUANTIDADE_EXPEDIDO, 0) <> 0"
     " THEN IT.QUANTIDADE_EXPEDIDO ELSE IT.QUANTIDADE END * IT.VALOR_UNITARIO"
     " ELSE CASE WHEN NVL(IT.QUANTIDADE_PESO, 0) <> 0"
     " THEN IT.QUANTIDADE_PESO ELSE IT.QUANTIDADE END * IT.VALOR_UNITARIO END"
     " ELSE CASE WHEN " +
     kPricedByKilo +
     " THEN IT.QUANTIDADE * PR.PESO_LIQUIDO * IT.VALOR_UNITARIO"
     " WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE * IT.VALOR_UNITARIO"
     " ELSE NVL(IT.QUANTIDADE, 0) * IT.VALOR_UNITARIO END END, 0), 2)");

const std::string kItemTotals = itemTotal(kQtdeItem, "TOTAL_QTDE") + ", " +
                                itemTotal(kPesoItem, "TOTAL_PESO") + ", " +
                                itemTotal(kValorItem, "VALOR_TOTAL");

// The items of the orders of the pending row source are read once for the three totals (the
// orders' items in the order of their index, as the per-order subqueries read them); an order
// without items gets NULL totals.
const std::string kPendingTotals = "TOT.TOTAL_QTDE, TOT.TOTAL_PESO, TOT.VALOR_TOTAL";
const std::string kPendingTotalsJoin =
    " LEFT JOIN (SELECT IT.SEQUENCIAL_PEDIDO, SUM(" + kQtdeItem + ") TOTAL_QTDE, SUM(" + kPesoItem +
    ") TOTAL_PESO, SUM(" + kValorItem +
    ") VALOR_TOTAL FROM KORVA_VEN.ITEM_PEDIDO IT, KORVA_VEN.PRODUTO PR"
    " WHERE PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO AND IT.SEQUENCIAL_PEDIDO IN"
    " (SELECT PS.SEQUENCIAL_PEDIDO FROM (" +
    kPendingArms +
    ") PS) GROUP BY IT.SEQUENCIAL_PEDIDO) TOT ON TOT.SEQUENCIAL_PEDIDO ="
    " PED.SEQUENCIAL_PEDIDO";

// An address field of the order's delivery place when it names one, else of the client.
std::string address(const std::string& fromPlace, const std::string& fromClient, const char* name) {
    return "CASE WHEN NVL(PED.SEQUENCIAL_LOCAL_ENTREGA, 0) <> 0 THEN " + fromPlace + " ELSE " +
           fromClient + " END " + name;
}

const std::string kAddress =
    address("L.ENDERECO || DECODE(L.NUMERO, NULL, NULL, ', ' || L.NUMERO)",
            "C.ENDERECO || DECODE(C.NUMERO, NULL, NULL, ', ' || C.NUMERO)", "ENDERECO") +
    ", " + address("NVL(L.NUMERO, '0')", "NVL(C.NUMERO, '0')", "NUMERO") + ", " +
    address("NVL(L.BAIRRO, ' ')", "NVL(C.BAIRRO, ' ')", "BAIRRO") + ", " +
    address("NVL(L.CIDADE, ' ')", "NVL(C.CIDADE, ' ')", "CIDADE") + ", " +
    address("NVL(L.UF, ' ')", "NVL(C.UF, ' ')", "UF") + ", " +
    address("NVL(ETL.NOME, ' ')", "NVL(ET.NOME, ' ')", "ESTADO") + ", " +
    address("SUBSTR(KORVA.SO_NUMERO(L.CEP), 1, 10)", "SUBSTR(KORVA.SO_NUMERO(C.CEP), 1, 10)",
            "CEP");

// The client's telephone in at most 20 digits.
std::string telephoneOf(const char* client) {
    return std::string("SUBSTR(KORVA.SO_NUMERO(KORVA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE(") +
           client + ".ID_ENTIDADE, NULL)), 1, 20)";
}
const std::string kTelephone = telephoneOf("C");

// The telephone of each delivery client of the pending row source, read once per client
// (instead of twice per order, as the telephone and the fax), joined to the client as TEL.
const std::string kPendingTelephone = "TEL.TELEFONE";
const std::string kPendingTelephoneJoin =
    " LEFT JOIN (SELECT DISTINCT CT.CODIGO_CLIENTE, " + telephoneOf("CT") +
    " TELEFONE FROM KORVA_FIN.CLIENTE CT WHERE CT.CODIGO_CLIENTE IN"
    " (SELECT NVL(PS.CODIGO_CLIENTE_REMESSA, PS.CODIGO_CLIENTE) FROM (" +
    kPendingArms + ") PS)) TEL ON TEL.CODIGO_CLIENTE = C.CODIGO_CLIENTE";

// Columns before the dates: selection, order, inactive flag, situation.
const std::string kHead = "SELECT 0 SELECIONADO, PED.SEQUENCIAL_PEDIDO,"
                          " DECODE(PED.SITUACAO, 'C', 'S', NULL) PEDIDO_INATIVO, PED.SITUACAO, ";

// Columns from the remark to the sales region, with the item totals and telephone given.
std::string body(const std::string& totals, const std::string& telephone = kTelephone) {
    return "SUBSTR(NVL(PED.OBSERVACAO_PEDIDO, C.NOME_FANTAZIA), 1, 20) OBSERVACAO_PEDIDO,"
           " NVL(PED.HORA_FINAL - PED.HORA_INICIAL, 20) TEMPO_SERVICO, " +
           totals + ", C.CODIGO_CLIENTE, C.RAZAO_SOCIAL, C.NOME_FANTAZIA, " + kAddress + ", " +
           telephone + " TELEFONE, " + telephone +
           " FAX, 'A' ID_ENTRADA, C.SEQUENCIAL_REGIAO_VENDA, R.NOME, ";
}

const std::string kSector = "C.ID_SETOR_ENTREGA, SE.DESCRICAO DESCRICAO_SETOR_ENTREGA";

// Joins of every order list: the client (delivery client first), its state, sales region,
// delivery sector and representative, and the delivery place with its state.
const std::string kClientJoins =
    " JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NVL(PED.CODIGO_CLIENTE_REMESSA,"
    " PED.CODIGO_CLIENTE)"
    " JOIN KORVA_MAT.ESTADO ET ON ET.UF = C.UF"
    " LEFT JOIN KORVA_FIN.LOCAL_ENTREGA L ON L.SEQUENCIAL_LOCAL_ENTREGA ="
    " PED.SEQUENCIAL_LOCAL_ENTREGA"
    " LEFT JOIN KORVA_MAT.ESTADO ETL ON ETL.UF = L.UF"
    " LEFT JOIN KORVA_FIN.REGIAO_VENDA R ON R.SEQUENCIAL_REGIAO_VENDA = C.SEQUENCIAL_REGIAO_VENDA"
    " JOIN KORVA_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = PED.CODIGO_REPRESENTANTE"
    " LEFT JOIN KORVA_VEN.SETOR_ENTREGA SE ON SE.ID_SETOR_ENTREGA = C.ID_SETOR_ENTREGA";

// The order has an item without a label. The lists are one row per order: the totals are
// per-order subqueries or one row per order joined, so no grouping of the lists is needed.
const std::string kUnlabelledItem =
    "EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_PEDIDO IP"
    " WHERE IP.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO AND IP.ROTULO IS NULL)";

const std::string kValidOrder = " WHERE PED.SITUACAO NOT IN ('C', 'R') AND " + kUnlabelledItem;

} // namespace

const std::string Q_Empresa =
    "SELECT /*PRG #9009*/ * FROM (SELECT CODIGO_EMPRESA, TO_CHAR(CODIGO_EMPRESA,'09')||' - '||"
    "RAZAO_SOCIAL RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE"
    " KORVA.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA) = 1) ORDER BY RAZAO_SOCIAL";

const std::string Q_Parametros =
    "SELECT P.* FROM KORVA_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA";

const std::string Q_Pedidos =
    kHead + "PED.SITUACAO_SINTEGRA, PED.DATA_EMISSAO, PED.DATA_ENTREGA, " +
    body(kPendingTotals, kPendingTelephone) +
    "PED.SEQUENCIAL_ROMANEIO, RP.NOME_FANTASIA REPRESENTANTE, C.CGC, PED.CODIGO_EMPRESA,"
    " C.TIPO_PESSOA, NVL(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 0) CONSULTA_SEFAZ,"
    " TC.DESCRICAO DESCRICAO_TIPO_CLIENTE, C.INSCRICAO_ESTADUAL, C.E_MAIL, C.CONTATO,"
    " C.ID_INTEGRACAO_RAVEX, PED.CODIGO_REPRESENTANTE, " +
    kSector + " FROM " + kPendingSource + kClientJoins + kPendingTotalsJoin +
    kPendingTelephoneJoin +
    " JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO ="
    " PED.SEQUENCIAL_CATEGORIA_PEDIDO"
    " LEFT JOIN KORVA_FIN.TIPO_CLIENTE TC ON TC.SEQUENCIAL_TIPO_CLIENTE ="
    " C.SEQUENCIAL_TIPO_CLIENTE" +
    kValidOrder + " AND NVL(PED.SITUACAO_SINTEGRA, 'N') <> 'B' ORDER BY PED.SEQUENCIAL_PEDIDO";

const std::string Q_PedidosInconsistente =
    kHead +
    "DECODE(PED.SITUACAO_SINTEGRA, 'B', 'Bloqueado na SEFAZ', NULL) SITUACAO_SINTEGRA,"
    " PED.DATA_EMISSAO, PED.DATA_ENTREGA, " +
    body(kPendingTotals, kPendingTelephone) +
    "PED.SEQUENCIAL_ROMANEIO, RP.NOME_FANTASIA REPRESENTANTE, " + kSector + " FROM " +
    kPendingSource + kClientJoins + kPendingTotalsJoin + kPendingTelephoneJoin + kValidOrder +
    " AND NVL(PED.SITUACAO_SINTEGRA, 'N') = 'B' ORDER BY PED.SEQUENCIAL_PEDIDO";

const std::string Q_PedidosEnviados =
    kHead + "PED.DATA_EMISSAO, PED.DATA_ENTREGA, PED.NOME_ARQUIVO, " + body(kItemTotals) +
    "RP.NOME_FANTASIA REPRESENTANTE, " + kSector + " FROM " + kSentSource + kClientJoins +
    " WHERE " + kUnlabelledItem + " ORDER BY PED.SEQUENCIAL_PEDIDO";

const std::string qryRetorno =
    "SELECT r.codigo_empresa, r.id_retorno_roteirizador, r.data_importacao,"
    " DECODE(r.situacao, 'P', 'Pendente', 'F', 'Finalizado') situacaoDesc, r.situacao,"
    " r.arquivo, r.nome_arquivo, r.inconsistencias"
    " FROM korva_ven.retorno_roteirizador r"
    " WHERE trunc(r.data_importacao) BETWEEN trunc(:data_inicial) AND trunc(:data_final)"
    " AND r.codigo_empresa = :codigo_empresa"
    " ORDER BY ID_RETORNO_ROTEIRIZADOR";

const std::string qryProdutos =
    "SELECT G.CODIGO_GRUPO, G.NOME GRUPO, F.CODIGO_FAMILIA, F.NOME FAMILIA, 0 SELECIONADO"
    " FROM KORVA_MAT.FAMILIA F, KORVA_MAT.GRUPO G WHERE G.CODIGO_FAMILIA = F.CODIGO_FAMILIA"
    " AND G.ATIVO = 1 ORDER BY F.CODIGO_FAMILIA, G.CODIGO_GRUPO";

const std::string qryVeiculos =
    "SELECT E.CODIGO_EQUIPAMENTO CODIGO, E.NUMERO_PLACA, E.UF_PLACA, M.DESCRICAO MODELO,"
    " P.DESCRICAO PROPRIETARIO, D.DESCRICAO DENOMINACAO, E.ID_INTEGRACAO_RAVEX, 0 SELECIONADO"
    " FROM KORVA_FRO.EQUIPAMENTO E"
    " LEFT JOIN KORVA_FRO.MODELO M ON M.CODIGO_MODELO = E.CODIGO_MODELO"
    " LEFT JOIN KORVA_FRO.PROPRIETARIO P ON P.CODIGO_PROPRIETARIO = E.CODIGO_PROPRIETARIO"
    " LEFT JOIN KORVA_FRO.DENOMINACAO D ON D.CODIGO_DENOMINACAO = E.CODIGO_DENOMINACAO"
    " WHERE E.CODIGO_EQUIPAMENTO IS NOT NULL AND E.ATIVO_INATIVO = 'A'"
    " ORDER BY E.CODIGO_EQUIPAMENTO";

namespace {

// Text of the planner's client file: without the letters it does not take.
std::string plain(const std::string& text) {
    return "REPLACE(REPLACE(REPLACE(" + text + ", 'Ç', 'C'), 'Ã', 'A'), 'Õ', 'O')";
}
// The client's delivery place when it has one, else the client.
std::string placeOrClient(const char* column) {
    return std::string("CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL THEN L.") + column +
           " ELSE C." + column + " END";
}
const std::string kStreet = "TRIM(" + plain(placeOrClient("ENDERECO")) + ")";
const std::string kNumber = "TRIM(" + placeOrClient("NUMERO") + ")";

} // namespace

const std::string Q_CargaIinicialCliente =
    "SELECT C.CODIGO_CLIENTE, SUBSTR(" + plain("C.RAZAO_SOCIAL") +
    ", 1, 30) RAZAO_SOCIAL,"
    // Street, comma and number in at most 50 characters: a long street gives way.
    " CASE WHEN LENGTH(" +
    kStreet + " || ',' || " + kNumber + ") > 50 THEN SUBSTR(" + kStreet + ", 1, 49 - NVL(LENGTH(" +
    kNumber + "), 0)) || ',' || " + kNumber + " ELSE " + kStreet + " || ',' || " + kNumber +
    " END ENDERECO, SUBSTR(" + placeOrClient("CIDADE") + ", 1, 30) MUNICIPIO, SUBSTR(" +
    placeOrClient("BAIRRO") + ", 1, 30) BAIRRO, " + placeOrClient("UF") +
    " ESTADO, SUBSTR(KORVA.SO_NUMERO(" + placeOrClient("CEP") +
    "), 1, 10) CEP, SUBSTR(TC.CODIGO, 1, 5) CANAL,"
    " DECODE(C.SITUACAO, 'A', '0', '1') SITUACAO,"
    " SUBSTR(NVL(C.LATITUDE, L.LATITUDE), 1, 10) LATITUDE,"
    " SUBSTR(NVL(C.LONGITUDE, L.LONGITUDE), 1, 10) LONGITUDE,"
    " '0000' HORA_INICIAL, '0000' HORA_FINAL,"
    " SUBSTR(REPLACE(REPLACE(REPLACE(C.CGC, '.', NULL), '/', NULL), '-', NULL), 1, 14) CNPJ"
    " FROM KORVA_FIN.CLIENTE C"
    " LEFT JOIN KORVA_FIN.LOCAL_ENTREGA L ON L.CODIGO_CLIENTE = C.CODIGO_CLIENTE"
    " LEFT JOIN KORVA_FIN.TIPO_CADASTRO TC ON TC.ID_TIPO_CADASTRO = C.ID_TIPO_CADASTRO"
    " WHERE C.CODIGO_CLIENTE IN (SELECT NVL(PD.CODIGO_CLIENTE_REMESSA, PD.CODIGO_CLIENTE)"
    " FROM KORVA_VEN.PEDIDO PD, KORVA_VEN.PARAMETROS P"
    " WHERE P.CODIGO_EMPRESA = PD.CODIGO_EMPRESA AND PD.CODIGO_EMPRESA = :CODIGO_EMPRESA"
    " AND PD.SITUACAO <> 'C'"
    " AND DECODE(P.ROTEIRIZAR_PEDIDOS_FILTRO, 'F', PD.DATA_FATURAMENTO, PD.DATA_EMISSAO)"
    " BETWEEN :DATA_FATURAMENTO_INICIAL AND :DATA_FATURAMENTO_FINAL)"
    " AND NVL(UPPER(" +
    placeOrClient("UF") + "), ' ') <> 'EX' ORDER BY RAZAO_SOCIAL";

} // namespace korva::routing_export::sql
