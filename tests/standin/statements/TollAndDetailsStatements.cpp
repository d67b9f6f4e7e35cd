// Statements of the toll expense posting and of the routed-loads details with cross docking.
#include "StatementCase.h"

namespace korva::test {
namespace {

using Env = StatementEnv;

// Key of the trip expense that insertTripExpense writes and the expectations look up. It has the
// same value as Env::kLoad but identifies a row of LANCAMENTO_DESPESA, not a load.
constexpr std::int64_t kControl = 900001;

// Update-or-insert in one PL/SQL block. The UPDATE looks for the item by control number and
// expense type; SQL%NOTFOUND is true when it touched no row, and only then does the INSERT draw a
// key from the sequence. All eight bind names occur in both branches, yet each is set once by
// name. The UPDATE also rewrites DATA_CRIACAO and USUARIO_CRIACAO, so these show the latest run,
// not the first.
const std::string kExpenseItemBlock =
    "BEGIN UPDATE KORVA_FRO.ITEM_LANCAMENTO_DESPESA ILD SET ILD.DATA_OCORRENCIA = "
    ":DATA_OCORRENCIA, ILD.VALOR_DESPESA = :VALOR_DESPESA, ILD.ID_GRUPO_DESPESA = "
    ":ID_GRUPO_DESPESA, ILD.ORIGEM = :ORIGEM, ILD.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR, "
    "ILD.SITUACAO_APROVACAO = :SITUACAO_APROVACAO, ILD.DATA_CRIACAO = SYSDATE, "
    "ILD.USUARIO_CRIACAO = USER WHERE ILD.SEQUENCIAL_CONTROLE = :SEQUENCIAL_CONTROLE AND "
    "ILD.SEQUENCIAL_TIPO_DESPESA = :SEQUENCIAL_TIPO_DESPESA; IF SQL%NOTFOUND THEN INSERT INTO "
    "KORVA_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO, SEQUENCIAL_CONTROLE, "
    "SEQUENCIAL_TIPO_DESPESA, DATA_OCORRENCIA, VALOR_DESPESA, ID_GRUPO_DESPESA, ORIGEM, "
    "CODIGO_FORNECEDOR, SITUACAO_APROVACAO, DATA_CRIACAO, USUARIO_CRIACAO) VALUES "
    "(KORVA_FRO.SQ_ITEM_LANCAMENTO_DESPESA.NEXTVAL, :SEQUENCIAL_CONTROLE, "
    ":SEQUENCIAL_TIPO_DESPESA, :DATA_OCORRENCIA, :VALOR_DESPESA, :ID_GRUPO_DESPESA, :ORIGEM, "
    ":CODIGO_FORNECEDOR, :SITUACAO_APROVACAO, SYSDATE, USER); END IF; END;";

// A trip expense record of load kLoad written with plain SQLite.
void insertTripExpense(const Env& env) {
    // Code and owner come from the same vehicle row, so the record is consistent with the demo
    // data.
    const auto vehicle = env.activeVehicle();
    // Only the expense row is written: SEQUENCIAL_ROMANEIO holds kLoad, but no load is inserted
    // here. The starting values (KM_FINAL 5, one delivery, final date 15 March) differ from those
    // Toll_AtualizaLancamento sets, so its changes can be told apart.
    env.rawExec("INSERT INTO KORVA_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE, "
                "CODIGO_EQUIPAMENTO, CODIGO_PROPRIETARIO, DATA_VIAGEM, DATA_FINAL_VIAGEM, "
                "QUANTIDADE_ENTREGA, KM_INICIAL, KM_FINAL, SEQUENCIAL_ROMANEIO, "
                "ID_CATEGORIA_VIAGEM) VALUES (?, ?, ?, '2024-03-15 00:00:00', '2024-03-15 "
                "00:00:00', 1, 0, 5, ?, NULL)",
                {kControl, vehicle.code, vehicle.owner, Env::kLoad});
}

// Sets every bind of kExpenseItemBlock. Only the amount varies between calls, so a second call
// with another value addresses the same item and takes the UPDATE branch.
void bindExpenseItem(StatementContext& c, double value) {
    c.query.setFloat("SEQUENCIAL_CONTROLE", static_cast<double>(kControl));
    // expenseType returns the same type on each call while its tables are unchanged; the upsert
    // check needs that to reach its row again.
    c.query.setFloat("SEQUENCIAL_TIPO_DESPESA", static_cast<double>(c.env.expenseType()));
    c.query.setDateTime("DATA_OCORRENCIA", dateOf(2024, 3, 15));
    c.query.setFloat("VALOR_DESPESA", value);
    c.query.setText("ORIGEM", "A");
    c.query.setFloat("CODIGO_FORNECEDOR", 1);
    c.query.setText("SITUACAO_APROVACAO", "A");
    c.query.setFloat("ID_GRUPO_DESPESA", 1);
}

// Lists the loads reached from a return through its linked orders. Joining by order repeats a load
// once per order, and the GROUP BY folds that back to one row per load. The (+) joins keep a load
// that has no vehicle, and they continue to owner and model because those hang on the vehicle. The
// subquery counts the lot rows of all orders in the load, so 0 means none exists yet.
const std::string kLoadsOfReturn =
    "select p.sequencial_romaneio, ro.data_saida, ro.hora_saida, e.numero_placa, m.descricao "
    "modelo, pr.descricao proprietario, ro.id_integracao_ravex, nvl(ro.cross_docking,0) "
    "cross_docking, (select count(1) from korva_ven.item_pedido_lote ipl, korva_Ven.Item_Pedido "
    "ip, korva_ven.pedido ped where ipl.sequencial_item_pedido = ip.sequencial_item_pedido and "
    "ip.sequencial_pedido = ped.sequencial_pedido and ped.sequencial_romaneio = "
    "ro.sequencial_romaneio) Carregamento_Iniciado from korva_ven.retorno_roteirizador_pedido r, "
    "korva_ven.pedido p, korva_ven.romaneio ro, korva_fro.equipamento e, korva_fro.proprietario "
    "pr, korva_fro.modelo m where r.id_retorno_roteirizador = :id_retorno_roteirizador and "
    "r.sequencial_pedido = p.sequencial_pedido and p.sequencial_romaneio = ro.sequencial_romaneio "
    "and ro.codigo_veiculo = e.codigo_equipamento (+) and e.codigo_proprietario = "
    "pr.codigo_proprietario (+) and e.codigo_modelo = m.codigo_modelo (+) GROUP BY "
    "p.sequencial_romaneio, ro.data_saida, ro.hora_saida, e.numero_placa, m.descricao, "
    "pr.descricao, ro.id_integracao_ravex, ro.cross_docking, ro.sequencial_romaneio ORDER BY "
    "p.sequencial_romaneio";

// Results follow the sequence of the orders passed in, not the loading position, so an expectation
// lists the new position of each order in turn. A NULL position and an unknown order both read as
// "NULL".
std::vector<std::string> loadingOrders(const Env& env, const std::vector<std::int64_t>& orders) {
    std::vector<std::string> result;
    for (auto order : orders)
        result.push_back(env.rawValue("SELECT ORDEM_CARREGAMENTO FROM KORVA_VEN.PEDIDO WHERE "
                                      "SEQUENCIAL_PEDIDO = ?",
                                      {order})
                             .value_or("NULL"));
    return result;
}

// A load whose flag was never set gives "NULL" if the column has no default, which an expectation
// of "0" or "1" does not accept.
std::string crossDockingOfLoad(const Env& env) {
    return env
        .rawValue("SELECT CROSS_DOCKING FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = ?",
                  {Env::kLoad})
        .value_or("NULL");
}

} // namespace

// Gives other source files the same block text that the upsert row runs. The string is built
// during start-up, so do not call this from another file's static initialiser, which may run
// earlier.
const std::string& tollExpenseItemBlock() {
    return kExpenseItemBlock;
}

// Each row holds a name, the SQL, whether it is opened or executed, a step that prepares data and
// binds parameters, and a step that checks the outcome. The lambdas capture nothing, so whatever
// the check needs from the preparation travels in the StatementContext, such as c.orders or
// c.text.
std::vector<StatementCase> tollAndDetailsStatements() {
    std::vector<StatementCase> rows;

    rows.push_back({"Toll_CategoriaViagem",
                    "SELECT p.id_categoria_viagem FROM korva_ven.parametros p WHERE "
                    "p.codigo_empresa = :codigo_empresa",
                    Run::Open,
                    [](StatementContext& c) {
                        // company() picks from PARAMETROS itself, so a row is sure to exist. The
                        // check then expects exactly one settings row for that company.
                        c.query.setFloat("codigo_empresa", static_cast<double>(c.env.company(3)));
                    },
                    [](StatementContext& c) {
                        // Only the presence of the column is checked, not its value, which depends
                        // on the demo data.
                        expectRecordCount(c.query, 1);
                        expectColumn(c.query, "ID_CATEGORIA_VIAGEM");
                    }});
    rows.push_back({"Toll_TipoDespesa",
                    "SELECT TD.SEQUENCIAL_TIPO_DESPESA, TD.ID_GRUPO_DESPESA, "
                    "TD.NECESSITA_APROVACAO FROM KORVA_FRO.TIPO_DESPESA TD WHERE "
                    "TD.SEQUENCIAL_TIPO_DESPESA = :SEQUENCIAL_TIPO_DESPESA",
                    Run::Open,
                    [](StatementContext& c) {
                        // expenseType returns a key that exists in TIPO_DESPESA, whichever of its
                        // two look-ups supplied it, so the query must find a record.
                        c.number = c.env.expenseType();
                        c.query.setFloat("SEQUENCIAL_TIPO_DESPESA", static_cast<double>(c.number));
                    },
                    [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectColumn(c.query, "ID_GRUPO_DESPESA");
                        expectColumn(c.query, "NECESSITA_APROVACAO");
                    }});
    rows.push_back({"Toll_VerificaLancamento",
                    "SELECT * FROM KORVA_FRO.LANCAMENTO_DESPESA WHERE SEQUENCIAL_ROMANEIO = "
                    ":SEQUENCIAL_ROMANEIO",
                    Run::Open,
                    [](StatementContext& c) {
                        // The demo data is not expected to hold an expense for load kLoad, so the
                        // row written here is the single record the check counts.
                        insertTripExpense(c.env);
                        c.query.setFloat("SEQUENCIAL_ROMANEIO", static_cast<double>(Env::kLoad));
                    },
                    [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        // The control number shows that the record found is the inserted one.
                        expectNumber(c.query, "SEQUENCIAL_CONTROLE", static_cast<double>(kControl));
                    }});
    rows.push_back(
        {"Toll_AtualizaLancamento",
         "UPDATE KORVA_FRO.LANCAMENTO_DESPESA SET CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO, "
         "KM_INICIAL = :KM_INICIAL, KM_FINAL = :KM_FINAL, DATA_FINAL_VIAGEM = :DATA_FINAL_VIAGEM, "
         "QUANTIDADE_ENTREGA = :QUANTIDADE_ENTREGA WHERE SEQUENCIAL_ROMANEIO = "
         ":SEQUENCIAL_ROMANEIO",
         Run::Exec,
         [](StatementContext& c) {
             // The UPDATE needs an existing row for kLoad; without this insert it would run
             // without error and affect nothing.
             insertTripExpense(c.env);
             c.query.setFloat("CODIGO_EQUIPAMENTO",
                              static_cast<double>(c.env.activeVehicle().code));
             c.query.setFloat("KM_INICIAL", 0);
             // Each of the three values read back later differs from the inserted one: 5 becomes
             // 123.4, the date moves from the 15th to the 16th, and 1 delivery becomes 3.
             c.query.setFloat("KM_FINAL", 123.4);
             c.query.setDateTime("DATA_FINAL_VIAGEM", dateOf(2024, 3, 16));
             c.query.setFloat("QUANTIDADE_ENTREGA", 3);
             c.query.setFloat("SEQUENCIAL_ROMANEIO", static_cast<double>(Env::kLoad));
         },
         [](StatementContext& c) {
             EXPECT_EQ(c.query.rowsAffected(), 1);
             auto rows = c.env.rawRows("SELECT KM_FINAL, DATA_FINAL_VIAGEM, QUANTIDADE_ENTREGA "
                                       "FROM KORVA_FRO.LANCAMENTO_DESPESA WHERE "
                                       "SEQUENCIAL_CONTROLE = ?",
                                       {kControl});
             // ASSERT rather than EXPECT, because the lines below index rows[0] and must not run
             // on an empty result.
             ASSERT_EQ(rows.size(), 1u);
             EXPECT_EQ(rows[0][0], "123.4");
             EXPECT_EQ(rows[0][1], "2024-03-16 00:00:00");
             // Raw reads return text, so the comparison is on the stored form: the 3 bound with
             // setFloat has to come back as "3", not "3.0".
             EXPECT_EQ(rows[0][2], "3");
         }});
    rows.push_back(
        {"Toll_InsereLancamento",
         "INSERT INTO KORVA_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE, CODIGO_EQUIPAMENTO, "
         "CODIGO_PROPRIETARIO, DATA_VIAGEM, DATA_FINAL_VIAGEM, QUANTIDADE_ENTREGA, KM_INICIAL, "
         "KM_FINAL, SEQUENCIAL_ROMANEIO, ID_CATEGORIA_VIAGEM) VALUES "
         "(KORVA_FRO.SQ_LANCAMENTO_DESPESA.NEXTVAL, :CODIGO_EQUIPAMENTO, :CODIGO_PROPRIETARIO, "
         ":DATA_VIAGEM, :DATA_FINAL_VIAGEM, :QUANTIDADE_ENTREGA, :KM_INICIAL, :KM_FINAL, "
         ":SEQUENCIAL_ROMANEIO, :ID_CATEGORIA_VIAGEM)",
         Run::Exec,
         [](StatementContext& c) {
             // No trip expense is inserted beforehand, so any row found for kLoad afterwards was
             // made by the tested statement.
             const auto vehicle = c.env.activeVehicle();
             c.query.setFloat("CODIGO_EQUIPAMENTO", static_cast<double>(vehicle.code));
             c.query.setFloat("CODIGO_PROPRIETARIO", static_cast<double>(vehicle.owner));
             c.query.setDateTime("DATA_VIAGEM", dateOf(2024, 3, 15));
             c.query.setDateTime("DATA_FINAL_VIAGEM", dateOf(2024, 3, 15));
             c.query.setFloat("QUANTIDADE_ENTREGA", 2);
             c.query.setFloat("KM_INICIAL", 0);
             c.query.setFloat("KM_FINAL", 87.5);
             c.query.setFloat("SEQUENCIAL_ROMANEIO", static_cast<double>(Env::kLoad));
             c.query.setFloat("ID_CATEGORIA_VIAGEM", 1);
         },
         [](StatementContext& c) {
             // Looks the row up by load, because its control number comes from the sequence and is
             // not known to the test.
             auto rows = c.env.rawRows("SELECT SEQUENCIAL_CONTROLE, DATA_VIAGEM, KM_FINAL FROM "
                                       "KORVA_FRO.LANCAMENTO_DESPESA WHERE SEQUENCIAL_ROMANEIO = ?",
                                       {Env::kLoad});
             ASSERT_EQ(rows.size(), 1u);
             // Only checks that a key was assigned; its number depends on where the sequence
             // stands.
             EXPECT_TRUE(rows[0][0].has_value()) << "key drawn from the sequence";
             EXPECT_EQ(rows[0][1], "2024-03-15 00:00:00");
             EXPECT_EQ(rows[0][2], "87.5");
         }});
    rows.push_back({"Toll_FornecedorDaEmpresa",
                    "SELECT f.codigo_fornecedor FROM korva_fis.empresa emp, korva_ven.entidade "
                    "et, korva_mat.fornecedor f WHERE f.id_entidade = et.id_entidade AND "
                    "et.cpf_cnpj = emp.cgc AND emp.codigo_empresa = :codigo_empresa",
                    Run::Open,
                    [](StatementContext& c) {
                        // The supplier is reached through the tax number: the company's cgc must
                        // equal the cpf_cnpj of an entity, and that entity must have a supplier.
                        // The demo data has to contain this chain for the chosen company.
                        c.query.setFloat("codigo_empresa", static_cast<double>(c.env.company(3)));
                    },
                    [](StatementContext& c) {
                        // The number of suppliers sharing that entity is left open, so one or more
                        // rows are accepted.
                        expectSomeRows(c.query);
                        expectColumn(c.query, "CODIGO_FORNECEDOR");
                    }});
    rows.push_back({"Toll_ItemLancamentoUpsert", kExpenseItemBlock, Run::Exec,
                    [](StatementContext& c) {
                        // Supplies the trip expense whose control number the item refers to.
                        insertTripExpense(c.env);
                        // Pins the session clock so that the DATA_CRIACAO written from SYSDATE can
                        // be compared to the second. It stays fixed for the second run as well.
                        c.env.session().fixClock("2024-03-15 11:00:00");
                        bindExpenseItem(c, 12.5);
                    },
                    [](StatementContext& c) {
                        // The first run inserted the item; a second run updates it.
                        bindExpenseItem(c, 15.25);
                        // Stops the check if the repeated run fails, since the values read below
                        // would then still be those of the first run.
                        ASSERT_TRUE(executes(c.query));
                        auto rows = c.env.rawRows(
                            "SELECT VALOR_DESPESA, ORIGEM, USUARIO_CRIACAO, DATA_CRIACAO, "
                            "SEQUENCIAL_ITEM_LANCAMENTO FROM KORVA_FRO.ITEM_LANCAMENTO_DESPESA "
                            "WHERE SEQUENCIAL_CONTROLE = ?",
                            {kControl});
                        // The query filters on the control number alone, so an item inserted by
                        // the second run would appear as a second row here.
                        ASSERT_EQ(rows.size(), 1u) << "updated, not inserted twice";
                        // 15.25 in place of the first run's 12.5 shows that the UPDATE branch
                        // wrote the amount.
                        EXPECT_EQ(rows[0][0], "15.25");
                        EXPECT_EQ(rows[0][1], "A");
                        // USER in the block has to resolve to the session's user.
                        EXPECT_EQ(rows[0][2], c.env.session().user);
                        EXPECT_EQ(rows[0][3], "2024-03-15 11:00:00");
                        // The key was drawn in the first run's INSERT, and the UPDATE leaves it
                        // alone.
                        EXPECT_TRUE(rows[0][4].has_value());
                    }});

    // Routed loads details.
    rows.push_back(
        {"Detalhes_qryRomaneios", kLoadsOfReturn, Run::Open,
         [](StatementContext& c) {
             // Two orders go into one load, so the join produces two rows and the single record
             // expected below depends on the GROUP BY.
             c.company = c.env.company(3);
             c.orders = c.env.freeOrders(c.company, 2);
             c.env.insertRoutedReturn(c.company, c.orders, {1, 2}, {2, 1});
             // insertRoutedReturn picks its vehicle with the same look-up, so calling it again
             // gives the plate that was stored on the load.
             c.text = c.env.activeVehicle().plate;
             c.query.setFloat("id_retorno_roteirizador", static_cast<double>(Env::kReturn));
         },
         [](StatementContext& c) {
             expectRecordCount(c.query, 1);
             // Checks that each column is reachable by its name or alias, whatever its value.
             for (const char* name :
                  {"SEQUENCIAL_ROMANEIO", "DATA_SAIDA", "HORA_SAIDA", "NUMERO_PLACA", "MODELO",
                   "PROPRIETARIO", "ID_INTEGRACAO_RAVEX", "CROSS_DOCKING", "CARREGAMENTO_INICIADO"})
                 expectColumn(c.query, name);
             expectNumber(c.query, "SEQUENCIAL_ROMANEIO", static_cast<double>(Env::kLoad));
             expectText(c.query, "NUMERO_PLACA", c.text);
             // insertLoad does not set CROSS_DOCKING, so this relies on nvl turning a NULL into 0
             // where the column has no default.
             expectNumber(c.query, "CROSS_DOCKING", 0);
             // Holds as long as the two lowest-numbered free orders have no lot rows in the demo
             // data.
             expectNumber(c.query, "CARREGAMENTO_INICIADO", 0);
         }});
    rows.push_back({"Detalhes_qryRomaneiosLoadWithoutVehicle", kLoadsOfReturn, Run::Open,
                    [](StatementContext& c) {
                        c.company = c.env.company(3);
                        c.orders = c.env.freeOrders(c.company, 1);
                        c.env.insertRoutedReturn(c.company, c.orders, {1}, {1});
                        // insertRoutedReturn assigns the active vehicle to the load every time, so
                        // the vehicle is taken away afterwards to reach the outer-join case.
                        c.env.rawExec("UPDATE KORVA_VEN.ROMANEIO SET CODIGO_VEICULO = NULL WHERE "
                                      "SEQUENCIAL_ROMANEIO = ?",
                                      {Env::kLoad});
                        c.query.setFloat("id_retorno_roteirizador",
                                         static_cast<double>(Env::kReturn));
                    },
                    [](StatementContext& c) {
                        // The load must still be listed. If the join to the vehicle, or the one to
                        // its owner or model, lost its (+), this count would drop to 0.
                        expectRecordCount(c.query, 1);
                        expectNull(c.query, "NUMERO_PLACA");
                        expectNull(c.query, "PROPRIETARIO");
                    }});
    rows.push_back(
        {"Detalhes_qryPedidos",
         "SELECT p.sequencial_pedido, p.data_emissao, c.razao_social, p.valor, "
         "p.ordem_carregamento, p.sequencial_romaneio, p.id_integracao_ravex FROM "
         "korva_ven.retorno_roteirizador_pedido r, korva_ven.pedido p, "
         "korva_fin.cliente c WHERE r.id_retorno_roteirizador = "
         ":id_retorno_roteirizador AND r.sequencial_pedido = p.sequencial_pedido AND "
         "p.codigo_cliente = c.codigo_cliente ORDER BY p.sequencial_romaneio, "
         "p.ordem_carregamento, p.SEQUENCIAL_PEDIDO",
         Run::Open,
         [](StatementContext& c) {
             // freeOrders returns ascending numbers and the loading positions are given as {2, 1},
             // so the first order is loaded second. Sorting by order number alone would therefore
             // give the opposite sequence to the one checked.
             c.company = c.env.company(3);
             c.orders = c.env.freeOrders(c.company, 2);
             c.env.insertRoutedReturn(c.company, c.orders, {2, 1}, {1, 2});
             c.query.setFloat("id_retorno_roteirizador", static_cast<double>(Env::kReturn));
         },
         [](StatementContext& c) {
             // The join to the customer is an inner one, so both orders need a customer that
             // exists in KORVA_FIN.CLIENTE to be counted.
             expectRecordCount(c.query, 2);
             // The query is on its first record, which must be the second order because it has
             // position 1.
             expectNumber(c.query, "SEQUENCIAL_PEDIDO", static_cast<double>(c.orders[1]));
             expectNumber(c.query, "ORDEM_CARREGAMENTO", 1);
             EXPECT_FALSE(c.query.fieldByName("RAZAO_SOCIAL").isNull());
         }});
    // Sets the flag on the load, then copies each order's delivery position over its loading
    // position. The load number occurs twice in the block but is bound once by name.
    rows.push_back(
        {"Detalhes_MarcarCrossDocking",
         "begin update korva_Ven.romaneio rom set rom.cross_docking = 1 where "
         "rom.sequencial_romaneio = :sequencial_romaneio; update korva_Ven.pedido ped "
         "set ped.ordem_carregamento = ped.ordem_entrega where ped.sequencial_romaneio "
         "= :sequencial_romaneio; commit; end;",
         Run::Exec,
         [](StatementContext& c) {
             c.company = c.env.company(3);
             c.orders = c.env.freeOrders(c.company, 3);
             // Loading positions {3, 2, 1} are the reverse of delivery positions {1, 2, 3}, so the
             // first and last orders change visibly and the result 1, 2, 3 can only come from the
             // copy.
             c.env.insertRoutedReturn(c.company, c.orders, {3, 2, 1}, {1, 2, 3});
             c.query.setFloat("sequencial_romaneio", static_cast<double>(Env::kLoad));
         },
         [](StatementContext& c) {
             // The block ends with its own commit; these reads use the same connection.
             EXPECT_EQ(loadingOrders(c.env, c.orders), (std::vector<std::string>{"1", "2", "3"}));
             EXPECT_EQ(crossDockingOfLoad(c.env), "1");
         }});
    // Renumbers the orders of a load from 1, highest loading position first, then clears the flag.
    // ROWNUM sits outside the sorted subquery because Oracle numbers rows before ORDER BY applies;
    // in one query level the numbers would not follow the sort. Each order is first set to its new
    // position plus 10000 and then reduced by 10000, so the order at position 9 goes to 10001 and
    // ends at 1. The loop's query is fixed when it opens, so these updates do not disturb the
    // numbering.
    rows.push_back(
        {"Detalhes_DesmarcarCrossDocking",
         "begin for reg in (select x.sequencial_pedido, rownum ordem from (select "
         "ped.sequencial_pedido from korva_Ven.pedido ped where ped.sequencial_romaneio = "
         ":sequencial_romaneio order by ped.ordem_carregamento desc) x) loop update "
         "korva_Ven.pedido ped set ped.ordem_carregamento = reg.ordem + 10000 where "
         "ped.sequencial_pedido = reg.sequencial_pedido; update korva_Ven.pedido ped set "
         "ped.ordem_carregamento = ped.ordem_carregamento - 10000 where ped.sequencial_pedido = "
         "reg.sequencial_pedido; end loop; update korva_Ven.romaneio rom set rom.cross_docking = 0 "
         "where rom.sequencial_romaneio = :sequencial_romaneio; commit; end;",
         Run::Exec,
         [](StatementContext& c) {
             c.company = c.env.company(3);
             c.orders = c.env.freeOrders(c.company, 3);
             // The positions have gaps and are unsorted, so the test covers both the descending
             // sort and the closing of gaps: 9 becomes 1, 7 becomes 2 and 5 becomes 3. In the
             // sequence of c.orders that reads 3, 1, 2.
             c.env.insertRoutedReturn(c.company, c.orders, {5, 9, 7}, {1, 2, 3});
             // The inserted load does not have the flag set, so it is raised first; the 0 checked
             // at the end then proves that the block cleared it.
             c.env.rawExec("UPDATE KORVA_VEN.ROMANEIO SET CROSS_DOCKING = 1 WHERE "
                           "SEQUENCIAL_ROMANEIO = ?",
                           {Env::kLoad});
             c.query.setFloat("sequencial_romaneio", static_cast<double>(Env::kLoad));
         },
         [](StatementContext& c) {
             // 9 is loaded first, then 7, then 5.
             EXPECT_EQ(loadingOrders(c.env, c.orders), (std::vector<std::string>{"3", "1", "2"}));
             EXPECT_EQ(crossDockingOfLoad(c.env), "0");
         }});
    return rows;
}

} // namespace korva::test
