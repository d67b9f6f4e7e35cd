// Statements that depend on each other, run in the order the library runs them: a file import
// that builds a load inside one transaction (committed, or rolled back), then lists and undoes it;
// the toll posting of a load; the token and log of the integration registry.
#include "FormatSettings.h"
#include "StatementCase.h"

namespace korva::test {
namespace {

using Env = StatementEnv;

// Draws the next number of a sequence, and each call uses one up. The sequence name is joined into
// the text because an identifier cannot be a bound parameter, so it must come from code, as it
// does in each call here.
std::int64_t nextValue(db::Database& database, const std::string& sequence) {
    db::Query query(database, "SELECT " + sequence + ".NEXTVAL SEQUENCIAL FROM DUAL");
    EXPECT_TRUE(opens(query));
    // EXPECT_TRUE above records a failure without leaving the function, so an empty result still
    // returns. The caller then goes on with 0 as its key.
    return query.eof() ? 0 : query.fieldByName("SEQUENCIAL").asInteger();
}

// Puts one number in the list that the key selects. The value is bound as the text floatToStr
// makes of it, not as a numeric parameter, so the database receives a string for NUMERO.
void insertClausulaIn(db::Database& database, int key, double value) {
    db::Query query(database,
                    "INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )");
    query.setInteger("CHAVE", key);
    query.setText("DADOS", floatToStr(value));
    EXPECT_TRUE(executes(query));
}

// Each test gets a fresh fixture, so the environment and the picked values are not shared between
// tests. importOneRoute fills the fields and leaves its transaction open. The test itself must
// then commit or roll back before it uses returnsStored and ordersInLoad to judge the outcome.
class FileImportFlow : public ::testing::Test {
protected:
    // The statements of one route of a PathFind import, up to (not including) commit/rollback.
    void importOneRoute() {
        // The import date is read from the server below, and the committed test later lists the
        // returns of 15/03/2024. Without the fixed clock that list would depend on the day the
        // test runs.
        env.session().fixClock("2024-03-15 10:00:00");
        company = env.company(3);
        // The checks in the loop expect these orders to belong to the company, to be in no load
        // and not to be cancelled. The committed test also counts on there being exactly two.
        orders = env.freeOrders(company, 2);
        vehicle = env.activeVehicle();
        auto& database = env.database();

        // Clears both lists before the transaction starts. A number left under key 2 would make
        // the later adjustment block run for a load this import did not create.
        db::Query clear(database, "DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave");
        for (int key : {1, 2}) {
            clear.setInteger("Chave", key);
            ASSERT_TRUE(executes(clear));
        }
        // Everything from here on belongs to the import's transaction, which is still open when
        // the method returns. A failing ASSERT also returns early with it open.
        database.startTransaction();

        // The time comes from the database, not from the test machine. The one value is reused for
        // the return, the load and the orders, so all their dates agree.
        db::Query now(database, "SELECT SYSDATE \"Data\" FROM DUAL");
        ASSERT_TRUE(opens(now));
        const DateTime serverTime = now.fieldByName("Data").asDateTime();

        // The key is drawn ahead of the insert because the row is posted with it, and because the
        // order rows of the return and the checks after the import need it too.
        returnId = nextValue(database, "KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR");
        // Asking for a null key is meant to find no stored return. The query is opened for its
        // columns, and append then adds the new row to the empty result.
        db::Query ret(database, "SELECT ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, DATA_IMPORTACAO, "
                                "NOME_ARQUIVO, SITUACAO FROM KORVA_VEN.RETORNO_ROTEIRIZADOR WHERE "
                                "ID_RETORNO_ROTEIRIZADOR IS NULL");
        ASSERT_TRUE(opens(ret));
        // The query only selects, so post has to be told which table to write and which column
        // identifies the row.
        ret.setUpdateTable("KORVA_VEN.RETORNO_ROTEIRIZADOR", {"ID_RETORNO_ROTEIRIZADOR"});
        ret.append();
        ret.setField("ID_RETORNO_ROTEIRIZADOR", static_cast<double>(returnId));
        ret.setField("CODIGO_EMPRESA", static_cast<double>(company));
        ret.setField("DATA_IMPORTACAO", serverTime);
        ret.setField("NOME_ARQUIVO", "rotas_pathfind.txt");
        // The list query in the committed test decodes F as Finalizado and P as Pendente, so this
        // return is stored as finished.
        ret.setField("SITUACAO", "F");
        ASSERT_NO_THROW(ret.post());

        load = nextValue(database, "KORVA_VEN.SQ_ROMANEIO");
        // Finds the vehicle by plate. Both sides are trimmed and have dashes turned into spaces,
        // so ABC-1234 matches ABC 1234 but not ABC1234. The outer joins keep equipment that has no
        // asset or model row, and inactive equipment is left out.
        db::Query lookup(database,
                         "SELECT E.CODIGO_EQUIPAMENTO FROM KORVA_FRO.EQUIPAMENTO E, KORVA_FIS.BEM "
                         "B, KORVA_FRO.MODELO M WHERE E.ID_BEM = B.ID_BEM (+) AND E.CODIGO_MODELO "
                         "= M.CODIGO_MODELO (+) AND REPLACE(TRIM(E.NUMERO_PLACA),'-', ' ') = "
                         "REPLACE(TRIM(:placa),'-', ' ') AND E.ATIVO_INATIVO = 'A'");
        lookup.setText("placa", vehicle.plate);
        ASSERT_TRUE(opens(lookup));
        ASSERT_FALSE(lookup.eof());
        // The plate has to lead back to the vehicle picked at the start, since the load below is
        // stored with vehicle.code and not with the code found here.
        EXPECT_EQ(lookup.fieldByName("CODIGO_EQUIPAMENTO").asInteger(), vehicle.code);

        // USER is a reserved word in Oracle, so as a column alias it needs the quotes. The name is
        // stored both on the load and on each order put into it.
        db::Query user(database, "select user \"USER\" from dual");
        ASSERT_TRUE(opens(user));
        const std::string dbUser = user.fieldByName("USER").asString();

        // Same pattern as for the return: a null key gives an empty result whose columns take the
        // new load.
        db::Query romaneio(
            database,
            "SELECT SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, EXPORTACAO, TIPO_TRANSPORTE, EXPEDIDO, "
            "LIBERADO, VALOR_FRETE, LOCAL_EXPEDICAO, POSSUI_ROMANEIO_TRANSBORDO, "
            "CODIGO_MODALIDADE_FRETE, FRETE, DATA, DATA_SAIDA, KM_FINAL, KM_INICIAL, VALE, SOBRA, "
            "EM_EXPEDICAO, IMPRESSO_FATURAMENTO, IMPRESSO_ESTOQUE, NAO_POSSUI_BO, "
            "NAO_POSSUI_CHEQUE, PAGAR_DESCARGA, PAGAR_ENTREGA, DESPESA_ADICIONAL_FRETE, "
            "EXPEDICAO_PALM, USUARIO_VISTO, CODIGO_VEICULO, VALOR_PEDAGIO FROM KORVA_VEN.ROMANEIO "
            "WHERE SEQUENCIAL_ROMANEIO IS NULL");
        ASSERT_TRUE(opens(romaneio));
        romaneio.setUpdateTable("KORVA_VEN.ROMANEIO", {"SEQUENCIAL_ROMANEIO"});
        romaneio.append();
        romaneio.setField("SEQUENCIAL_ROMANEIO", static_cast<double>(load));
        romaneio.setField("CODIGO_EMPRESA", static_cast<double>(company));
        // The two loops write explicit zeros, so these columns do not stay null in the new row.
        for (const char* zero :
             {"EXPORTACAO", "EXPEDIDO", "VALOR_FRETE", "POSSUI_ROMANEIO_TRANSBORDO", "KM_INICIAL"})
            romaneio.setField(zero, 0);
        for (const char* zero :
             {"VALE", "SOBRA", "EM_EXPEDICAO", "IMPRESSO_FATURAMENTO", "IMPRESSO_ESTOQUE",
              "NAO_POSSUI_BO", "NAO_POSSUI_CHEQUE", "PAGAR_DESCARGA", "PAGAR_ENTREGA",
              "DESPESA_ADICIONAL_FRETE", "EXPEDICAO_PALM"})
            romaneio.setField(zero, 0);
        romaneio.setField("TIPO_TRANSPORTE", "PR");
        romaneio.setField("LIBERADO", 1);
        romaneio.setField("LOCAL_EXPEDICAO", "L");
        romaneio.setField("CODIGO_MODALIDADE_FRETE", "0");
        romaneio.setField("FRETE", "E");
        romaneio.setField("DATA", serverTime);
        romaneio.setField("DATA_SAIDA", serverTime);
        romaneio.setField("KM_FINAL", 42.7);
        romaneio.setField("USUARIO_VISTO", dbUser);
        romaneio.setField("CODIGO_VEICULO", static_cast<double>(vehicle.code));
        romaneio.setField("VALOR_PEDAGIO", 12.5);
        ASSERT_NO_THROW(romaneio.post());
        // Lists the new load under key 2, where the adjustment block of the committed test looks
        // for the loads to renumber. It is written inside the transaction, so it shares the fate
        // of the load.
        insertClausulaIn(database, 2, static_cast<double>(load));

        // Only the number of rows matters to the callers, so the query selects a constant. The
        // text is also the base of the cancelled check, which appends one more condition.
        const std::string companyCheck = "SELECT 1 FROM KORVA_VEN.PEDIDO P WHERE "
                                         "P.SEQUENCIAL_PEDIDO=:SEQUENCIAL_PEDIDO AND "
                                         "P.CODIGO_EMPRESA=:CODIGO_EMPRESA";
        db::Query ofCompany(database, companyCheck);
        // The join means an order counts as loaded only when the load it points to exists, not
        // merely when its load column is filled.
        db::Query inLoad(database,
                         "SELECT R.SEQUENCIAL_ROMANEIO FROM KORVA_VEN.ROMANEIO R, KORVA_VEN.PEDIDO "
                         "P WHERE R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO AND "
                         "P.SEQUENCIAL_PEDIDO=:SEQUENCIAL_PEDIDO AND "
                         "P.CODIGO_EMPRESA=:CODIGO_EMPRESA");
        db::Query cancelled(database, companyCheck + " AND P.SITUACAO IN ('C','R')");
        db::Query returnOrder(database, "SELECT ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
                                        "ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, "
                                        "ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO FROM "
                                        "KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE "
                                        "ID_RETORNO_ROTEIRIZADOR_PEDIDO IS NULL");
        // Opened once, before the loop. Each order then appends its own row to this same result.
        ASSERT_TRUE(opens(returnOrder));
        returnOrder.setUpdateTable("KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO",
                                   {"ID_RETORNO_ROTEIRIZADOR_PEDIDO"});
        // Unlike the return rows, the order already exists, so it is fetched by its key in each
        // pass and edited in place.
        db::Query order(database, "SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, "
                                  "USUARIO_INCLUSAO_ROMANEIO, DATA_INCLUSAO_ROMANEIO, "
                                  "ROTA_MONITORAMENTO_ID, ROTA_MONITORAMENTO_CODIGO, "
                                  "ROTA_MONITORAMENTO_POI, SEQUENCIAL_LOCAL_ENTREGA FROM "
                                  "KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO =:SEQUENCIAL_PEDIDO");

        // Positions count down: with two orders the first gets 2 and the second gets 1. The number
        // goes to the return's order row, not to the order itself, and the committed test checks
        // that orders[1] ends up first.
        int loadingOrder = static_cast<int>(orders.size());
        for (auto number : orders) {
            // The three queries take the same two parameters, so one loop binds and opens them.
            // The list holds pointers because a list of the queries themselves would need copies.
            for (auto* check : {&ofCompany, &inLoad, &cancelled}) {
                check->setFloat("SEQUENCIAL_PEDIDO", static_cast<double>(number));
                check->setFloat("CODIGO_EMPRESA", static_cast<double>(company));
                ASSERT_TRUE(opens(*check));
            }
            // These checks must come before the order is posted below. The transaction sees its
            // own changes, so if a number appeared twice in orders, the second pass would find it
            // in the new load and inLoad would count 1.
            EXPECT_EQ(ofCompany.recordCount(), 1);
            EXPECT_EQ(inLoad.recordCount(), 0);
            EXPECT_EQ(cancelled.recordCount(), 0);

            returnOrder.append();
            returnOrder.setField("ID_RETORNO_ROTEIRIZADOR_PEDIDO",
                                 static_cast<double>(nextValue(
                                     database, "KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO")));
            returnOrder.setField("ID_RETORNO_ROTEIRIZADOR", static_cast<double>(returnId));
            returnOrder.setField("CODIGO_EMPRESA", static_cast<double>(company));
            returnOrder.setField("PLACA", vehicle.plate);
            returnOrder.setField("ORDEM_CARREGAMENTO", loadingOrder);
            returnOrder.setField("SEQUENCIAL_PEDIDO", static_cast<double>(number));
            ASSERT_NO_THROW(returnOrder.post());

            // Binding a new number and opening again replaces the row of the previous pass. The
            // assertion on one row makes sure that edit has exactly the intended order to work on.
            order.setFloat("SEQUENCIAL_PEDIDO", static_cast<double>(number));
            ASSERT_TRUE(opens(order));
            ASSERT_EQ(order.recordCount(), 1);
            order.setUpdateTable("KORVA_VEN.PEDIDO", {"SEQUENCIAL_PEDIDO"});
            order.edit();
            // This link is what places the order in the load, and it is what ordersInLoad counts.
            order.setField("SEQUENCIAL_ROMANEIO", static_cast<double>(load));
            order.setField("USUARIO_INCLUSAO_ROMANEIO", dbUser);
            order.setField("DATA_INCLUSAO_ROMANEIO", serverTime);
            order.setField("ROTA_MONITORAMENTO_ID", "R1");
            order.setField("ROTA_MONITORAMENTO_CODIGO", "C1");
            order.setField("ROTA_MONITORAMENTO_POI", "P1");
            ASSERT_NO_THROW(order.post());
            --loadingOrder;
        }
    }

