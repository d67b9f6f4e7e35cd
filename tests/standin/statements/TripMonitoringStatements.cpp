// Statements of the trip monitoring window and its conversations (validation, Ravex orders,
// vehicles and invoiced trips, Trafegus trips, Pathfind release, Ravex route return), on the demo
// loads. Several compare text columns with numbers (TIPO_RODADO with 00 ... 05), which the
// stand-in must answer as Oracle does.
#include "StatementCase.h"

#include <cmath>
#include <iterator>
#include <variant>

namespace korva::test {
namespace {

// Demo loads: 301 and 302 of São Paulo (company 3; 302 with the vehicle 102, TIPO_RODADO '02'),
// 401 of Curitiba (company 4, Ravex, invoices 3 and 4), 501 of Ribeirão Preto (company 5,
// invoices 1 and 2 with their transport documents, an assistant and a carrier).
constexpr std::int64_t kLoadPathFind = 301;
// Several raw statements below spell these load numbers out again as SQL literals (301, 302, 401,
// 501), so changing a constant here without changing those texts would leave a case arranging one
// load and querying another.
constexpr std::int64_t kLoadToco = 302;
constexpr std::int64_t kLoadRavex = 401;
constexpr std::int64_t kLoadInvoiced = 501;

// Binds the company and load pair under the names shared by the load queries. Some statements
// write :codigo_empresa and others :CODIGO_EMPRESA, so this relies on parameter names being
// matched without regard to case. Where a statement names the company twice, inside a DECODE for
// example, the one binding has to serve both places. The pair is also left in the context for code
// that runs later.
void bindLoad(StatementContext& c, std::int64_t company, std::int64_t load) {
    c.company = company;
    c.number = load;
    c.query.setInteger("codigo_empresa", company);
    // The number is bound as a double, which holds whole numbers exactly up to 2^53, so a load
    // such as 501 reaches the comparison unchanged.
    c.query.setFloat("sequencial_romaneio", static_cast<double>(load));
}

// Returns a closure instead of binding at once, because the tables of cases are built before there
// is a query to bind to. Both numbers are captured by value, since the closure runs after this
// function has returned and references to its parameters would dangle.
Arrange load(std::int64_t company, std::int64_t number) {
    return [company, number](StatementContext& c) { bindLoad(c, company, number); };
}

// Passes the names on one by one and compares no values, which suits columns that may be null in
// the demo data. Names are given in upper case even where the statement writes its alias in lower
// case, because Oracle reports unquoted names in upper case.
void expectColumns(const db::Query& query, std::initializer_list<const char*> names) {
    for (const char* name : names)
        expectColumn(query, name);
}

// Reads the integration settings of one company. The case in windowStatements lists the same seven
// columns by name, so a column added here goes unchecked until it is added there too.
const std::string kParametros =
    "select p.layout_integracao, p.id_api_carga_pathfind, p.id_api_carga_trafegus, "
    "p.codigo_pgr_padrao, p.id_api_ravex, p.id_empresa_ravex, p.id_embarcador_ravex from "
    "korva_ven.parametros p where p.codigo_empresa = :codigo_empresa";

// The load header, with the Trafegus vehicle type of KORVA_FRO.EQUIPAMENTO.TIPO_RODADO.
const std::string kRomaneio =
    "select nvl(romaneio.id_viagem_trafegus,0) id_viagem_trafegus, "
    "nvl(pedido.rota_monitoramento_id,0) rota_monitoramento_id, "
    "LPAD(pedido.sequencial_pedido,15,0) sequencial_pedido, "
    "nvl(romaneio.status_monitoramento,0) status_monitoramento, romaneio.sequencial_romaneio, "
    "case when pedido.rota_monitoramento_id is null then 1 else 0 end rota_monitoramento_pendente, "
    "romaneio.codigo_veiculo, romaneio.codigo_motorista, "
    "replace(romaneio.placa_veiculo,' ','') placa_veiculo, "
    "case when equipamento.tipo_rodado = 00 then 1 /* Carreta */ "
    "when equipamento.tipo_rodado = 03 then 2 /* Cavalo */ "
    "when equipamento.tipo_rodado = 01 then 3 /* Truck */ "
    "when equipamento.tipo_rodado = 04 then 5 /* Utilitário de Carga */ "
    "when equipamento.tipo_rodado = 05 then 6 /* Utilitário de Passeio */ "
    "when equipamento.tipo_rodado = 02 then 7 /* Toco */ "
    "else null end tipo_rodado, "
    "(select entidade.cpf_cnpj from korva_ven.entidade entidade where entidade.id_entidade = "
    "motorista.id_entidade) cpf_cnpj_motorista, motorista.nome, motorista.id_entidade "
    "id_entidade_motorista, motorista.id_motorista_trafegus, romaneio.polyline_roteirizador "
    "from korva_ven.romaneio romaneio, korva_rh.funcionario motorista, korva_fro.equipamento "
    "equipamento, korva_ven.pedido pedido where pedido.sequencial_romaneio = "
    "romaneio.sequencial_romaneio and motorista.codigo_funcionario(+) = romaneio.codigo_motorista "
    "and equipamento.codigo_equipamento = romaneio.codigo_veiculo and romaneio.codigo_empresa = "
    ":codigo_empresa and romaneio.sequencial_romaneio = :sequencial_romaneio";

// Shared tail of kVeiculo and of the RavexVeiculo_TipoVeiculo case. It begins with a space because
// it is appended straight after a select list, and it supplies the aliases PRO, EQ and TF that
// those lists use. The joins are inner ones, so a vehicle without an owner or a fleet type gives
// no row. It must stay above kVeiculo: strings at namespace scope are built in the order they are
// defined.
const std::string kVeiculoFromWhere =
    " FROM KORVA_FRO.PROPRIETARIO PRO, KORVA_FRO.V_EQUIPAMENTO EQ, KORVA_FRO.TIPO_FROTA TF WHERE "
    "EQ.CODIGO_TIPO = TF.CODIGO_TIPO AND EQ.CODIGO_PROPRIETARIO = PRO.CODIGO_PROPRIETARIO AND "
    "EQ.CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO";

// The alias tipo_rodado hides the column of the same name and carries 2 or 3 instead of the stored
// code. The literals 02 and 05 are the numbers 2 and 5, so the text '02' has to be converted
// before it can match. A null code matches neither and therefore falls to the else branch, giving
// 3.
const std::string kVeiculo =
    "SELECT pro.id_integracao_ravex transportadorid, tf.id_integracao_ravex tipoVeiculoId, "
    "eq.numero_patrimonio frota, eq.numero_placa placa, TF.CAPACIDADE_M3 peso, TF.CAPACIDADE_KG "
    "cubagem, eq.tara_kg tara, case when eq.tipo_rodado in (02,05) then 2 else 3 end tipo_rodado, "
    "pro.id_integracao_ravex, pro.codigo_proprietario, pro.CNPJ_CPF, eq.codigo_equipamento, "
    "eq.id_integracao_ravex equipamentoId" +
    kVeiculoFromWhere;

// The delivery-address columns of the Trafegus trip, chosen from the delivery place when the
// order has one, else from the client.
std::string chosen(const std::string& column) {
    // DECODE treats two nulls as equal, so a missing delivery place does match NULL here, which an
    // ordinary "=" comparison would not do. The choice depends on the place being there, not on
    // the column: a place whose own column is null yields null and does not fall back to the
    // client. chosen("UF") gives DECODE(L.SEQUENCIAL_LOCAL_ENTREGA,NULL,C.UF,L.UF), so the column
    // must exist under one name in both tables.
    return "DECODE(L.SEQUENCIAL_LOCAL_ENTREGA,NULL,C." + column + ",L." + column + ")";
}

// Wraps an SQL expression, not a value, in three nested REPLACE calls. Just the capitals Ç, Ã and
// Õ are changed: 'SÃO JOÃO' becomes 'SAO JOAO', while lower-case letters and other accents such as
// Á pass through as they are.
std::string withoutCedilla(const std::string& text) {
    return "REPLACE(REPLACE(REPLACE(" + text + ",'Ç','C'),'Ã','A'),'Õ','O')";
}

// Select list shared by the two delivery queries, which must supply the aliases C, P and L. The
// name and the CNPJ come from the client even when the address comes from a delivery place. The
// CNPJ loses its punctuation, so 12.345.678/0001-90 becomes the 14 digits 12345678000190.
// localEntregaTrafegus groups over these columns, so a new column here also has to enter its GROUP
// BY. The address is left uncut, as that query shortens it together with the number.
std::string deliveryPlaceColumns() {
    return "C.CODIGO_CLIENTE, P.ORDEM_CARREGAMENTO, SUBSTR(" + withoutCedilla("C.NOME_FANTAZIA") +
           ",1,30) NOME_FANTASIA, " + withoutCedilla(chosen("ENDERECO")) + " ENDERECO, " +
           chosen("NUMERO") + " NUMERO, SUBSTR(" + chosen("CIDADE") + ",1,30) MUNICIPIO, SUBSTR(" +
           chosen("BAIRRO") + ",1,30) BAIRRO, " + chosen("UF") + " ESTADO, KORVA.SO_NUMERO(" +
           chosen("CEP") + ") CEP, SUBSTR(" + chosen("LATITUDE") + ",1,10) LATITUDE, SUBSTR(" +
           chosen("LONGITUDE") +
           ",1,10) LONGITUDE, SUBSTR(REPLACE(REPLACE(REPLACE(C.CGC,'.',''),'/',''),'-',''),1,14) "
           "CNPJ, (SELECT CD.CODIGO_MUNICIPIO_IBGE FROM KORVA_FIN.CIDADE CD WHERE CD.ID_CIDADE(+) "
           "= DECODE(L.SEQUENCIAL_LOCAL_ENTREGA,NULL,C.CODIGO_CIDADE, L.CODIGO_CIDADE)) "
           "CODIGO_MUNICIPIO_IBGE";
}

// Joins and filters that go with deliveryPlaceColumns. The consignment client takes precedence
// over the order's own client, and the outer join on L keeps orders that have no delivery place.
// The state tested is that of the chosen address; a null state is dropped along with 'EX', because
// comparing null with <> is not true.
std::string deliveryPlaceConditions() {
    return "NVL(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) = C.CODIGO_CLIENTE AND "
           "P.SEQUENCIAL_LOCAL_ENTREGA = L.SEQUENCIAL_LOCAL_ENTREGA(+) AND UPPER(" +
           chosen("UF") +
           ") <> 'EX' AND P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND R.CODIGO_EMPRESA = "
           ":CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO";
}

// The inner select gathers the stops and groups them, so orders with the same loading position and
// the same address collapse into one row. The outer select joins street and number and keeps the
// result within 50 characters. When the two exceed 50, the street is first limited to 49
// characters and then shortened by the length of the number, which leaves room for the comma: 49 -
// 4 + 5 = 50 for a long street with number 1234. SUBSTR treats the start position 0 as 1.
std::string localEntregaTrafegus() {
    return "SELECT T.CODIGO_CLIENTE, T.NOME_FANTASIA, CASE WHEN ((LENGTH(TRIM(T.ENDERECO))+"
           "LENGTH(','||TRIM(T.NUMERO))) > 50) THEN SUBSTR(TRIM(T.ENDERECO),0,(LENGTH(SUBSTR("
           "TRIM(T.ENDERECO),0,49))-LENGTH(TRIM(T.NUMERO))))||TRIM(','||T.NUMERO) ELSE "
           "TRIM(T.ENDERECO)||TRIM(','||T.NUMERO) END ENDERECO, T.NUMERO, T.MUNICIPIO, T.BAIRRO, "
           "T.ESTADO, T.CEP, T.LATITUDE, T.LONGITUDE, T.CNPJ, T.CODIGO_MUNICIPIO_IBGE FROM "
           "(SELECT " +
           deliveryPlaceColumns() +
           " FROM KORVA_VEN.ROMANEIO R, KORVA_VEN.PEDIDO P, KORVA_FIN.CLIENTE C, "
           "KORVA_FIN.LOCAL_ENTREGA L, KORVA_FIN.TIPO_CADASTRO TP WHERE C.ID_TIPO_CADASTRO = "
           "TP.ID_TIPO_CADASTRO(+) AND " +
           deliveryPlaceConditions() +
           " GROUP BY C.CODIGO_CLIENTE, P.ORDEM_CARREGAMENTO, C.NOME_FANTAZIA, "
           "L.SEQUENCIAL_LOCAL_ENTREGA, C.ENDERECO, L.ENDERECO, C.NUMERO, L.NUMERO, C.CIDADE, "
           "L.CIDADE, C.BAIRRO, L.BAIRRO, C.UF, L.UF, C.CEP, L.CEP, C.LATITUDE, L.LATITUDE, "
           "C.LONGITUDE, L.LONGITUDE, C.CGC, C.CODIGO_CIDADE, L.CODIGO_CIDADE) T ORDER BY "
           "T.ORDEM_CARREGAMENTO";
}

// ROWNUM is assigned before ORDER BY is applied at the same level, so the sort sits in an inner
// select and the limit outside it; merged into one level, the query could return an arbitrary
// stop. The lowest loading position wins. kEntregas numbers deliveries from the highest position
// down, so this row is the final one in that sequence.
std::string clienteUltimaEntregaTrafegus() {
    return "SELECT * FROM (SELECT " + deliveryPlaceColumns() +
           " FROM KORVA_VEN.ROMANEIO R, KORVA_VEN.PEDIDO P, KORVA_FIN.CLIENTE C, "
           "KORVA_FIN.LOCAL_ENTREGA L WHERE " +
           deliveryPlaceConditions() + " ORDER BY P.ORDEM_CARREGAMENTO) WHERE ROWNUM = 1";
}

// Tail of the five correlated aggregates in kViagemFaturada. It holds the closing parenthesis that
// the caller's "(select sum(...)" opens, and it refers to the alias r of the surrounding query. An
// aggregate without GROUP BY returns one row even when nothing matches, so a load with no invoices
// keeps its row with null totals. It must be defined before kViagemFaturada, which is built from
// it.
const std::string kNotaSaidaSum = " from korva_mat.nota_saida n where n.sequencial_romaneio = "
                                  "r.sequencial_romaneio)";

// Company 0 means no company filter: the DECODE then compares the load's company with itself,
// while another number must match. Loads marked 'C', loads with a non-zero transbordo_carga and
// loads where an order's invoice has a return are left out. Vehicle, owner and parameters are
// outer joined, so a gap there gives null ids instead of losing the trip. The estimated end is the
// departure plus 1, which in Oracle date arithmetic is one day.
const std::string kViagemFaturada =
    "select romaneios.sequencial_romaneio identificador, romaneios.data_saida estimativainicio, "
    "(romaneios.data_saida + 1) estimativafim, 0 temperaturaminima, 0 temperaturamaxima, 'DIS' "
    "tipo, romaneios.peso_bruto pesobrutototal, romaneios.peso_liquido pesoliquidototal, "
    "romaneios.valor_total valor, romaneios.km_final kmestimado, romaneios.quantidade_volumes "
    "quantidadecaixas, 0 possuemordemespecial, 0 divisaoempresarial, 0 origemid, 0 destinoid, 0 "
    "tabelafreteid, 0 motoristaid, romaneios.id_embarcador_ravex, romaneios.unidadeid, "
    "romaneios.cooperativaid, romaneios.transportadoraid, romaneios.veiculoid, 0 "
    "viagemplanejadaid, 0 projetoid, romaneios.id_monitoramento from (select r.*, (select "
    "max(n.data_saida)" +
    kNotaSaidaSum + " data_faturamento, (select sum(n.peso_bruto)" + kNotaSaidaSum +
    " peso_bruto, (select sum(n.peso_liquido)" + kNotaSaidaSum +
    " peso_liquido, (select sum(n.quantidade_volumes)" + kNotaSaidaSum +
    " quantidade_volumes, (select sum(n.valor_total)" + kNotaSaidaSum +
    " valor_total, pa.id_embarcador_ravex, pa.id_empresa_ravex unidadeid, pro.id_integracao_ravex "
    "cooperativaid, pro.id_integracao_ravex transportadoraid, eq.id_integracao_ravex veiculoid, "
    "nvl(r.id_viagem_monitoramento,0) id_monitoramento from korva_ven.romaneio r, "
    "korva_fro.proprietario pro, korva_fro.equipamento eq, korva.config_korva c, "
    "korva_fis.empresa e, korva_ven.parametros pa where eq.codigo_proprietario = "
    "pro.codigo_proprietario(+) and r.codigo_veiculo = eq.codigo_equipamento(+) and "
    "r.codigo_empresa = pa.codigo_empresa(+) and nvl(r.transbordo_carga,0) = 0 and "
    "r.codigo_empresa = e.codigo_empresa and not exists (select 1 from korva_ven.pedido p, "
    "korva_mat.nota_saida ns, korva_mat.nota_devolucao nd where p.sequencial_romaneio = "
    "r.sequencial_romaneio and ns.sequencial_pedido = p.sequencial_pedido and "
    "nd.sequencial_nota_saida = ns.sequencial_nota_saida) and r.situacao <> 'C' and "
    "r.sequencial_romaneio = :sequencial_romaneio and r.codigo_empresa = "
    "decode(:codigo_empresa,0,r.codigo_empresa,:codigo_empresa)) romaneios order by data, "
    "sequencial_romaneio desc";

// The sort happens in the inner view and rownum is read outside it, so the sequence numbers follow
// the sorted order. Position, city and district fall back to the client column by column through
// nvl, unlike chosen(), which picks one whole address: a delivery place without a district takes
// the client's district here. Client and client type are outer joined, so an order is not lost for
// lack of them.
const std::string kEntregas =
    "select rownum sequencia, 1 quantidadeestimadanotasfiscais, pedidos.latitude, "
    "pedidos.longitude, null dataestimadainicioentrega, null dataestimadafimentrega, "
    "pedidos.peso_bruto, pedidos.peso_liquido, 0 cubagem, pedidos.descricao_tipo_cliente "
    "tipocliente, pedidos.cidade, pedidos.bairro, pedidos.id_integracao_ravex pontoreferenciaid, "
    "null agendamentodatahora, pedidos.sequencial_pedido, pedidos.id_entrega_monitoramento from "
    "(select nvl(le.longitude, cli.longitude) longitude, nvl(le.latitude, cli.latitude) latitude, "
    "(select sum(n.peso_bruto) from korva_mat.nota_saida n where n.sequencial_pedido = "
    "p.sequencial_pedido) peso_bruto, (select sum(n.peso_liquido) from korva_mat.nota_saida n "
    "where n.sequencial_pedido = p.sequencial_pedido) peso_liquido, tp.descricao "
    "descricao_tipo_cliente, nvl(le.cidade, cli.cidade) || '/' || nvl(le.uf, cli.uf) cidade, "
    "nvl(le.bairro, cli.bairro) bairro, cli.id_integracao_ravex, p.sequencial_pedido, "
    "p.id_entrega_monitoramento from korva_ven.pedido p, korva_ven.romaneio r, "
    "korva_fin.local_entrega le, korva_fin.cliente cli, korva_fin.tipo_cliente tp where "
    "tp.sequencial_tipo_cliente(+) = cli.sequencial_tipo_cliente and cli.codigo_cliente(+) = "
    "p.codigo_cliente and le.sequencial_local_entrega(+) = p.sequencial_local_entrega and "
    "p.sequencial_romaneio = r.sequencial_romaneio and r.situacao <> 'C' and "
    "r.sequencial_romaneio = :sequencial_romaneio and r.codigo_empresa = "
    "decode(:codigo_empresa,0,r.codigo_empresa,:codigo_empresa) order by ordem_carregamento desc) "
    "pedidos";

// The subselect named CTE finds the transport documents in situation 'A' and is outer joined to
// the invoices. An invoice without one stays in the result with a null numeroCte, and nvl turns
// its valorCte into 0. The document number is part of the GROUP BY, so an invoice linked to two
// such documents would appear once for each. The company DECODE works as in kViagemFaturada, with
// 0 meaning no filter.
const std::string kNotasFiscais =
    "SELECT 1 Sequencia, 'E' tipoOcorrencia, NF.NUMERO_DOCUMENTO numero, NF.SERIE serie, "
    "NF.PESO_BRUTO pesoBruto, NF.PESO_LIQUIDO pesoLiquido, NF.VALOR_TOTAL valor, "
    "NF.QUANTIDADE_VOLUMES quantidadeCaixas, NF.NUMERO_CTE numeroCte, NF.DATA_EMISSAO_CTE "
    "dataEmissaoCte, nvl(NF.VALOR_TOTAL_CARGA,0) valorCte, NF.ID_EMBARCADOR_RAVEX remetendeId, "
    "NF.QUANTIDADE_VOLUMES quantidadeEstimadaItens, NF.id_viagem_monitoramento, "
    "NF.sequencial_nota_saida, NF.numeroPedido, NF.id_monitoramento_nota, NF.id_nota_fiscal FROM "
    "(SELECT NFE.NUMERO_DOCUMENTO, NFE.SERIE, CTE.NUMERO_DOCUMENTO NUMERO_CTE, CTE.Data_Emissao "
    "DATA_EMISSAO_CTE, CTE.Valor_Total_Carga, pa.Id_Embarcador_Ravex, r.id_viagem_monitoramento, "
    "n.sequencial_nota_saida, p.id_entrega_monitoramento numeroPedido, "
    "nfe.id_integracao_monitoramento id_monitoramento_nota, nfe.id_nota_fiscal, "
    "SUM(NFE.PESO_BRUTO) PESO_BRUTO, SUM(NFE.PESO_LIQUIDO) PESO_LIQUIDO, SUM(NFE.VALOR_TOTAL) "
    "VALOR_TOTAL, SUM(NFE.QUANTIDADE_VOLUMES) QUANTIDADE_VOLUMES FROM KORVA_NFE.NOTA_FISCAL NFE, "
    "KORVA_MAT.NOTA_SAIDA N, KORVA_VEN.ROMANEIO R, KORVA_VEN.PEDIDO P, KORVA_VEN.PARAMETROS PA, "
    "(SELECT C.* FROM KORVA_FIS.CTE C, KORVA_FIS.CTE_VIAGEM V, KORVA_FIS.CTE_VIAGEM_PEDIDO P, "
    "KORVA_MAT.NOTA_SAIDA NS WHERE V.ID_CTE_VIAGEM = P.ID_CTE_VIAGEM AND P.ID_CTE_VIAGEM_PEDIDO = "
    "C.ID_CTE_VIAGEM_PEDIDO AND P.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA AND C.SITUACAO "
    "= 'A') CTE WHERE NFE.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL AND NFE.SITUACAO = 'A' AND "
    "CTE.SEQUENCIAL_NOTA_SAIDA(+) = N.SEQUENCIAL_NOTA_SAIDA AND P.SEQUENCIAL_PEDIDO = "
    "N.SEQUENCIAL_PEDIDO AND P.SEQUENCIAL_ROMANEIO = N.SEQUENCIAL_ROMANEIO AND "
    "N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND R.CODIGO_EMPRESA = PA.CODIGO_EMPRESA(+) "
    "AND R.SITUACAO <> 'C' AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND R.CODIGO_EMPRESA "
    "= DECODE(:CODIGO_EMPRESA,0,R.CODIGO_EMPRESA,:CODIGO_EMPRESA) GROUP BY NFE.NUMERO_DOCUMENTO, "
    "NFE.SERIE, CTE.NUMERO_DOCUMENTO, CTE.Data_Emissao, CTE.Valor_Total_Carga, "
    "pa.Id_Embarcador_Ravex, r.id_viagem_monitoramento, n.sequencial_nota_saida, "
    "p.id_entrega_monitoramento, nfe.id_integracao_monitoramento, nfe.id_nota_fiscal) NF";

// An update of one column by key, as the service calls store the ids they receive.
StatementCase store(std::string name, std::string table, std::string column, std::string key,
                    std::variant<std::int64_t, std::string> keyValue) {
    // Each parameter takes the name of its own column, giving for instance "set id_uf_ravex =
    // :id_uf_ravex where codigo_cliente = :codigo_cliente". Column and key must therefore differ,
    // otherwise both places would share one bound value.
    const std::string sql =
        "update " + table + " set " + column + " = :" + column + " where " + key + " = :" + key;
    // The names and the key are copied into both closures because these run long after store has
    // returned. The statement text is kept apart from the raw check, which builds its own select
    // and so does not depend on the statement under test.
    return {std::move(name), sql, Run::Exec,
            [column, key, keyValue](StatementContext& c) {
                // The same literal is expected again by the check below, so both must change
                // together. It contains letters, which means the cases also show that the column
                // takes text and not just numeric ids.
                c.query.setText(column, "RVX-12");
                // The type given by the caller decides how the key is bound. A number goes in as a
                // float; a string goes in as text, so the database itself has to convert '112'
                // when it compares it with a key that other cases bind as a number.
                if (std::holds_alternative<std::int64_t>(keyValue))
                    c.query.setFloat(key, static_cast<double>(std::get<std::int64_t>(keyValue)));
                else
                    c.query.setText(key, std::get<std::string>(keyValue));
            },
            [table, column, key, keyValue](StatementContext& c) {
                // One row or more is accepted, because the key handed in does not have to be
                // unique in its table.
                EXPECT_GE(c.query.rowsAffected(), 1) << "no row of the demo data was changed";
                // Both kinds of key are brought to text and then back to an integer by std::stoll,
                // so the check queries by number whichever way the statement was bound. A text key
                // must hold digits: std::stoll throws on anything it cannot read as a number.
                const std::string value = std::holds_alternative<std::int64_t>(keyValue)
                                              ? std::to_string(std::get<std::int64_t>(keyValue))
                                              : std::get<std::string>(keyValue);
                EXPECT_EQ(
                    c.env.rawValue("SELECT " + column + " FROM " + table + " WHERE " + key + " = ?",
                                   {std::stoll(value)}),
                    "RVX-12");
            }};
}

// An update that clears one id of a sent trip.
StatementCase clear(std::string name, std::string table, std::string column, std::string key,
                    std::int64_t keyValue) {
    // Null is written into the statement itself, which leaves the key as the one parameter to
    // bind.
    const std::string sql =
        "update " + table + " set " + column + " = null where " + key + " = :" + key;
    return {std::move(name), sql, Run::Exec,
            [table, column, key, keyValue](StatementContext& c) {
                // A value is put in first so that the statement has something to clear. Without
                // this step a demo row whose id is already null would satisfy the check even if
                // the update did nothing.
                c.env.rawExec("UPDATE " + table + " SET " + column + " = '77' WHERE " + key +
                                  " = ?",
                              {keyValue});
                c.query.setFloat(key, static_cast<double>(keyValue));
            },
            [table, column, key, keyValue](StatementContext& c) {
                // Exactly one row is demanded here, stricter than in store, so the key passed to
                // clear has to be unique. The count also shows that the row exists, which gives
                // the null read below its meaning.
                EXPECT_EQ(c.query.rowsAffected(), 1);
                // An empty optional is how the raw read reports an SQL null, so std::nullopt is
                // the expected result, not an empty string.
                EXPECT_EQ(
                    c.env.rawValue("SELECT " + column + " FROM " + table + " WHERE " + key + " = ?",
                                   {keyValue}),
                    std::nullopt);
            }};
}

// Cases for the checks made on a load before it is sent. An entry holds a name, the statement, how
// to run it, a step that prepares data and parameters, and a step that inspects the result. Where
// the demo data does not already have the state needed, the preparing step changes it with raw SQL
// before binding.
std::vector<StatementCase> windowStatements() {
    std::vector<StatementCase> rows;
    rows.push_back(
        {"Monitoramento_Parametros", kParametros, Run::Open,
         [](StatementContext& c) { c.query.setInteger("codigo_empresa", c.env.company(4)); },
         [](StatementContext& c) {
             expectRecordCount(c.query, 1);
             expectColumns(c.query, {"LAYOUT_INTEGRACAO", "ID_API_CARGA_PATHFIND",
                                     "ID_API_CARGA_TRAFEGUS", "CODIGO_PGR_PADRAO", "ID_API_RAVEX",
                                     "ID_EMPRESA_RAVEX", "ID_EMBARCADOR_RAVEX"});
         }});
    // Every vehicle type of the table, the text column compared with numbers.
    const std::vector<std::pair<std::string, Variant>> types = {
        {"00", 1}, {"03", 2}, {"01", 3}, {"04", 5}, {"05", 6}, {"02", 7}, {"09", Variant()}};
    // The pairs follow the CASE in kRomaneio. With '02' the column equals the number 2 only after
    // conversion, and the branch yields 7; a plain text comparison with '2' would fail and give
    // null. '09' matches no branch, so the else has to return null. The type is added to the case
    // name to keep the seven apart.
    for (const auto& [type, sent] : types) {
        rows.push_back({"Monitoramento_Romaneio_TipoRodado" + type, kRomaneio, Run::Open,
                        [type](StatementContext& c) {
                            // Vehicle 102 is the one on load 302, and kRomaneio joins vehicles
                            // with an inner join, so this row decides the TIPO_RODADO that comes
                            // back.
                            c.env.rawExec("UPDATE KORVA_FRO.EQUIPAMENTO SET TIPO_RODADO = ? WHERE "
                                          "CODIGO_EQUIPAMENTO = 102",
                                          {type});
                            // Removing the route id makes the CASE on rota_monitoramento_id return
                            // 1, the pending flag expected below. In the same row the nvl column
                            // would show 0 for it.
                            c.env.rawExec("UPDATE KORVA_VEN.PEDIDO SET ROTA_MONITORAMENTO_ID = "
                                          "NULL WHERE SEQUENCIAL_ROMANEIO = 302");
                            bindLoad(c, 3, kLoadToco);
                        },
                        [sent](StatementContext& c) {
                            // The query gives one row per order of the load, so a single record
                            // also means that load 302 carries a single order.
                            expectRecordCount(c.query, 1);
                            // A null cannot go through the numeric comparison, so the '09' case
                            // takes its own branch.
                            if (sent.isNull())
                                expectNull(c.query, "TIPO_RODADO");
                            else
                                expectNumber(c.query, "TIPO_RODADO", numberOf(sent));
                            // LPAD fills on the left up to 15 characters: order 3018 has four
                            // digits and gets eleven zeros in front. The fill is written as the
                            // number 0 in the statement and has to be converted to text.
                            expectText(c.query, "SEQUENCIAL_PEDIDO", "000000000003018");
                            expectNumber(c.query, "ROTA_MONITORAMENTO_PENDENTE", 1);
                            expectText(c.query, "NOME", "Antônio Marcos da Silva");
                        }});
    }
    // The nvl makes a load whose status was not set read the same as status 0, so this case passes
    // for either state of the demo row.
    rows.push_back({"Monitoramento_ValidaStatusRomaneio",
                    "select nvl(r.status_monitoramento,0) status_monitoramento from "
                    "korva_ven.romaneio r where r.codigo_empresa = :codigo_empresa and "
                    "r.sequencial_romaneio = :sequencial_romaneio",
                    Run::Open, load(3, kLoadPathFind), [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectNumber(c.query, "STATUS_MONITORAMENTO", 0);
                    }});
    // Shared by the next two cases. It leaves order 3016 with neither a route id nor a point of
    // interest and gives order 3017 both, so the two queries have to return opposite orders of the
    // same load. If either filter were ignored, the single-record check would fail.
    const auto routeIds = [](StatementContext& c) {
        c.env.rawExec("UPDATE KORVA_VEN.PEDIDO SET ROTA_MONITORAMENTO_ID = NULL, "
                      "ROTA_MONITORAMENTO_POI = NULL WHERE SEQUENCIAL_PEDIDO = 3016");
        // The point of interest is built from the order number, so 3017 gets 'POI-3017', the text
        // the second case looks for.
        c.env.rawExec("UPDATE KORVA_VEN.PEDIDO SET ROTA_MONITORAMENTO_ID = '8812', "
                      "ROTA_MONITORAMENTO_POI = 'POI-' || SEQUENCIAL_PEDIDO WHERE "
                      "SEQUENCIAL_PEDIDO = 3017");
        bindLoad(c, 3, kLoadPathFind);
    };
    rows.push_back({"Monitoramento_ValidaRotaIdRomaneio",
                    "select p.rota_monitoramento_id, p.sequencial_pedido from korva_ven.romaneio "
                    "r, korva_ven.pedido p where p.sequencial_romaneio = r.sequencial_romaneio "
                    "and p.rota_monitoramento_id is null and r.codigo_empresa = :codigo_empresa "
                    "and r.sequencial_romaneio = :sequencial_romaneio",
                    Run::Open, routeIds, [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectNumber(c.query, "SEQUENCIAL_PEDIDO", 3016);
                    }});
    // Grouping by point of interest and route would fold orders that share both into one row.
    // Order 3016 drops out through the "is not null" filter, which leaves the group of order 3017.
    rows.push_back({"Monitoramento_ValidaRotaMonitoramentoPOI",
                    "select p.rota_monitoramento_id, p.rota_monitoramento_poi from "
                    "korva_ven.romaneio r, korva_ven.pedido p where p.sequencial_romaneio = "
                    "r.sequencial_romaneio and p.rota_monitoramento_poi is not null and "
                    "r.codigo_empresa = :codigo_empresa and r.sequencial_romaneio = "
                    ":sequencial_romaneio group by rota_monitoramento_poi, rota_monitoramento_id",
                    Run::Open, routeIds, [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectText(c.query, "ROTA_MONITORAMENTO_ID", "8812");
                        expectText(c.query, "ROTA_MONITORAMENTO_POI", "POI-3017");
                    }});
    rows.push_back({"Monitoramento_Sequence",
                    "SELECT KORVA_VEN.SQ_PEDIDO_INTEGRACAO.NEXTVAL SEQUENCIAL FROM DUAL",
                    Run::Open,
                    {},
                    [](StatementContext& c) {
                        // Reading NEXTVAL advances the sequence, so the number depends on earlier
                        // reads. The check asks for one positive value and not for a particular
                        // one.
                        expectRecordCount(c.query, 1);
                        EXPECT_GT(numberOf(c.query.fieldByName("SEQUENCIAL").value()), 0);
                    }});
    return rows;
}

// Cases for sending an order to Ravex: choosing the orders, reading order, client, items and
// weight, recording the integration, and looking up the vehicle. The store entries near the end
// write ids back into the tables that the queries above read their id_integracao_ravex and similar
// columns from.
std::vector<StatementCase> ravexOrderStatements() {
    std::vector<StatementCase> rows;
    rows.push_back({"RavexPedido_PedidosSelecionados",
                    "SELECT SEQUENCIAL_PEDIDO FROM KORVA_VEN.PEDIDO WHERE EXISTS (SELECT 1 FROM "
                    "KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND NUMERO = PEDIDO.SEQUENCIAL_PEDIDO)",
                    Run::Open,
                    [](StatementContext& c) {
                        // The table stands in place of a long IN list, with CHAVE separating one
                        // list from another. Order 4003 is filed under key 2, so it must be
                        // missing from the result for key 1; a query that ignored the key would
                        // return three orders instead of two.
                        c.env.rawExec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, "
                                      "4001), (1, 4002), (2, 4003)");
                    },
                    [](StatementContext& c) { expectRecordCount(c.query, 2); }});
    // Address, district and postal code depend on whether a delivery place exists, with null and 0
    // both counting as none. City, state and coordinates fall back singly through nvl, and the
    // coordinates end at 0 when neither side has them. The client is the consignment client if
    // there is one. Client and client type are inner joined, so an order whose client has no type
    // gives no row.
    rows.push_back(
        {"RavexPedido_Pedido",
         "select pedido.sequencial_pedido, pedido.data_entrega, pedido.data_emissao, "
         "pedido.valor, pedido.observacao, cliente.codigo_cliente, cliente.cgc, "
         "cliente.inscricao_estadual, cliente.razao_social, "
         "SUBSTR(KORVA.SO_NUMERO(KORVA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE(cliente.id_entidade, "
         "NULL)), 1, 20) TELEFONE, cliente.e_mail, cliente.contato, "
         "DECODE(NVL(local_entrega.sequencial_local_entrega,0), 0, cliente.endereco || "
         "DECODE(cliente.numero, NULL, NULL, ', ' || cliente.numero), local_entrega.endereco || "
         "DECODE(local_entrega.numero, NULL, NULL, ', ' || local_entrega.numero)) ENDERECO, "
         "DECODE(NVL(local_entrega.sequencial_local_entrega,0), 0, NVL(cliente.bairro, ' '), "
         "NVL(local_entrega.bairro, ' ')) BAIRRO, "
         "DECODE(NVL(local_entrega.sequencial_local_entrega,0), 0, "
         "SUBSTR(KORVA.SO_NUMERO(cliente.cep), 1, 10), SUBSTR(KORVA.SO_NUMERO(local_entrega.cep), "
         "1, 10)) CEP, nvl(nvl(local_entrega.longitude, cliente.longitude),0) longitude, "
         "nvl(nvl(local_entrega.latitude, cliente.latitude),0) latitude, nvl(local_entrega.uf, "
         "cliente.uf) UF, nvl(local_entrega.cidade, cliente.cidade) cidade, case when "
         "local_entrega.uf is not null then 'localEntrega' else 'cliente' end identificaUF, "
         "nvl(local_entrega.id_cidade_ravex, cliente.id_cidade_ravex) id_cidade_Ravex, "
         "nvl(local_entrega.id_uf_ravex, cliente.id_uf_ravex) id_uf_ravex, "
         "local_entrega.sequencial_local_entrega, tipo_cliente.id_integracao_ravex "
         "grupoReferenciaId, cliente.id_integracao_ravex pontoReferenciaId, "
         "pedido.id_integracao_ravex ped_integracao_ravex from korva_ven.pedido pedido, "
         "korva_fin.local_entrega local_entrega, korva_fin.cliente cliente, "
         "korva_fin.tipo_cliente tipo_cliente where tipo_cliente.sequencial_tipo_cliente = "
         "cliente.sequencial_tipo_cliente and cliente.codigo_cliente = "
         "nvl(pedido.codigo_cliente_remessa, pedido.codigo_cliente) and "
         "local_entrega.sequencial_local_entrega(+) = pedido.sequencial_local_entrega and "
         "pedido.codigo_empresa = :codigo_empresa and pedido.sequencial_pedido = "
         ":sequencial_pedido",
         Run::Open,
         [](StatementContext& c) {
             c.query.setInteger("codigo_empresa", 5);
             c.query.setFloat("sequencial_pedido", 5005); // with a delivery place
         },
         [](StatementContext& c) {
             expectRecordCount(c.query, 1);
             // The marker follows the delivery place's own state column, not the mere existence of
             // a place: it reads 'localEntrega' when that state is filled in and 'cliente'
             // otherwise.
             expectText(c.query, "IDENTIFICAUF", "localEntrega");
             // The street stands without a trailing ", number". The inner DECODE adds the comma
             // and the number when there is a number; when it is null it returns null, and Oracle
             // leaves a text unchanged when null is concatenated to it.
             expectText(c.query, "ENDERECO", "Rodovia Anhanguera Km 312");
             expectText(c.query, "CEP", "14078000");
             expectColumns(c.query,
                           {"TELEFONE", "ENDERECO", "BAIRRO", "CEP", "LONGITUDE", "LATITUDE", "UF",
                            "CIDADE", "ID_CIDADE_RAVEX", "ID_UF_RAVEX", "GRUPOREFERENCIAID",
                            "PONTOREFERENCIAID", "PED_INTEGRACAO_RAVEX"});
         }});
    rows.push_back(
        {"RavexPedido_ValidaClienteRavex",
         "select cliente.codigo_cliente, tipo_cliente.sequencial_tipo_cliente, "
         "cliente.id_integracao_ravex cliente_integracao_ravex, "
         "tipo_cliente.id_integracao_ravex tipo_cliente_integracao_ravex from "
         "korva_fin.cliente cliente, korva_fin.tipo_cliente tipo_cliente where "
         "tipo_cliente.sequencial_tipo_cliente = cliente.sequencial_tipo_cliente and "
         "cliente.codigo_cliente = :codigo_cliente",
         Run::Open, [](StatementContext& c) { c.query.setFloat("codigo_cliente", 112); },
         [](StatementContext& c) {
             expectRecordCount(c.query, 1);
             expectColumns(c.query, {"CLIENTE_INTEGRACAO_RAVEX", "TIPO_CLIENTE_INTEGRACAO_RAVEX"});
         }});
    // The analytic count(1) over() repeats the size of the whole result on every row without
    // grouping the items, so a reader knows the total from the first row. The check compares it
    // with the record count instead of a fixed number, which lets the demo order gain or lose
    // items.
    rows.push_back(
        {"RavexPedido_ItemPedido",
         "select i.quantidade, i.valor_unitario, i.sequencial_item_pedido, i.id_integracao_ravex "
         "item_integracao_ravex, p.id_integracao_ravex ped_integracao_ravex, "
         "pr.id_integracao_ravex prod_integracao_ravex, pr.codigo_produto, pr.sequencial_produto, "
         "pr.descricao, pr.unidade_medida_indea, pr.peso_bruto, pr.peso_liquido, pr.preco_venda, "
         "pr.sequencial_produto, count(1) over() total_registro from korva_ven.pedido p, "
         "korva_ven.item_pedido i, korva_ven.produto pr where p.sequencial_pedido = "
         "i.sequencial_pedido and pr.sequencial_produto = i.sequencial_produto and "
         "p.codigo_empresa = :codigo_empresa and p.sequencial_pedido = :sequencial_pedido",
         Run::Open,
         [](StatementContext& c) {
             c.query.setInteger("codigo_empresa", 4);
             c.query.setFloat("sequencial_pedido", 4001);
         },
         [](StatementContext& c) {
             expectSomeRows(c.query);
             expectNumber(c.query, "TOTAL_REGISTRO", c.query.recordCount());
         }});
    // Weight of the order's first product, with the session's decimal comma turned into a point.
    rows.push_back(
        {"RavexPedido_Peso",
         "select pr.codigo_produto, replace(to_char(round(sum(case when i.expedido = 1 and "
         "i.modo_embarque <> 'b' then decode(nvl(i.quantidade_expedido,0),0,i.quantidade, "
         "nvl(i.quantidade_expedido,0)) else decode(i.tipo_unidade_medida, 'u', "
         "nvl(i.quantidade,1), case when (i.quantidade / "
         "nvl(i.peso_medio_estoque,nvl(pr.peso_liquido, 0))) >= 1 then (i.quantidade / "
         "nvl(i.peso_medio_estoque,nvl(pr.peso_liquido, 0))) else 1 end) end)), "
         "'FM9999999999999d00'),',','.') quantidade_caixa, replace(to_char(sum(case when "
         "i.expedido = 1 and i.modo_embarque <> 'b' then decode(nvl(i.quantidade_peso,0),0,"
         "i.quantidade, nvl(i.quantidade_peso,0)) else decode(i.tipo_unidade_medida, 'u', "
         "(i.quantidade * nvl(i.peso_medio_estoque,nvl(pr.peso_liquido,0))), nvl(i.quantidade,0)) "
         "end), 'FM9999999999999d00'),',','.') peso_bruto, 0 volume from korva_ven.pedido p, "
         "korva_ven.item_pedido i, korva_ven.produto pr where p.sequencial_pedido = "
         "i.sequencial_pedido and i.sequencial_produto = pr.sequencial_produto (+) and "
         "p.codigo_empresa = :codigo_empresa and i.sequencial_pedido = :sequencial_pedido group "
         "by pr.codigo_produto, pr.peso_bruto, pr.volume, pr.quantidade_caixa order by "
         "pr.codigo_produto",
         Run::Open,
         [](StatementContext& c) {
             // The "d" in the number format prints the session's decimal character, so a weight of
             // 12.5 comes out as '12,50' and the REPLACE turns it into '12.50'. With a point as
             // the session's decimal character the REPLACE would have nothing to do and the case
             // would prove nothing. The group character is changed as well, because the two must
             // not be equal.
             c.env.session().decimalChar = ',';
             c.env.session().groupChar = '.';
             c.query.setInteger("codigo_empresa", 4);
             c.query.setFloat("sequencial_pedido", 4001);
         },
         [](StatementContext& c) {
             expectSomeRows(c.query);
             // In GoogleTest a failure recorded inside a helper does not end the calling function,
             // so an empty result would otherwise go on to read a field of a row that is not
             // there.
             if (!c.query.eof()) {
                 const std::string weight = c.query.fieldByName("PESO_BRUTO").asString();
                 // Just the form of the text is checked: no comma, and a point present. The
                 // format's "00" prints two decimals even for a whole weight, so a point is to be
                 // expected in either case.
                 EXPECT_EQ(weight.find(','), std::string::npos) << weight;
                 EXPECT_NE(weight.find('.'), std::string::npos) << weight;
             }
         }});
    rows.push_back({"RavexPedido_PedidoIntegracao",
                    "select t.id_pedido_integracao, t.situacao_integracao from "
                    "korva_ven.pedido_integracao t where sequencial_pedido = :sequencial_pedido",
                    Run::Open,
                    [](StatementContext& c) {
                        // The row is created here so that the query has one to find for order
                        // 4002. The next case inserts the same id and order, and this one expects
                        // a single record, so neither case may see the row left by the other.
                        c.env.rawExec("INSERT INTO KORVA_VEN.PEDIDO_INTEGRACAO "
                                      "(ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, "
                                      "SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (900001, 4002, "
                                      "'F', 'P', 'API')");
                        c.query.setFloat("sequencial_pedido", 4002);
                    },
                    [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectText(c.query, "SITUACAO_INTEGRACAO", "P");
                    }});
    rows.push_back(
        {"RavexPedido_MarcaIntegrado",
         "update korva_ven.pedido_integracao set situacao_integracao = 'E' where "
         "id_pedido_integracao = :id_pedido_integracao",
         Run::Exec,
         [](StatementContext& c) {
             // The row starts in situation 'P', so reading 'E' afterwards can come from nothing
             // but the update under test.
             c.env.rawExec("INSERT INTO KORVA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, "
                           "SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, "
                           "NOME_ARQUIVO) VALUES (900001, 4002, 'F', 'P', 'API')");
             c.query.setFloat("id_pedido_integracao", 900001);
         },
         [](StatementContext& c) {
             EXPECT_EQ(c.env.rawValue("SELECT SITUACAO_INTEGRACAO FROM KORVA_VEN.PEDIDO_INTEGRACAO "
                                      "WHERE ID_PEDIDO_INTEGRACAO = 900001"),
                       "E");
         }});
    rows.push_back(
        {"RavexPedido_InsereIntegrado",
         "insert into korva_ven.pedido_integracao (id_pedido_integracao, sequencial_pedido, "
         "situacao_pedido, situacao_integracao, nome_arquivo) values(:id_pedido_integracao, "
         ":sequencial_pedido, :situacao_pedido, :situacao_integracao, :nome_arquivo)",
         Run::Exec,
         [](StatementContext& c) {
             c.query.setFloat("id_pedido_integracao", 900002);
             c.query.setFloat("sequencial_pedido", 4003);
             c.query.setText("situacao_pedido", "F");
             c.query.setText("situacao_integracao", "E");
             c.query.setText("nome_arquivo", "API");
         },
         [](StatementContext& c) {
             // Joining two columns lets one raw read cover both: 'E' and 'API' give 'EAPI'. The
             // row is looked up by order and not by its new id, so this relies on order 4003
             // having no other row in the table.
             EXPECT_EQ(c.env.rawValue("SELECT SITUACAO_INTEGRACAO || NOME_ARQUIVO FROM "
                                      "KORVA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = 4003"),
                       "EAPI");
         }});
    // The tara does not belong to the vehicle asked for: the correlated subquery takes the maximum
    // over the vehicles that share its codigo_tipo. Adding a heavier vehicle of that type to the
    // demo data would therefore change the number expected for vehicle 101.
    rows.push_back({"RavexVeiculo_TipoVeiculo",
                    "SELECT pro.cnpj_cpf cnpj_cpf, pro.id_integracao_ravex transportadorid, "
                    "tf.id_integracao_ravex tipoVeiculoId, eq.numero_patrimonio frota, "
                    "eq.numero_placa, TF.CAPACIDADE_M3 peso, TF.CAPACIDADE_KG cubagem, (select "
                    "max(eq2.tara_kg) from KORVA_FRO.V_EQUIPAMENTO EQ2 where eq2.codigo_tipo = "
                    "tf.codigo_tipo ) tara, pro.CNPJ_CPF, tf.codigo_tipo, pro.descricao nome, "
                    "pro.codigo_proprietario, tf.id_integracao_ravex" +
                        kVeiculoFromWhere,
                    Run::Open,
                    [](StatementContext& c) { c.query.setFloat("CODIGO_EQUIPAMENTO", 101); },
                    [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectText(c.query, "TIPOVEICULOID", "901");
                        expectNumber(c.query, "TARA", 8900); // the heaviest of the type
                    }});
    // Axles sent for the vehicle: two for TIPO_RODADO 02 and 05, three for the others.
    const std::vector<std::pair<std::string, int>> axles = {
        {"02", 2}, {"05", 2}, {"00", 3}, {"01", 3}, {"04", 3}};
    // '02' and '05' match the IN list of kVeiculo and give 2, while '00', '01' and '04' take the
    // else branch and give 3. The column is text and the list is numeric, so the match depends on
    // '05' being converted to 5.
    for (const auto& [type, count] : axles) {
        rows.push_back({"RavexVeiculo_Veiculo_TipoRodado" + type, kVeiculo, Run::Open,
                        [type](StatementContext& c) {
                            // The change goes to the table EQUIPAMENTO, while kVeiculo reads the
                            // view V_EQUIPAMENTO. The case therefore also depends on the view
                            // passing on the current TIPO_RODADO of the table.
                            c.env.rawExec("UPDATE KORVA_FRO.EQUIPAMENTO SET TIPO_RODADO = ? WHERE "
                                          "CODIGO_EQUIPAMENTO = 103",
                                          {type});
                            c.query.setFloat("CODIGO_EQUIPAMENTO", 103);
                        },
                        [count](StatementContext& c) {
                            expectRecordCount(c.query, 1);
                            expectNumber(c.query, "TIPO_RODADO", count);
                            expectText(c.query, "TRANSPORTADORID", "4455");
                            expectText(c.query, "PLACA", "GHI1J23");
                        }});
    }
    // Ids received from Ravex, stored by key (keys bound as numbers, one bound as text).
    rows.push_back(store("RavexPedido_GravaGrupoReferencia", "korva_fin.tipo_cliente",
                         "id_integracao_ravex", "sequencial_tipo_cliente", 1));
    // Client 112 takes part in several of these cases, with a different column in each of them.
    rows.push_back(store("RavexPedido_GravaEstadoCliente", "korva_fin.cliente", "id_uf_ravex",
                         "codigo_cliente", 112));
    rows.push_back(store("RavexPedido_GravaCidadeCliente", "korva_fin.cliente", "id_cidade_ravex",
                         "codigo_cliente", 112));
    rows.push_back(store("RavexPedido_GravaEstadoLocalEntrega", "korva_fin.local_entrega",
                         "id_uf_ravex", "sequencial_local_entrega", 1151));
    rows.push_back(store("RavexPedido_GravaCidadeLocalEntrega", "korva_fin.local_entrega",
                         "id_cidade_ravex", "sequencial_local_entrega", 1151));
    // The same client 112 as above, now with its key bound as text, so the numeric conversion is
    // left to the database. The check in store turns "112" back into a number before reading the
    // row.
    rows.push_back(store("RavexPedido_GravaPontoReferencia", "korva_fin.cliente",
                         "id_integracao_ravex", "codigo_cliente", std::string("112")));
    rows.push_back(store("RavexPedido_GravaProduto", "korva_ven.produto", "id_integracao_ravex",
                         "sequencial_produto", 1));
    rows.push_back(store("RavexPedido_GravaPedido", "korva_ven.pedido", "id_integracao_ravex",
                         "sequencial_pedido", 4001));
    rows.push_back(store("RavexVeiculo_GravaTipoVeiculo", "korva_fro.tipo_frota",
                         "id_integracao_ravex", "codigo_tipo", 2));
    // The owner's key is bound as text here too, as with the client's reference point.
    rows.push_back(store("RavexVeiculo_GravaTransportadora", "korva_fro.proprietario",
                         "id_integracao_ravex", "codigo_proprietario", std::string("3")));
    rows.push_back(store("RavexVeiculo_GravaVeiculo", "korva_fro.equipamento",
                         "id_integracao_ravex", "codigo_equipamento", 102));
    return rows;
}

// Cases for sending an invoiced trip to Ravex and cancelling it. Load 401 serves as the trip whose
// invoices have no transport document, load 501 as the one whose invoices do. The statements go
// from trip to deliveries, invoices and items, and then come the updates that write an id at those
// levels and the ones that clear it.
std::vector<StatementCase> invoicedTripStatements() {
    std::vector<StatementCase> rows;
    // Company 0 is bound although load 401 belongs to company 4, so the row is found through the
    // branch of the DECODE that switches the company filter off.
    rows.push_back({"RavexViagem_ViagemFaturada", kViagemFaturada, Run::Open, load(0, kLoadRavex),
                    [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectNumber(c.query, "IDENTIFICADOR", kLoadRavex);
                        expectNumber(c.query, "ID_MONITORAMENTO", 0);
                        expectText(c.query, "TIPO", "DIS");
                        expectNumber(c.query, "KMESTIMADO", 64.25);
                        // The expected weight is summed from the invoices themselves, so a change
                        // of the demo weights does not break the case. Load 401 must keep at least
                        // one invoice, because the sum over no rows is null and there would be no
                        // value to convert.
                        const double weight = std::stod(*c.env.rawValue(
                            "SELECT SUM(PESO_BRUTO) FROM KORVA_MAT.NOTA_SAIDA WHERE "
                            "SEQUENCIAL_ROMANEIO = 401"));
                        expectNumber(c.query, "PESOBRUTOTOTAL", weight);
                        if (!c.query.eof()) {
                            const auto start = c.query.fieldByName("ESTIMATIVAINICIO").asDateTime();
                            const auto end = c.query.fieldByName("ESTIMATIVAFIM").asDateTime();
                            // The end is the departure plus one day, compared in days. The
                            // tolerance of 1e-9 day is about 0.09 milliseconds, enough for
                            // rounding in the floating-point day count and far below a second.
                            EXPECT_NEAR(end.days() - start.days(), 1.0, 1e-9);
                        }
                    }});
    // The counterpart of the case above: the same load with a non-zero company that does not own
    // it. The DECODE now returns 3, which differs from the load's company 4, so nothing may come
    // back.
    rows.push_back({"RavexViagem_ViagemFaturadaDeOutraEmpresa", kViagemFaturada, Run::Open,
                    load(3, kLoadRavex),
                    [](StatementContext& c) { expectRecordCount(c.query, 0); }});
    rows.push_back({"RavexViagem_Entregas", kEntregas, Run::Open, load(4, kLoadRavex),
                    [](StatementContext& c) {
                        // Load 401 carries orders 4005 and 4006. With the descending sort 4006
                        // stands first and receives rownum 1.
                        expectRecordCount(c.query, 2);
                        // The order loaded last comes first.
                        expectNumber(c.query, "SEQUENCIA", 1);
                        expectNumber(c.query, "SEQUENCIAL_PEDIDO", 4006);
                        expectColumns(c.query, {"PONTOREFERENCIAID", "TIPOCLIENTE", "CIDADE"});
                    }});
    // The transport documents are joined from the outside in kNotasFiscais, so the row count alone
    // would not show that they were found; the document number has to be read as well.
    rows.push_back({"RavexViagem_NotasFiscaisComConhecimento", kNotasFiscais, Run::Open,
                    load(5, kLoadInvoiced), [](StatementContext& c) {
                        expectRecordCount(c.query, 2);
                        expectColumns(c.query, {"NUMERO", "SERIE", "NUMEROCTE", "DATAEMISSAOCTE",
                                                "VALORCTE", "REMETENDEID", "NUMEROPEDIDO",
                                                "ID_MONITORAMENTO_NOTA", "ID_NOTA_FISCAL"});
                        if (!c.query.eof()) {
                            EXPECT_FALSE(c.query.fieldByName("NUMEROCTE").isNull());
                        }
                    }});
    // The same statement on a load without transport documents. Both invoices must still be
    // returned, with a null number from the outer join and a value that nvl has turned into 0.
    rows.push_back({"RavexViagem_NotasFiscaisSemConhecimento", kNotasFiscais, Run::Open,
                    load(4, kLoadRavex), [](StatementContext& c) {
                        expectRecordCount(c.query, 2);
                        expectNull(c.query, "NUMEROCTE");
                        expectNumber(c.query, "VALORCTE", 0);
                    }});
    // The gross weight depends on the unit: for 'KG' the quantity already is the weight, otherwise
    // it is multiplied by the product's unit weight. So 10 KG count as 10, and 10 boxes of a
    // product weighing 2.5 count as 25. Products are matched by code with an inner join, so an
    // item whose code is unknown is left out.
    rows.push_back(
        {"RavexViagem_ItensNotasFiscais",
         "select rownum sequencia, i.codigo_produto referenciaitem, i.descricao descricaoitem, "
         "i.unidade_medida unidade, i.valor_unitario valorunitario, i.quantidade_volumes "
         "quantidade, decode(i.unidade_medida, 'KG', i.quantidade, i.quantidade * p.peso_bruto) "
         "pesobruto, decode(i.unidade_medida, 'KG', i.quantidade, i.quantidade * p.peso_bruto) "
         "pesoliquido, rownum prioridade, i.id_item_nota, i.id_integracao_monitoramento, "
         "i.id_nota_fiscal, p.id_integracao_ravex produtoId from korva_nfe.item_nota i, "
         "korva_mat.nota_saida n, korva_ven.romaneio r, korva_ven.produto p where "
         "p.codigo_produto = i.codigo_produto and i.id_nota_fiscal = n.id_nota_fiscal and "
         "i.id_nota_fiscal = :id_nota_fiscal and n.sequencial_romaneio = r.sequencial_romaneio "
         "and r.situacao <> 'C' and r.sequencial_romaneio = :sequencial_romaneio and "
         "r.codigo_empresa = decode(:codigo_empresa,0,r.codigo_empresa,:codigo_empresa) order by "
         "n.sequencial_nota_saida, i.id_item_nota",
         Run::Open,
         [](StatementContext& c) {
             // Invoice 1 is one of load 501's invoices. The statement filters by load, company and
             // invoice together, so the three bound values have to belong to each other or the
             // result is empty.
             bindLoad(c, 5, kLoadInvoiced);
             c.query.setFloat("id_nota_fiscal", 1);
         },
         [](StatementContext& c) {
             expectSomeRows(c.query);
             expectNumber(c.query, "SEQUENCIA", 1);
             expectNumber(c.query, "PRIORIDADE", 1);
         }});
    rows.push_back(store("RavexViagem_GravaViagem", "korva_ven.romaneio", "id_viagem_monitoramento",
                         "sequencial_romaneio", kLoadRavex));
    rows.push_back(store("RavexViagem_GravaEntrega", "korva_ven.pedido", "id_entrega_monitoramento",
                         "sequencial_pedido", 4005));
    rows.push_back(store("RavexViagem_GravaNotaFiscal", "korva_nfe.nota_fiscal",
                         "id_integracao_monitoramento", "id_nota_fiscal", 3));
    // Written out in full because the item id is found at run time, while store needs its key when
    // the table of cases is built.
    rows.push_back({"RavexViagem_GravaItemNota",
                    "update korva_nfe.item_nota set id_integracao_monitoramento = "
                    ":id_integracao_monitoramento where id_item_nota = :id_item_nota",
                    Run::Exec,
                    [](StatementContext& c) {
                        // Picks the lowest item id of invoice 3 and keeps it in the context, where
                        // the check reads it again. That replaces the usual meaning of c.number,
                        // which bindLoad uses for the load.
                        c.number = c.env.rawCount("SELECT MIN(ID_ITEM_NOTA) FROM "
                                                  "KORVA_NFE.ITEM_NOTA WHERE ID_NOTA_FISCAL = 3");
                        c.query.setText("id_integracao_monitoramento", "RVX-12");
                        c.query.setFloat("id_item_nota", static_cast<double>(c.number));
                    },
                    [](StatementContext& c) {
                        EXPECT_EQ(c.env.rawValue("SELECT ID_INTEGRACAO_MONITORAMENTO FROM "
                                                 "KORVA_NFE.ITEM_NOTA WHERE ID_ITEM_NOTA = ?",
                                                 {c.number}),
                                  "RVX-12");
                    }});
    // These three cases empty the same columns of the same rows that the store cases above fill:
    // trip, delivery and invoice. A change of column or key in one set belongs in the other as
    // well.
    rows.push_back(clear("RavexCancela_LimpaViagem", "korva_ven.romaneio",
                         "id_viagem_monitoramento", "sequencial_romaneio", kLoadRavex));
    rows.push_back(clear("RavexCancela_LimpaEntrega", "korva_ven.pedido",
                         "id_entrega_monitoramento", "sequencial_pedido", 4005));
    rows.push_back(clear("RavexCancela_LimpaNotaFiscal", "korva_nfe.nota_fiscal",
                         "id_integracao_monitoramento", "id_nota_fiscal", 3));
    return rows;
}

// Cases for sending a trip to Trafegus, mostly on load 501, which has a carrier, an assistant,
// invoices and transport documents. The queries collect the parts of the trip (crew, carrier and
// value, vehicle, driver, origin, stops, documents), and the updates at the end record the ids and
// the new status.
std::vector<StatementCase> trafegusStatements() {
    std::vector<StatementCase> rows;
    // Used by the two cases that follow. Carrier, driver and both assistants are outer joined, so
    // a load that lacks them still returns its row. The flag possui_entregador turns 1 as soon as
    // one of the two assistant codes is filled in, and is 0 when both are null.
    const std::string ajudante =
        "select t.razao_social, motorista.nome motorista_nome, (select entidade.id_entidade "
        "from korva_ven.entidade entidade where entidade.id_entidade = entregador.id_entidade) "
        "id_entidade_entregador, (select entidade.cpf_cnpj from korva_ven.entidade entidade "
        "where entidade.id_entidade = entregador.id_entidade) cpf_cnpj_entregador, "
        "entregador.nome entregador_nome, (select entidade.id_entidade from korva_ven.entidade "
        "entidade where entidade.id_entidade = entregador2.id_entidade) id_entidade_entregador2, "
        "(select entidade.cpf_cnpj from korva_ven.entidade entidade where entidade.id_entidade = "
        "entregador2.id_entidade) cpf_cnpj_entregador2, entregador2.nome entregador_nome2, "
        "substr(korva_fro.descricao_equipamento(r.codigo_veiculo),1,100) veiculo_descricao, case "
        "when (r.codigo_entregador is null) and (r.codigo_entregador2 is null) then 0 else 1 end "
        "possui_entregador from korva_ven.romaneio r, korva_ven.transportadora t, "
        "korva_rh.funcionario motorista, korva_rh.funcionario entregador, korva_rh.funcionario "
        "entregador2 where r.sequencial_transportadora = t.sequencial_transportadora(+) and "
        "r.codigo_motorista = motorista.codigo_funcionario(+) and r.codigo_entregador = "
        "entregador.codigo_funcionario(+) and r.codigo_entregador2 = "
        "entregador2.codigo_funcionario(+) and r.codigo_empresa = :codigo_empresa and "
        "r.sequencial_romaneio = :sequencial_romaneio";
    // Load 501 has its first assistant and not the second, so the flag must be 1 while the second
    // name stays null. A test of both codes together would wrongly give 0.
    rows.push_back({"Trafegus_BuscaAjudanteRomaneio", ajudante, Run::Open, load(5, kLoadInvoiced),
                    [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectNumber(c.query, "POSSUI_ENTREGADOR", 1);
                        expectText(c.query, "ENTREGADOR_NOME", "Paulo Henrique Souza");
                        expectText(c.query, "RAZAO_SOCIAL", "Transportes Rápido Sul Ltda");
                        expectNull(c.query, "ENTREGADOR_NOME2");
                        EXPECT_FALSE(c.query.fieldByName("VEICULO_DESCRICAO").isNull());
                    }});
    // Without an assistant the row has to remain, with flag 0; an inner join to the assistants
    // would return nothing here.
    rows.push_back({"Trafegus_BuscaAjudanteRomaneioSemAjudante", ajudante, Run::Open,
                    load(3, kLoadToco), [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectNumber(c.query, "POSSUI_ENTREGADOR", 0);
                    }});
    // The trip type is '1' when no invoice of the load goes to a state other than its own, and '2'
    // as soon as one does. The join to the invoices would repeat the load, so the inner GROUP BY
    // folds it into one row, and the value is summed in a separate subquery that the join cannot
    // multiply. The carrier is inner joined: a load without one gives no row.
    rows.push_back(
        {"Trafegus_InserirViagem",
         "SELECT nf.sequencial_romaneio viag_codigo_externo, (select "
         "decode(count(1),0,'1','2') from KORVA_MAT.NOTA_SAIDA Ns where ns.sequencial_romaneio = "
         "nf.sequencial_romaneio and ns.uf_dest <> ns.uf) viag_ttra_codigo, NF.CODIGO_PGR_PADRAO "
         "viag_pgpg_codigo, NF.CGC DOCUMENTO_TRANSPORTADOR, NF.RAZAO_SOCIAL, NF.id_entidade, "
         "CAST((select SUM(NVL(VALOR_TOTAL,0)) from KORVA_MAT.NOTA_SAIDA NS where "
         "ns.sequencial_romaneio = nf.sequencial_romaneio) as number(38,2)) viag_valor_carga FROM "
         "(SELECT R.Sequencial_Romaneio, pa.CODIGO_PGR_PADRAO, T.id_entidade, T.CGC, "
         "T.RAZAO_SOCIAL FROM KORVA_MAT.NOTA_SAIDA N, KORVA_VEN.ROMANEIO R, KORVA_VEN.PARAMETROS "
         "PA, KORVA_VEN.TRANSPORTADORA T WHERE T.SEQUENCIAL_TRANSPORTADORA = "
         "R.SEQUENCIAL_TRANSPORTADORA AND N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND "
         "R.CODIGO_EMPRESA = PA.CODIGO_EMPRESA(+) AND R.SITUACAO <> 'C' AND R.SEQUENCIAL_ROMANEIO "
         "= :SEQUENCIAL_ROMANEIO AND R.CODIGO_EMPRESA = "
         "DECODE(:CODIGO_EMPRESA,0,R.CODIGO_EMPRESA,:CODIGO_EMPRESA) GROUP BY "
         "R.Sequencial_Romaneio, pa.CODIGO_PGR_PADRAO, T.id_entidade, T.CGC, T.RAZAO_SOCIAL) NF",
         Run::Open,
         [](StatementContext& c) {
             // One invoice of the load goes to another state.
             c.env.rawExec("UPDATE KORVA_MAT.NOTA_SAIDA SET UF_DEST = 'MG' WHERE "
                           "SEQUENCIAL_NOTA_SAIDA = 2");
             bindLoad(c, 5, kLoadInvoiced);
         },
         [](StatementContext& c) {
             expectRecordCount(c.query, 1);
             // One invoice was moved to 'MG' above, so the count of invoices leaving their state
             // is 1, not 0, and the DECODE answers '2'.
             expectText(c.query, "VIAG_TTRA_CODIGO", "2");
             expectText(c.query, "DOCUMENTO_TRANSPORTADOR", "72.946.183/0001-43");
             const double total = std::stod(*c.env.rawValue(
                 "SELECT SUM(VALOR_TOTAL) FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = "
                 "501"));
             // The statement casts the sum to number(38,2), which rounds to two decimals. The
             // expected sum is rounded the same way: 1234.567 becomes 123456.7, then 123457, then
             // 1234.57.
             expectNumber(c.query, "VIAG_VALOR_CARGA", std::round(total * 100) / 100);
         }});
    rows.push_back({"Trafegus_Veiculo",
                    "SELECT E.NUMERO_PLACA placa, E.UF_PLACA FROM KORVA_VEN.ROMANEIO R, "
                    "KORVA_FRO.EQUIPAMENTO E WHERE E.CODIGO_EQUIPAMENTO IS NOT NULL AND "
                    "E.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO AND R.CODIGO_EMPRESA = "
                    ":CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
                    Run::Open, load(5, kLoadInvoiced), [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        // This is the plate that the axle cases read for vehicle 103, so load 501
                        // runs with that vehicle.
                        expectText(c.query, "PLACA", "GHI1J23");
                    }});
    // The driver's entity is reached by inner joins, so a driver without one gives no row, unlike
    // in kRomaneio, where the driver is outer joined and may be missing.
    rows.push_back({"Trafegus_Motorista",
                    "select m.nome motorista_nome, e.cpf_cnpj cpf_moto from korva_ven.romaneio r, "
                    "korva_rh.funcionario m, korva_ven.entidade e where e.id_entidade = "
                    "m.id_entidade and m.codigo_funcionario = r.codigo_motorista and "
                    "r.codigo_empresa = :codigo_empresa and r.sequencial_romaneio = "
                    ":sequencial_romaneio",
                    Run::Open, load(5, kLoadInvoiced), [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectText(c.query, "MOTORISTA_NOME", "Luiz Fernando Rocha");
                    }});
    // The company's own coordinates are taken from the client that has the same CGC. That join is
    // an outer one, so a company not registered as a client still gives its row, with null
    // coordinates; hence the check looks for the columns and not for values.
    rows.push_back({"Trafegus_OrigemEmpresa",
                    "select r.sequencial_romaneio, e.nome_fantasia, e.endereco, e.cep, e.numero, "
                    "e.bairro, e.cidade, e.uf, c.latitude refe_latitude, c.longitude "
                    "refe_longitude, c.codigo_cliente from korva_ven.romaneio r, "
                    "korva_fis.empresa e, korva_fin.cliente c where c.cgc(+) = e.cgc and "
                    "e.codigo_empresa = r.codigo_empresa and r.sequencial_romaneio = "
                    ":sequencial_romaneio and r.codigo_empresa = :codigo_empresa",
                    Run::Open, load(5, kLoadInvoiced), [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectColumns(c.query, {"NOME_FANTASIA", "REFE_LATITUDE", "REFE_LONGITUDE",
                                                "CODIGO_CLIENTE"});
                    }});
    rows.push_back({"Trafegus_LocalEntrega", localEntregaTrafegus(), Run::Open,
                    load(5, kLoadInvoiced), [](StatementContext& c) {
                        expectRecordCount(c.query, 2);
                        expectNumber(c.query, "CODIGO_CLIENTE", 109); // loaded first
                        expectColumns(c.query,
                                      {"NOME_FANTASIA", "ENDERECO", "MUNICIPIO", "ESTADO", "CEP",
                                       "LATITUDE", "CNPJ", "CODIGO_MUNICIPIO_IBGE"});
                    }});
    // An address of 48 characters with the number 1234 is cut to fit 50 with ",1234".
    rows.push_back(
        {"Trafegus_LocalEntregaEnderecoLongo", localEntregaTrafegus(), Run::Open,
         [](StatementContext& c) {
             // The client's address is the one to change because the order for client 109 has no
             // delivery place, so chosen() picks the C columns. The address is passed as a
             // parameter, the number as a text literal.
             c.env.rawExec("UPDATE KORVA_FIN.CLIENTE SET ENDERECO = ?, NUMERO = '1234' "
                           "WHERE CODIGO_CLIENTE = 109",
                           {std::string("Avenida Professor Doutor Arnaldo Vieira Carvalho")});
             bindLoad(c, 5, kLoadInvoiced);
         },
         [](StatementContext& c) {
             // ASSERT leaves the check at once when there is no row, so the read of ENDERECO below
             // has a row to work on.
             ASSERT_GT(c.query.recordCount(), 0);
             // Street 48 plus ",1234" 5 makes 53, more than 50, so the cut applies. The first 49
             // characters hold the 48 of the street; 48 - 4 leaves 44, which ends at "Carv", and
             // adding ",1234" gives 49 characters. Client 109 is loaded first, so this is the
             // first row.
             expectText(c.query, "ENDERECO", "Avenida Professor Doutor Arnaldo Vieira Carv,1234");
         }});
    // Must agree with the first row of Trafegus_LocalEntrega: both take the stop with the lowest
    // loading position, 1, which is client 109.
    rows.push_back({"Trafegus_ClienteUltimaEntrega", clienteUltimaEntregaTrafegus(), Run::Open,
                    load(5, kLoadInvoiced), [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectNumber(c.query, "ORDEM_CARREGAMENTO", 1);
                        expectNumber(c.query, "CODIGO_CLIENTE", 109);
                    }});
    rows.push_back({"Trafegus_Conhecimentos",
                    "SELECT C.NUMERO_DOCUMENTO, C.VALOR_PRESTACAO_SERVICO_TOTAL, C.ID_CTE FROM "
                    "KORVA_VEN.ROMANEIO R, KORVA_FIS.CTE C, KORVA_FIS.CTE_VIAGEM V, "
                    "KORVA_FIS.CTE_VIAGEM_PEDIDO P, KORVA_MAT.NOTA_SAIDA NS WHERE V.ID_CTE_VIAGEM "
                    "= P.ID_CTE_VIAGEM AND P.ID_CTE_VIAGEM_PEDIDO = C.ID_CTE_VIAGEM_PEDIDO AND "
                    "P.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA AND C.SITUACAO = 'A' AND "
                    "NS.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND R.CODIGO_EMPRESA = "
                    ":CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND "
                    "NS.CODIGO_CLIENTE = :CODIGO_CLIENTE",
                    Run::Open,
                    [](StatementContext& c) {
                        // The load alone could bring the documents of several clients. The client
                        // binding narrows them to the stop in question, which for client 109
                        // leaves document 3301.
                        bindLoad(c, 5, kLoadInvoiced);
                        c.query.setFloat("CODIGO_CLIENTE", 109);
                    },
                    [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectNumber(c.query, "NUMERO_DOCUMENTO", 3301);
                    }});
    // The way back from a transport document to its invoices. The company is tested on NOTA_SAIDA
    // and not on the load, and a document has to be in situation 'A' to count.
    rows.push_back({"Trafegus_NFeConhecimentos",
                    "SELECT NFE.NUMERO_DOCUMENTO vnfi_numero, NS.SEQUENCIAL_PEDIDO vnfi_pedido, "
                    "NFE.VALOR_TOTAL vnfi_valor FROM KORVA_FIS.CTE C, KORVA_FIS.CTE_VIAGEM V, "
                    "KORVA_FIS.CTE_VIAGEM_PEDIDO P, KORVA_MAT.NOTA_SAIDA NS, "
                    "KORVA_NFE.NOTA_FISCAL NFE WHERE NFE.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL AND "
                    "V.ID_CTE_VIAGEM = P.ID_CTE_VIAGEM AND P.ID_CTE_VIAGEM_PEDIDO = "
                    "C.ID_CTE_VIAGEM_PEDIDO AND P.SEQUENCIAL_NOTA_SAIDA = "
                    "NS.SEQUENCIAL_NOTA_SAIDA AND C.SITUACAO = 'A' AND NS.SEQUENCIAL_ROMANEIO = "
                    ":SEQUENCIAL_ROMANEIO AND NS.CODIGO_EMPRESA = :CODIGO_EMPRESA AND C.ID_CTE = "
                    ":ID_CTE",
                    Run::Open,
                    [](StatementContext& c) {
                        bindLoad(c, 5, kLoadInvoiced);
                        c.query.setFloat("ID_CTE", 1);
                    },
                    [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectNumber(c.query, "VNFI_NUMERO", 12001);
                        expectNumber(c.query, "VNFI_PEDIDO", 5009);
                    }});
    // Status and trip id are written by one statement, so a load gets both or neither. The check
    // reads them as one text, '1/98765', which fails if either is missing or different.
    rows.push_back(
        {"Trafegus_ViagemInserida",
         "update korva_ven.romaneio set status_monitoramento = 1, id_viagem_trafegus = "
         ":id_viagem_trafegus where sequencial_romaneio = :sequencial_romaneio",
         Run::Exec,
         [](StatementContext& c) {
             c.query.setText("id_viagem_trafegus", "98765");
             c.query.setFloat("sequencial_romaneio", kLoadInvoiced);
         },
         [](StatementContext& c) {
             EXPECT_EQ(c.env.rawValue("SELECT STATUS_MONITORAMENTO || '/' || ID_VIAGEM_TRAFEGUS "
                                      "FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 501"),
                       "1/98765");
         }});
    rows.push_back(store("Trafegus_GravaVeiculo", "korva_fro.equipamento", "id_integracao_trafegus",
                         "codigo_equipamento", 103));
    // The key is the person's entity, not the employee code used elsewhere for drivers. This is
    // where the "one row or more" of store matters, as nothing in the statement limits it to one
    // employee.
    rows.push_back(store("Trafegus_GravaMotorista", "korva_rh.funcionario", "id_motorista_trafegus",
                         "id_entidade", 4003));
    return rows;
}

// The monitoring status of a load, as Trafegus and Pathfind move it.
std::vector<StatementCase> statusStatements() {
    std::vector<StatementCase> rows;
    // The status is written into the statement text as a literal, so there is one statement for
    // each value and the load number is the sole parameter.
    for (int status : {0, 1, 2, 3}) {
        rows.push_back(
            {"Status_Monitoramento" + std::to_string(status),
             "update korva_ven.romaneio set status_monitoramento = " + std::to_string(status) +
                 " where sequencial_romaneio = :sequencial_romaneio",
             Run::Exec,
             [](StatementContext& c) {
                 // The load is first set to 9, a status the loop does not use. Otherwise an update
                 // that did nothing could pass, for 0 above all, if that were the value the demo
                 // load already had.
                 c.env.rawExec("UPDATE KORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = "
                               "9 WHERE SEQUENCIAL_ROMANEIO = 301");
                 c.query.setFloat("sequencial_romaneio", kLoadPathFind);
             },
             [status](StatementContext& c) {
                 EXPECT_EQ(c.env.rawValue("SELECT STATUS_MONITORAMENTO FROM "
                                          "KORVA_VEN.ROMANEIO WHERE "
                                          "SEQUENCIAL_ROMANEIO = 301"),
                           std::to_string(status));
             }});
    }
    return rows;
}

// The Ravex route return's vehicle look-up and order checks.
std::vector<StatementCase> routeReturnStatements() {
    std::vector<StatementCase> rows;
    // Both plates are trimmed and their hyphens turned into spaces, so 'DEF-5678' and 'DEF 5678'
    // are equal, while 'DEF5678' stays different. Upper and lower case are not evened out. The
    // outer joins to BEM and MODELO remove no vehicle, and the one further filter is the 'A' in
    // ATIVO_INATIVO.
    const std::string vehicle =
        "SELECT E.CODIGO_EQUIPAMENTO FROM KORVA_FRO.EQUIPAMENTO E, KORVA_FIS.BEM B, "
        "KORVA_FRO.MODELO M WHERE E.ID_BEM = B.ID_BEM (+) AND E.CODIGO_MODELO = M.CODIGO_MODELO "
        "(+) AND REPLACE(TRIM(E.NUMERO_PLACA),'-', ' ') = REPLACE(TRIM(:placa),'-', ' ') AND "
        "E.ATIVO_INATIVO = 'A'";
    // The normalised text is 'abc 1234', and the comparison distinguishes case, so a plate stored
    // in capitals does not match.
    rows.push_back({"RavexRetorno_VeiculoDaPlaca", vehicle, Run::Open,
                    [](StatementContext& c) { c.query.setText("placa", "abc-1234"); },
                    [](StatementContext& c) { expectRecordCount(c.query, 0); }});
    // Blanks around the plate and the hyphen inside it must not matter: ' DEF-5678 ' is trimmed to
    // 'DEF-5678' and then becomes 'DEF 5678', the same as the stored plate of vehicle 102 after
    // that treatment.
    rows.push_back({"RavexRetorno_VeiculoDaPlacaComHifen", vehicle, Run::Open,
                    [](StatementContext& c) { c.query.setText("placa", " DEF-5678 "); },
                    [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectNumber(c.query, "CODIGO_EQUIPAMENTO", 102);
                    }});
    // The constant 1 carries no information; the presence of a row is the answer that the order
    // exists and belongs to the company.
    rows.push_back({"RavexRetorno_PedidoDaEmpresa",
                    "SELECT 1 FROM KORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO=:SEQUENCIAL_PEDIDO "
                    "AND P.CODIGO_EMPRESA=:CODIGO_EMPRESA",
                    Run::Open,
                    [](StatementContext& c) {
                        // The order number as read from the answer, bound as text.
                        c.query.setText("SEQUENCIAL_PEDIDO", "4001");
                        c.query.setInteger("CODIGO_EMPRESA", 4);
                    },
                    [](StatementContext& c) { expectRecordCount(c.query, 1); }});
    // The inner join means that an order not yet on a load gives no row, so the result tells
    // whether the order is taken and by which load. Order 4005 is on load 401.
    rows.push_back({"RavexRetorno_PedidoEmRomaneio",
                    "SELECT R.SEQUENCIAL_ROMANEIO FROM KORVA_VEN.ROMANEIO R, KORVA_VEN.PEDIDO P "
                    "WHERE R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO AND "
                    "P.SEQUENCIAL_PEDIDO=:SEQUENCIAL_PEDIDO AND P.CODIGO_EMPRESA=:CODIGO_EMPRESA",
                    Run::Open,
                    [](StatementContext& c) {
                        c.query.setFloat("SEQUENCIAL_PEDIDO", 4005);
                        c.query.setInteger("CODIGO_EMPRESA", 4);
                    },
                    [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectNumber(c.query, "SEQUENCIAL_ROMANEIO", kLoadRavex);
                    }});
    return rows;
}

} // namespace

// Joins the groups into one list in the order they are written, so a run follows the work from the
// window's checks to the route return. A new group function has to be added to this list, or its
// cases are built by nobody and do not run.
std::vector<StatementCase> tripMonitoringStatements() {
    std::vector<StatementCase> rows;
    // The function names turn into pointers, and auto* needs them to share one type, so a group
    // with other parameters or another return type would not compile here.
    for (auto* group : {windowStatements, ravexOrderStatements, invoicedTripStatements,
                        trafegusStatements, statusStatements, routeReturnStatements}) {
        auto part = group();
        // part is a local copy that ends with this turn of the loop, so its cases can be moved
        // out, which spares copying the statement texts and closures.
        std::move(part.begin(), part.end(), std::back_inserter(rows));
    }
    return rows;
}

} // namespace korva::test