    // Counts through the environment's raw access with positional parameters, not through a
    // library query. It looks for the key drawn by importOneRoute, so it says nothing useful
    // before that has run.
    std::int64_t returnsStored() const {
        return env.rawCount("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR WHERE "
                            "ID_RETORNO_ROTEIRIZADOR = ?",
                            {returnId});
    }
    // Counts orders that point to the load, whether or not the load row exists. A result of 0
    // therefore does not prove that the load itself is gone.
    std::int64_t ordersInLoad() const {
        return env.rawCount("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = ?",
                            {load});
    }

    Env env;
    // These stay 0 until importOneRoute sets them. The sequence of orders matters, because the
    // loading position is derived from it.
    std::int64_t company = 0, returnId = 0, load = 0;
    std::vector<std::int64_t> orders;
    DemoVehicle vehicle;
};

// The steps build on each other: the commit makes the import permanent, the file and the numbering
// are added to it, the list reads it back, and the undo comes last because it removes what the
// earlier checks look at.
TEST_F(FileImportFlow, CommittedRunIsListedAdjustedAndUndone) {
    // A failing ASSERT inside the helper leaves only the helper. This wrapper stops the test as
    // well, so it does not go on with a half-built load.
    ASSERT_NO_FATAL_FAILURE(importOneRoute());
    auto& database = env.database();
    database.commit();

    // The import did not fill ARQUIVO. The file content is stored by this separate update, which
    // needs the return row to exist already.
    db::Query store(database, "UPDATE KORVA_VEN.RETORNO_ROTEIRIZADOR SET ARQUIVO = :ARQUIVO WHERE "
                              "ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR");
    store.setBlob("ARQUIVO", Blob{'H', 'E', 'A', 'D', 'E', 'R'});
    store.setFloat("ID_RETORNO_ROTEIRIZADOR", static_cast<double>(returnId));
    ASSERT_TRUE(executes(store));
    // The block takes no parameters. It learns which loads to renumber from the rows under key 2,
    // here the single load that importOneRoute listed.
    db::Query adjust(database, "begin for reg in(SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE "
                               "= 2) loop korva_ven.pkg_romaneio.ajusta_sequencia_pedidos("
                               "reg.numero); end loop; END;");
    ASSERT_TRUE(executes(adjust));

    EXPECT_EQ(returnsStored(), 1);
    EXPECT_EQ(ordersInLoad(), 2);
    // The planner's loading order (2, 1) is kept and numbered without gaps.
    EXPECT_EQ(env.rawValue("SELECT ORDEM_CARREGAMENTO FROM KORVA_VEN.PEDIDO WHERE "
                           "SEQUENCIAL_PEDIDO = ?",
                           {orders[1]}),
              "1");

    // Both the column and the limits are cut to whole days. The import is stamped 10:00 on 15/03,
    // so with both limits on that day it would fall after a midnight upper limit if the column
    // kept its time.
    db::Query list(database,
                   "select r.codigo_empresa, r.id_retorno_roteirizador, r.data_importacao, "
                   "DECODE(r.situacao, 'P', 'Pendente', 'F', 'Finalizado') situacaoDesc, "
                   "r.situacao, r.arquivo, r.nome_arquivo, r.inconsistencias from "
                   "korva_ven.retorno_roteirizador r where trunc(r.data_importacao) BETWEEN "
                   "trunc(:data_inicial) AND trunc(:data_final) AND r.codigo_empresa = "
                   ":codigo_empresa ORDER BY ID_RETORNO_ROTEIRIZADOR");
    list.setFloat("codigo_empresa", static_cast<double>(company));
    // The statement spells these parameters in lower case, so the binding relies on names being
    // matched without regard to case.
    list.setDateTime("DATA_INICIAL", dateOf(2024, 3, 15));
    list.setDateTime("DATA_FINAL", dateOf(2024, 3, 15));
    ASSERT_TRUE(opens(list));
    // The period may hold other returns of the company, so the row is found by its key instead of
    // taking the first one.
    ASSERT_TRUE(list.locate("ID_RETORNO_ROTEIRIZADOR", static_cast<double>(returnId)));
    // Compares the stored bytes with those written by the update above, so the content must
    // survive the round trip unchanged.
    EXPECT_EQ(list.fieldByName("ARQUIVO").value(), Variant(Blob{'H', 'E', 'A', 'D', 'E', 'R'}));
    EXPECT_EQ(list.fieldByName("NOME_ARQUIVO").asString(), "rotas_pathfind.txt");

    // The undo receives only the return's number, so the procedure has to find the orders by
    // itself. The two checks after it want the return gone and no order left pointing to the load.
    db::Query undo(database, "begin korva_ven.pkg_romaneio.desfazer_roteirizados("
                             "p_id_retorno_roteirizador => :p_id_retorno_roteirizador); end;");
    undo.setFloat("p_id_retorno_roteirizador", static_cast<double>(returnId));
    ASSERT_TRUE(executes(undo));
    EXPECT_EQ(returnsStored(), 0);
    EXPECT_EQ(ordersInLoad(), 0);
}

// Runs the same import but ends it with a rollback, then looks for each kind of trace separately:
// the return, the links of the orders and the load row.
TEST_F(FileImportFlow, RolledBackRunLeavesNothingButConsumesNumbers) {
    ASSERT_NO_FATAL_FAILURE(importOneRoute());
    env.database().rollback();
    EXPECT_FALSE(env.database().inTransaction());
    EXPECT_EQ(returnsStored(), 0);
    EXPECT_EQ(ordersInLoad(), 0);
    // The load row needs its own check, since ordersInLoad would also give 0 if the load had
    // stayed behind without orders.
    EXPECT_EQ(env.rawCount("SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = ?",
                           {load}),
              0);
    // Asks for a greater number, not for load + 1, so gaps are accepted. After load 100, both 101
    // and 120 would pass, while 100 again would fail.
    EXPECT_GT(nextValue(env.database(), "KORVA_VEN.SQ_ROMANEIO"), load)
        << "sequence numbers drawn inside the rolled-back run stay consumed";
}

// Posts the toll of one load twice. The first pass finds no record and inserts one, the second
// finds it and updates it, and the end result must be a single record with a single item holding
// the second amount.
TEST(TollPostingFlow, PostsOnceThenUpdatesTheSameRecordAndItem) {
    Env env;
    auto& database = env.database();
    env.session().fixClock("2024-03-15 10:00:00");
    const auto company = env.company(3);
    const auto vehicle = env.activeVehicle();
    const auto expenseType = env.expenseType();
    env.insertLoad(Env::kLoad, company, vehicle.code);

    // Opened twice in each pass: first to choose between insert and update, then to read the
    // number of the record that was written.
    db::Query check(database, "SELECT * FROM KORVA_FRO.LANCAMENTO_DESPESA WHERE "
                              "SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
    // The parameter is named 1 and is bound under that name. The vehicle code is passed as text,
    // which leaves the conversion to the database.
    db::Query owner(database, "SELECT CODIGO_PROPRIETARIO FROM KORVA_FRO.EQUIPAMENTO WHERE "
                              "CODIGO_EQUIPAMENTO = :1");
    // The control number is drawn inside the statement, so the test does not know it and has to
    // read the record back before it can post the item.
    db::Query insert(
        database,
        "INSERT INTO KORVA_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE, CODIGO_EQUIPAMENTO, "
        "CODIGO_PROPRIETARIO, DATA_VIAGEM, DATA_FINAL_VIAGEM, QUANTIDADE_ENTREGA, KM_INICIAL, "
        "KM_FINAL, SEQUENCIAL_ROMANEIO, ID_CATEGORIA_VIAGEM) VALUES "
        "(KORVA_FRO.SQ_LANCAMENTO_DESPESA.NEXTVAL, :CODIGO_EQUIPAMENTO, :CODIGO_PROPRIETARIO, "
        ":DATA_VIAGEM, :DATA_FINAL_VIAGEM, :QUANTIDADE_ENTREGA, :KM_INICIAL, :KM_FINAL, "
        ":SEQUENCIAL_ROMANEIO, :ID_CATEGORIA_VIAGEM)");
    // Owner, start date and trip category are not updated, so they keep the values of the first
    // posting. The row is found by its load, not by its control number.
    db::Query update(
        database,
        "UPDATE KORVA_FRO.LANCAMENTO_DESPESA SET CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO, "
        "KM_INICIAL = :KM_INICIAL, KM_FINAL = :KM_FINAL, DATA_FINAL_VIAGEM = :DATA_FINAL_VIAGEM, "
        "QUANTIDADE_ENTREGA = :QUANTIDADE_ENTREGA WHERE SEQUENCIAL_ROMANEIO = "
        ":SEQUENCIAL_ROMANEIO");
    db::Query item(database, tollExpenseItemBlock());

    for (double toll : {12.5, 20.0}) {
        SCOPED_TRACE("toll " + std::to_string(toll));
        check.setFloat("SEQUENCIAL_ROMANEIO", static_cast<double>(Env::kLoad));
        ASSERT_TRUE(opens(check));
        // The choice must be made while check still shows the state before posting. The parameters
        // common to both statements are then bound through this reference.
        auto& statement = check.eof() ? insert : update;
        // Binds what only the insert has. The owner is looked up here because the update has no
        // parameter for it.
        if (check.eof()) {
            owner.setText("1", std::to_string(vehicle.code));
            ASSERT_TRUE(opens(owner));
            ASSERT_FALSE(owner.eof());
            insert.setFloat("CODIGO_PROPRIETARIO",
                            owner.fieldByName("CODIGO_PROPRIETARIO").asFloat());
            insert.setDateTime("DATA_VIAGEM", dateOf(2024, 3, 15));
            insert.setFloat("ID_CATEGORIA_VIAGEM", 1);
        }
        statement.setFloat("CODIGO_EQUIPAMENTO", static_cast<double>(vehicle.code));
        statement.setFloat("KM_INICIAL", 0);
        statement.setFloat("KM_FINAL", 42.7);
        statement.setDateTime("DATA_FINAL_VIAGEM", dateOf(2024, 3, 15));
        statement.setFloat("QUANTIDADE_ENTREGA", 2);
        statement.setFloat("SEQUENCIAL_ROMANEIO", static_cast<double>(Env::kLoad));
        ASSERT_TRUE(executes(statement));
        // Opening again shows the row just written. One record is expected after either pass, so a
        // second insert for the same load would be caught here.
        ASSERT_TRUE(opens(check));
        ASSERT_EQ(check.recordCount(), 1);

        // Both passes bind the same record, expense type, date and supplier, and differ only in
        // the amount. The second run of the block therefore meets the item left by the first.
        item.setFloat("SEQUENCIAL_CONTROLE", check.fieldByName("SEQUENCIAL_CONTROLE").asFloat());
        item.setFloat("SEQUENCIAL_TIPO_DESPESA", static_cast<double>(expenseType));
        item.setDateTime("DATA_OCORRENCIA", dateOf(2024, 3, 15));
        item.setFloat("VALOR_DESPESA", toll);
        item.setText("ORIGEM", "A");
        item.setFloat("CODIGO_FORNECEDOR", 1);
        item.setText("SITUACAO_APROVACAO", "P");
        item.setFloat("ID_GRUPO_DESPESA", 1);
        ASSERT_TRUE(executes(item));
    }
    EXPECT_EQ(env.rawCount("SELECT COUNT(*) FROM KORVA_FRO.LANCAMENTO_DESPESA WHERE "
                           "SEQUENCIAL_ROMANEIO = ?",
                           {Env::kLoad}),
              1);
    // The item carries no load number in this query's conditions, so it is reached through the
    // control number of its record.
    auto items = env.rawRows("SELECT I.VALOR_DESPESA, I.SITUACAO_APROVACAO FROM "
                             "KORVA_FRO.ITEM_LANCAMENTO_DESPESA I, KORVA_FRO.LANCAMENTO_DESPESA L "
                             "WHERE I.SEQUENCIAL_CONTROLE = L.SEQUENCIAL_CONTROLE AND "
                             "L.SEQUENCIAL_ROMANEIO = ?",
                             {Env::kLoad});
    ASSERT_EQ(items.size(), 1u);
    // Raw rows are compared as text, so the 20.0 bound above reads back as 20. The second toll
    // must replace the first, as adding them would give 32.5.
    EXPECT_EQ(items[0][0], "20");
    EXPECT_EQ(items[0][1], "P");
}

// Stores a token, logs two calls and moves the resource's pointer, then checks that one query
// shows the new token together with an expiry counted from the new pointer.
TEST(IntegrationRegistryFlow, NewTokenAndLoggedCallRestartTheValidity) {
    Env env;
    auto& database = env.database();
    // The result carries two keys. The token is stored on the API row, while the log entries and
    // the pointer belong to the resource row.
    const auto resource = env.apiResource("Authenticate");
    // The pointer is kept as text, so it is parsed with a fixed day-first format, moved on by 120
    // minutes and turned back into text. The resource name is compared in upper case on both
    // sides.
    const std::string validity =
        "select api.nome integracao, recurso_api.nome_recurso, trim(api.token) token, "
        "recurso_api.ponteiro_integracao ponteiro, "
        "to_char(to_date(recurso_api.ponteiro_integracao, 'dd/mm/yyyy hh24:mi:ss') + (interval "
        "'120' minute), 'dd/mm/yyyy hh24:mi:ss') validade_token, recurso_api.frequencia from "
        "korva_mat.integracao_recurso recurso_api, korva_mat.integracao_api api where "
        "recurso_api.id_integracao_api = api.id_integracao_api and "
        "upper(recurso_api.nome_recurso) = upper(:nome_recurso) and api.id_integracao_api = "
        ":id_integracao_api";
    // Bound here but opened only at the end, after the updates, so that it reads the new token and
    // pointer.
    db::Query token(database, validity);
    token.setText("nome_recurso", "Authenticate");
    token.setInteger("id_integracao_api", resource.api);

    db::Query store(database, "update korva_mat.integracao_api set token = :token where "
                              "id_integracao_api = :id_integracao_api");
    store.setText("token", "token-novo");
    store.setInteger("id_integracao_api", resource.api);
    ASSERT_TRUE(executes(store));
    db::Query log(database,
                  "insert into korva_mat.integracao_log (id_integracao_log, id_integracao_recurso, "
                  "timestamp_log, identificador, chave, situacao, json_envio, json_retorno, "
                  "mensagem_retorno, resolve_integracao) values "
                  "(korva_mat.sq_integracao_log.nextval, :id_integracao_recurso, :timestamp_log, "
                  ":identificador, :chave, :situacao, :json_envio, :json_retorno, "
                  ":mensagem_retorno, :resolve_integracao)");
    // The two entries differ only in their key. Each run of the insert draws its own id from the
    // sequence.
    for (const char* key : {"1", "2"}) {
        log.setInteger("id_integracao_recurso", resource.resource);
        log.setText("timestamp_log", "15/03/2024 23:30:00");
        log.setText("identificador", "Atualização Token INCLUSÃO");
        log.setText("chave", key);
        log.setText("situacao", "Integração Concluida");
        log.setText("json_envio", R"({"password":"*****"})");
        log.setText("json_retorno", R"({"access_token":"*****"})");
        log.setText("mensagem_retorno", R"({"access_token":"*****"})");
        log.setInteger("resolve_integracao", 0);
        ASSERT_TRUE(executes(log));
    }
    // Counting distinct ids shows that the repeated insert stored two separate entries and did not
    // reuse a number.
    EXPECT_EQ(env.rawCount("SELECT COUNT(DISTINCT ID_INTEGRACAO_LOG) FROM KORVA_MAT.INTEGRACAO_LOG "
                           "WHERE ID_INTEGRACAO_RECURSO = ? AND CHAVE IN ('1', '2')",
                           {resource.resource}),
              2);
    db::Query pointer(database, "update korva_mat.integracao_recurso set ponteiro_integracao = "
                                ":ponteiro_integracao where id_integracao_recurso = "
                                ":id_integracao_recurso");
    // The text has to follow the format that the validity query parses, dd/mm/yyyy hh24:mi:ss, or
    // the conversion to a date there would not give this moment.
    pointer.setText("ponteiro_integracao", "15/03/2024 23:30:00");
    pointer.setInteger("id_integracao_recurso", resource.resource);
    ASSERT_TRUE(executes(pointer));

    ASSERT_TRUE(opens(token));
    ASSERT_EQ(token.recordCount(), 1);
    EXPECT_EQ(token.fieldByName("TOKEN").asString(), "token-novo");
    // Validity crosses midnight: 23:30 + 120 minutes.
    EXPECT_EQ(token.fieldByName("VALIDADE_TOKEN").asString(), "16/03/2024 01:30:00");
}

} // namespace
} // namespace korva::test
