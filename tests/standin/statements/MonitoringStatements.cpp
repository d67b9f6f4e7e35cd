// Statements of the monitoring service client (integration registry, token, log), of the Ravex
// route return, and of the SEFAZ registration query.
#include "StatementCase.h"

namespace korva::test {
namespace {

using Env = StatementEnv;

// Lists SQL statements as test cases, each pairing the text with a way to run it, a step that
// prepares data and binds parameters, and a step that checks the outcome. Longer statements and
// shared preparations stand first as constants and helpers; monitoringAndRegistryStatements()
// assembles them into the returned list without running anything itself. The two steps of a case
// share a StatementContext: the first leaves keys such as the order or resource number there, and
// the second uses them to find the row. Checks read either the open query or, through raw SQL, the
// table that was changed.
const std::string kParametrosIntegracao =
    "select api.id_integracao_api, api.nome integracao, trim(api.dominio) operador, "
    "trim(api.usuario) usuario, trim(api.senha) senha, trim(api.token) token, "
    "upper(recurso_api.nome_recurso) nome_recurso, api.url||recurso_api.stored_procedure recurso, "
    "recurso_api.id_integracao_recurso, to_char(to_date(recurso_api.ponteiro_integracao, "
    "'dd/mm/yyyy hh24:mi:ss'), 'dd/mm/yyyy hh24:mi:ss') dataInicial from "
    "korva_mat.integracao_recurso recurso_api, korva_mat.integracao_api api where "
    "recurso_api.id_integracao_api = api.id_integracao_api and upper(recurso_api.nome_recurso) = "
    "upper(:nome_recurso) and api.id_integracao_api = :id_integracao_api";

// The pointer is stored as text, so it must become a date before the 120 minutes can be added, and
// then text again. The same column is also returned untouched as PONTEIRO, which lets the check
// compare both.
const std::string kValidaToken =
    "select api.nome integracao, recurso_api.nome_recurso, trim(api.token) token, "
    "recurso_api.ponteiro_integracao ponteiro, to_char(to_date(recurso_api.ponteiro_integracao, "
    "'dd/mm/yyyy hh24:mi:ss') + (interval '120' minute), 'dd/mm/yyyy hh24:mi:ss') "
    "validade_token, recurso_api.frequencia from korva_mat.integracao_recurso recurso_api, "
    "korva_mat.integracao_api api where recurso_api.id_integracao_api = api.id_integracao_api "
    "and upper(recurso_api.nome_recurso) = upper(:nome_recurso) and api.id_integracao_api = "
    ":id_integracao_api";

// Selects the constant 1, so the answer lies in whether a row comes back. A case appends its own
// AND condition to this text.
const std::string kOrderCheck = "SELECT 1 FROM KORVA_VEN.PEDIDO P WHERE "
                                "P.SEQUENCIAL_PEDIDO=:SEQUENCIAL_PEDIDO AND "
                                "P.CODIGO_EMPRESA=:CODIGO_EMPRESA";

// Points the "Authenticate" resource at a known instant and binds the registry look-up.
void arrangeAuthenticate(StatementContext& c) {
    const auto resource = c.env.apiResource("Authenticate");
    // Kept for the check step, which compares it with the resource number the statement returns.
    c.number = resource.resource;
    // The instant must be written in the mask the statements use, dd/mm/yyyy hh24:mi:ss, or their
    // TO_DATE fails.
    c.env.rawExec("UPDATE KORVA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = '15/03/2024 "
                  "10:20:30' WHERE ID_INTEGRACAO_RECURSO = ?",
                  {resource.resource});
    // The blanks around the token are there to be removed: both look-ups select trim(api.token),
    // and the first check expects tok-123 without them.
    c.env.rawExec("UPDATE KORVA_MAT.INTEGRACAO_API SET TOKEN = '  tok-123  ' WHERE "
                  "ID_INTEGRACAO_API = ?",
                  {resource.api});
    // Bound in lower case although the resource is called Authenticate; the look-up works because
    // the statements apply upper to both sides.
    c.query.setText("nome_recurso", "authenticate");
    c.query.setInteger("id_integracao_api", resource.api);
}

// Each parameter carries the name of its column, and bindRavexLoad() gives a value to each of the
// 31. A column added here needs a parameter in the values list and a binding there.
const std::string kLoadInsert =
    "insert into korva_ven.romaneio (ID_INTEGRACAO_RAVEX, ID_RETORNO_ROTEIRIZADOR, "
    "SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, EXPORTACAO, TIPO_TRANSPORTE, EXPEDIDO, LIBERADO, "
    "VALOR_FRETE, LOCAL_EXPEDICAO, POSSUI_ROMANEIO_TRANSBORDO, CODIGO_MODALIDADE_FRETE, FRETE, "
    "DATA, DATA_SAIDA, KM_FINAL, KM_INICIAL, VALE, SOBRA, EM_EXPEDICAO, IMPRESSO_FATURAMENTO, "
    "IMPRESSO_ESTOQUE, NAO_POSSUI_BO, NAO_POSSUI_CHEQUE, PAGAR_DESCARGA, PAGAR_ENTREGA, "
    "DESPESA_ADICIONAL_FRETE, EXPEDICAO_PALM, USUARIO_VISTO, CODIGO_VEICULO, VALOR_PEDAGIO) "
    "values (:ID_INTEGRACAO_RAVEX, :ID_RETORNO_ROTEIRIZADOR, :SEQUENCIAL_ROMANEIO, "
    ":CODIGO_EMPRESA, :EXPORTACAO, :TIPO_TRANSPORTE, :EXPEDIDO, :LIBERADO, :VALOR_FRETE, "
    ":LOCAL_EXPEDICAO, :POSSUI_ROMANEIO_TRANSBORDO, :CODIGO_MODALIDADE_FRETE, :FRETE, :DATA, "
    ":DATA_SAIDA, :KM_FINAL, :KM_INICIAL, :VALE, :SOBRA, :EM_EXPEDICAO, :IMPRESSO_FATURAMENTO, "
    ":IMPRESSO_ESTOQUE, :NAO_POSSUI_BO, :NAO_POSSUI_CHEQUE, :PAGAR_DESCARGA, :PAGAR_ENTREGA, "
    ":DESPESA_ADICIONAL_FRETE, :EXPEDICAO_PALM, :USUARIO_VISTO, :CODIGO_VEICULO, :VALOR_PEDAGIO)";

// Three statements in one block: drop rows dated up to midnight two days ago, drop the row of this
// cnpj and uf, then insert the new one. Deleting before inserting keeps one row per pair. DATA is
// absent from the insert, so the database has to supply it. The names :pCNPJ and :pUF occur twice
// but are bound once.
const std::string kCacheBlock =
    "BEGIN DELETE FROM KORVA.CACHE_CADASTRO WHERE data <= trunc(sysdate-2); DELETE FROM "
    "KORVA.CACHE_CADASTRO WHERE cnpj = :pCNPJ AND uf = :pUF; INSERT INTO KORVA.CACHE_CADASTRO "
    "(cnpj, uf, xml) VALUES (:pCNPJ, :pUF, :pXML); END;";

// Gives DATA explicitly so that a row can be placed at an exact age against the fixed clock. The
// state is always SP and the status in the XML 111, which tells these rows from the one the cache
// block writes.
void insertCacheRow(const Env& env, const std::string& cnpj, const std::string& when) {
    env.rawExec("INSERT INTO KORVA.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES (?, 'SP', "
                "'<retConsCad><cStat>111</cStat></retConsCad>', ?)",
                {cnpj, when});
}

} // namespace

// Binds the full parameter set of kLoadInsert. Only the company and the vehicle come from the
// caller; the rest are fixed values, with the load number taken from Env::kLoad so that a check
// can find the row. It stands outside the unnamed namespace and so has external linkage.
void bindRavexLoad(StatementContext& c, std::int64_t company, std::int64_t vehicle) {
    auto& q = c.query;
    q.setText("ID_INTEGRACAO_RAVEX", "ROTA-77");
    // Keys bound as floating point keep their exact value up to 2 to the power of 53.
    q.setFloat("ID_RETORNO_ROTEIRIZADOR", static_cast<double>(Env::kReturn));
    q.setFloat("SEQUENCIAL_ROMANEIO", static_cast<double>(Env::kLoad));
    q.setInteger("CODIGO_EMPRESA", company);
    // These 17 columns all take zero; the parameters with values of their own are bound one by one
    // around this loop.
    for (const char* zero :
         {"EXPORTACAO", "EXPEDIDO", "VALOR_FRETE", "POSSUI_ROMANEIO_TRANSBORDO", "KM_INICIAL",
          "VALE", "SOBRA", "EM_EXPEDICAO", "IMPRESSO_FATURAMENTO", "IMPRESSO_ESTOQUE",
          "NAO_POSSUI_BO", "NAO_POSSUI_CHEQUE", "PAGAR_DESCARGA", "PAGAR_ENTREGA",
          "DESPESA_ADICIONAL_FRETE", "EXPEDICAO_PALM", "VALOR_PEDAGIO"})
        q.setInteger(zero, 0);
    q.setText("TIPO_TRANSPORTE", "PR");
    q.setInteger("LIBERADO", 1);
    q.setText("LOCAL_EXPEDICAO", "L");
    q.setText("CODIGO_MODALIDADE_FRETE", "0");
    q.setText("FRETE", "E");
    q.setDateTime("DATA", dateOf(2024, 3, 15, 10, 0, 0));
    q.setDateTime("DATA_SAIDA", dateOf(2024, 3, 15, 10, 0, 0));
    // The divisor is a floating-point number on purpose: 12500 / 1000.0 is 12.5, while
    // whole-number division would give 12. The check on the inserted load expects 12.5.
    q.setFloat("KM_FINAL", 12500 / 1000.0);
    q.setText("USUARIO_VISTO", "KORVA");
    q.setInteger("CODIGO_VEICULO", vehicle);
}

// Run::Open marks the queries whose rows are checked, Run::Exec the statements that change data.
// The steps are lambdas without captures, or plain functions, so whatever passes from preparation
// to check must go through the context.
std::vector<StatementCase> monitoringAndRegistryStatements() {
    std::vector<StatementCase> rows;

    // Integration registry, token and log.
    rows.push_back({"Registry_ParametrosIntegracao", kParametrosIntegracao, Run::Open,
                    arrangeAuthenticate, [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        // Unquoted aliases come back in upper case, so dataInicial is looked up as
                        // DATAINICIAL.
                        for (const char* name : {"ID_INTEGRACAO_API", "INTEGRACAO", "OPERADOR",
                                                 "USUARIO", "SENHA", "TOKEN", "NOME_RECURSO",
                                                 "RECURSO", "ID_INTEGRACAO_RECURSO", "DATAINICIAL"})
                            expectColumn(c.query, name);
                        expectText(c.query, "NOME_RECURSO", "AUTHENTICATE");
                        expectText(c.query, "TOKEN", "tok-123");
                        // The stored text goes to a date and back with the same mask, so it must
                        // come out unchanged.
                        expectText(c.query, "DATAINICIAL", "15/03/2024 10:20:30");
                        expectNumber(c.query, "ID_INTEGRACAO_RECURSO",
                                     static_cast<double>(c.number));
                        // A field can be read only on a current row, hence the guard. In Oracle,
                        // joining the url and the procedure name gives null only when both are
                        // null.
                        if (!c.query.eof()) {
                            EXPECT_FALSE(c.query.fieldByName("RECURSO").isNull());
                        }
                    }});
    rows.push_back({"Registry_ValidaToken", kValidaToken, Run::Open, arrangeAuthenticate,
                    [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectColumn(c.query, "PONTEIRO");
                        expectColumn(c.query, "FREQUENCIA");
                        expectText(c.query, "PONTEIRO", "15/03/2024 10:20:30");
                        // The pointer 10:20:30 plus 120 minutes, on the same day.
                        expectText(c.query, "VALIDADE_TOKEN", "15/03/2024 12:20:30");
                    }});
    rows.push_back({"Registry_AtualizaToken",
                    "update korva_mat.integracao_api set token = :token where id_integracao_api "
                    "= :id_integracao_api",
                    Run::Exec,
                    [](StatementContext& c) {
                        // Here the number kept is that of the API, not of the resource as in the
                        // look-ups above, because the token belongs to the API row.
                        c.number = c.env.apiResource("Authenticate").api;
                        c.query.setText("token", "eyJhbGciOi.novo");
                        c.query.setInteger("id_integracao_api", c.number);
                    },
                    [](StatementContext& c) {
                        // Read back with separate SQL, so the check does not depend on the
                        // statement under test.
                        EXPECT_EQ(c.env.rawValue("SELECT TOKEN FROM KORVA_MAT.INTEGRACAO_API "
                                                 "WHERE ID_INTEGRACAO_API = ?",
                                                 {c.number}),
                                  "eyJhbGciOi.novo");
                    }});
    rows.push_back(
        {"Registry_GravaLogIntegracao",
         "insert into korva_mat.integracao_log (id_integracao_log, id_integracao_recurso, "
         "timestamp_log, identificador, chave, situacao, json_envio, json_retorno, "
         "mensagem_retorno, resolve_integracao) values (korva_mat.sq_integracao_log.nextval, "
         ":id_integracao_recurso, :timestamp_log, :identificador, :chave, :situacao, :json_envio, "
         ":json_retorno, :mensagem_retorno, :resolve_integracao)",
         Run::Exec,
         [](StatementContext& c) {
             // The log row points to this resource; the number is kept because the check searches
             // by it.
             c.number = c.env.apiResource("enviarPedido").resource;
             c.query.setInteger("id_integracao_recurso", c.number);
             // Bound as text and not as a date, and expected back character for character.
             c.query.setText("timestamp_log", "15/03/2024 10:20:30");
             // The accented letters take part in the test: they must survive both the binding and
             // the reading back.
             c.query.setText("identificador", "Pedido 123 INCLUSÃO");
             c.query.setText("chave", "123");
             c.query.setText("situacao", "Integração Concluida");
             c.query.setText("json_envio", R"({"numero":"123"})");
             c.query.setText("json_retorno", R"({"success":true,"data":"12"})");
             c.query.setText("mensagem_retorno", R"({"success":true,"data":"12"})");
             c.query.setInteger("resolve_integracao", 0);
         },
         [](StatementContext& c) {
             // The log's own number comes from the sequence and is not known here, so the row is
             // found by resource and CHAVE.
             auto rows = c.env.rawRows("SELECT ID_INTEGRACAO_LOG, TIMESTAMP_LOG, IDENTIFICADOR, "
                                       "RESOLVE_INTEGRACAO FROM KORVA_MAT.INTEGRACAO_LOG WHERE "
                                       "ID_INTEGRACAO_RECURSO = ? AND CHAVE = '123'",
                                       {c.number});
             // A fatal check, because the next lines index the first row and would read past the
             // end of an empty result.
             ASSERT_EQ(rows.size(), 1u);
             // A value here shows that NEXTVAL filled the key, which the preparation never binds.
             EXPECT_TRUE(rows[0][0].has_value());
             EXPECT_EQ(rows[0][1], "15/03/2024 10:20:30") << "the stamp is kept as text";
             EXPECT_EQ(rows[0][2], "Pedido 123 INCLUSÃO");
             EXPECT_EQ(rows[0][3], "0");
         }});
    rows.push_back({"Registry_MovePonteiro",
                    "update korva_mat.integracao_recurso set ponteiro_integracao = "
                    ":ponteiro_integracao where id_integracao_recurso = :id_integracao_recurso",
                    Run::Exec,
                    [](StatementContext& c) {
                        c.number = c.env.apiResource("obterRotas").resource;
                        // The pointer column holds text, so the new value is bound in the
                        // day-first form the registry queries convert from.
                        c.query.setText("ponteiro_integracao", "16/03/2024 08:00:00");
                        c.query.setInteger("id_integracao_recurso", c.number);
                    },
                    [](StatementContext& c) {
                        EXPECT_EQ(c.env.rawValue("SELECT PONTEIRO_INTEGRACAO FROM "
                                                 "KORVA_MAT.INTEGRACAO_RECURSO WHERE "
                                                 "ID_INTEGRACAO_RECURSO = ?",
                                                 {c.number}),
                                  "16/03/2024 08:00:00");
                    }});

    // Ravex route return.
    rows.push_back({"RavexRetorno_InsereRetorno",
                    "insert into korva_ven.retorno_roteirizador (id_retorno_roteirizador, "
                    "codigo_empresa, data_importacao, nome_arquivo, situacao) values "
                    "(:id_retorno_roteirizador, :codigo_empresa, :data_importacao, "
                    ":nome_arquivo, :situacao)",
                    Run::Exec,
                    [](StatementContext& c) {
                        // Env::kReturn is the fixed key of the route return; the load and the
                        // order rows below use the same one.
                        c.query.setFloat("id_retorno_roteirizador",
                                         static_cast<double>(Env::kReturn));
                        c.query.setInteger("codigo_empresa", c.env.company(4));
                        c.query.setDateTime("data_importacao", dateOf(2024, 3, 15, 10, 5, 6));
                        c.query.setText("nome_arquivo", "Retorno Integração RAVEX");
                        c.query.setText("situacao", "F");
                    },
                    [](StatementContext& c) {
                        auto rows = c.env.rawRows("SELECT DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO "
                                                  "FROM KORVA_VEN.RETORNO_ROTEIRIZADOR WHERE "
                                                  "ID_RETORNO_ROTEIRIZADOR = ?",
                                                  {Env::kReturn});
                        ASSERT_EQ(rows.size(), 1u);
                        // Raw SQL gives dates back year first with the seconds, so this also shows
                        // that the time of day was not lost.
                        EXPECT_EQ(rows[0][0], "2024-03-15 10:05:06");
                        EXPECT_EQ(rows[0][1], "Retorno Integração RAVEX");
                    }});
    rows.push_back({"RavexRetorno_InsereRomaneio", kLoadInsert, Run::Exec,
                    [](StatementContext& c) {
                        // The vehicle code comes from the demo data, so the load refers to a
                        // vehicle that exists.
                        bindRavexLoad(c, c.env.company(4), c.env.activeVehicle().code);
                    },
                    [](StatementContext& c) {
                        // A sample of the 31 columns, chosen across the kinds of binding: a
                        // fraction, texts and a date.
                        auto rows =
                            c.env.rawRows("SELECT KM_FINAL, ID_INTEGRACAO_RAVEX, DATA, "
                                          "TIPO_TRANSPORTE, CODIGO_MODALIDADE_FRETE FROM "
                                          "KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = ?",
                                          {Env::kLoad});
                        ASSERT_EQ(rows.size(), 1u);
                        EXPECT_EQ(rows[0][0], "12.5");
                        EXPECT_EQ(rows[0][1], "ROTA-77");
                        EXPECT_EQ(rows[0][2], "2024-03-15 10:00:00");
                        EXPECT_EQ(rows[0][3], "PR");
                        // Bound as the text 0, unlike the numeric zeros of the loop in
                        // bindRavexLoad().
                        EXPECT_EQ(rows[0][4], "0");
                    }});
    rows.push_back(
        {"RavexRetorno_InsereInconsistenciaVeiculo",
         "insert into korva_ven.retorno_roteirizador_inconsis (id_inconsistencia, "
         "sequencial_romaneio, descricao_inconsistencia, codigo_empresa, data_importacao, "
         "sequencial_pedido, placa) values (:id_inconsistencia, :sequencial_romaneio, "
         ":descricao_inconsistencia, :codigo_empresa, :data_importacao, :sequencial_pedido, "
         ":placa)",
         Run::Exec,
         [](StatementContext& c) {
             // A fixed key, repeated as a literal in the check's query; change both together.
             c.query.setFloat("id_inconsistencia", 900003);
             c.query.setFloat("sequencial_romaneio", static_cast<double>(Env::kLoad));
             c.query.setText("descricao_inconsistencia", "Veículo não cadastrado.");
             c.query.setInteger("codigo_empresa", c.env.company(4));
             c.query.setDateTime("data_importacao", dateOf(2024, 3, 15, 10, 5, 6));
             c.query.setFloat("sequencial_pedido", 0);
             c.query.setText("placa", "ZZZ-9999");
         },
         [](StatementContext& c) {
             EXPECT_EQ(c.env.rawValue("SELECT DESCRICAO_INCONSISTENCIA FROM "
                                      "KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS WHERE "
                                      "ID_INCONSISTENCIA = 900003"),
                       "Veículo não cadastrado.");
         }});
    rows.push_back({"RavexRetorno_InsereRetornoPedido",
                    "insert into korva_ven.retorno_roteirizador_pedido "
                    "(id_retorno_roteirizador_pedido, id_retorno_roteirizador, codigo_empresa, "
                    "placa, ordem_carregamento, sequencial_pedido) values "
                    "(:id_retorno_roteirizador_pedido, :id_retorno_roteirizador, :codigo_empresa, "
                    ":placa, :ordem_carregamento, :sequencial_pedido)",
                    Run::Exec,
                    [](StatementContext& c) {
                        // The company comes first because the order is looked up within it. Both
                        // stay in the context, and the check finds the inserted row by the order
                        // number.
                        c.company = c.env.company(4);
                        c.order = c.env.freeOrder(c.company);
                        c.query.setFloat("id_retorno_roteirizador_pedido", 900001);
                        c.query.setFloat("id_retorno_roteirizador",
                                         static_cast<double>(Env::kReturn));
                        c.query.setInteger("codigo_empresa", c.company);
                        c.query.setText("placa", "ABC-1234");
                        c.query.setFloat("ordem_carregamento", 3);
                        c.query.setFloat("sequencial_pedido", static_cast<double>(c.order));
                    },
                    [](StatementContext& c) {
                        EXPECT_EQ(c.env.rawValue("SELECT ORDEM_CARREGAMENTO FROM "
                                                 "KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE "
                                                 "SEQUENCIAL_PEDIDO = ?",
                                                 {c.order}),
                                  "3");
                    }});
    rows.push_back({"RavexRetorno_VinculaPedido",
                    "update korva_ven.pedido set SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO, "
                    "USUARIO_INCLUSAO_ROMANEIO = :USUARIO_INCLUSAO_ROMANEIO, "
                    "DATA_INCLUSAO_ROMANEIO = :DATA_INCLUSAO_ROMANEIO WHERE SEQUENCIAL_PEDIDO = "
                    ":SEQUENCIAL_PEDIDO",
                    Run::Exec,
                    [](StatementContext& c) {
                        c.company = c.env.company(4);
                        c.order = c.env.freeOrder(c.company);
                        // The load row is inserted before the statement runs, so the order is
                        // linked to a load that exists.
                        c.env.insertLoad(Env::kLoad, c.company, 0);
                        c.query.setFloat("SEQUENCIAL_ROMANEIO", static_cast<double>(Env::kLoad));
                        c.query.setText("USUARIO_INCLUSAO_ROMANEIO", "KORVA");
                        c.query.setDateTime("DATA_INCLUSAO_ROMANEIO",
                                            dateOf(2024, 3, 15, 10, 5, 6));
                        c.query.setFloat("SEQUENCIAL_PEDIDO", static_cast<double>(c.order));
                    },
                    [](StatementContext& c) {
                        // The update selects by order number alone, without the company, so this
                        // also shows that no second order was touched.
                        EXPECT_EQ(c.query.rowsAffected(), 1);
                        auto rows = c.env.rawRows("SELECT SEQUENCIAL_ROMANEIO, "
                                                  "DATA_INCLUSAO_ROMANEIO FROM KORVA_VEN.PEDIDO "
                                                  "WHERE SEQUENCIAL_PEDIDO = ?",
                                                  {c.order});
                        ASSERT_EQ(rows.size(), 1u);
                        EXPECT_EQ(rows[0][0], std::to_string(Env::kLoad));
                        EXPECT_EQ(rows[0][1], "2024-03-15 10:05:06");
                    }});
    rows.push_back(
        {"RavexRetorno_PedidoCancelado", kOrderCheck + " AND P.SITUACAO IN ('C','R')", Run::Open,
         [](StatementContext& c) {
             c.company = c.env.company(4);
             // A free order is expected to be in neither situation C nor R, so the appended
             // condition must filter it out and the query return nothing.
             c.query.setFloat("SEQUENCIAL_PEDIDO", static_cast<double>(c.env.freeOrder(c.company)));
             c.query.setFloat("CODIGO_EMPRESA", static_cast<double>(c.company));
         },
         [](StatementContext& c) { expectRecordCount(c.query, 0); }});

    // SEFAZ registration query.
    rows.push_back(
        {"Sefaz_ParametrosGerenciador",
         "select e.cgc cnpj, p.edoc_host, p.edoc_porta, p.edoc_grupo, p.edoc_usuario, "
         "p.edoc_senha from korva_fis.empresa e, korva_nfe.parametros p where "
         "e.codigo_empresa = p.codigo_empresa and e.codigo_empresa = "
         "korva.pkg_korva.get_empresa",
         Run::Open,
         [](StatementContext& c) { c.env.session().company = c.env.companyWithNfeSettings(); },
         [](StatementContext& c) {
             // The statement has no parameters: the company comes from
             // korva.pkg_korva.get_empresa, so the preparation sets it in the session, choosing
             // one that has settings.
             expectRecordCount(c.query, 1);
             for (const char* name :
                  {"CNPJ", "EDOC_HOST", "EDOC_PORTA", "EDOC_GRUPO", "EDOC_USUARIO", "EDOC_SENHA"})
                 expectColumn(c.query, name);
         }});
    rows.push_back({"Sefaz_ConsultaCache",
                    "select xml from KORVA.CACHE_CADASTRO where cnpj = :pCNPJ and uf = :pUF and "
                    "data >= (sysdate - 1)",
                    Run::Open,
                    [](StatementContext& c) {
                        // With the clock fixed, sysdate - 1 is exactly 2024-03-14 10:00:00. The
                        // first row lies on that limit and counts because the comparison is >=;
                        // the second is one second older and does not. With a running clock the
                        // two could not be told apart reliably.
                        c.env.session().fixClock("2024-03-15 10:00:00");
                        insertCacheRow(c.env, "11222333000181", "2024-03-14 10:00:00");
                        insertCacheRow(c.env, "11222333000181", "2024-03-14 09:59:59");
                        c.query.setText("pCNPJ", "11222333000181");
                        c.query.setText("pUF", "SP");
                    },
                    [](StatementContext& c) {
                        expectRecordCount(c.query, 1) /* only the one of the last day */;
                        expectColumn(c.query, "XML");
                    }});
    rows.push_back(
        {"Sefaz_GravaCache", kCacheBlock, Run::Exec,
         [](StatementContext& c) {
             // Fixes trunc(sysdate-2) at 2024-03-13 00:00:00. The row of that midnight must go,
             // and the one a second later must stay.
             c.env.session().fixClock("2024-03-15 10:00:00");
             // These rows belong to another CNPJ, so only the purge by age can remove them, not
             // the delete by cnpj and uf.
             insertCacheRow(c.env, "99888777000166", "2024-03-13 00:00:00");
             insertCacheRow(c.env, "99888777000166", "2024-03-13 00:00:01");
             // One hour old, so the purge leaves it alone; only the delete by cnpj and uf can make
             // room for the new row.
             insertCacheRow(c.env, "11222333000181", "2024-03-15 09:00:00");
             c.query.setText("pCNPJ", "11222333000181");
             c.query.setText("pUF", "SP");
             c.query.setText("pXML", "<retConsCad><cStat>112</cStat></retConsCad>");
         },
         [](StatementContext& c) {
             EXPECT_EQ(c.env.rawCount("SELECT COUNT(*) FROM KORVA.CACHE_CADASTRO WHERE CNPJ = "
                                      "'99888777000166'"),
                       1)
                 << "rows of two days ago and older are removed";
             auto rows = c.env.rawRows("SELECT XML, DATA FROM KORVA.CACHE_CADASTRO WHERE CNPJ = "
                                       "'11222333000181' AND UF = 'SP'");
             // Exactly one row shows that the old entry was replaced and not joined by a second.
             ASSERT_EQ(rows.size(), 1u);
             // Status 112 is the bound text; 111 would mean the row from the preparation is still
             // there.
             EXPECT_EQ(rows[0][0], "<retConsCad><cStat>112</cStat></retConsCad>");
             EXPECT_TRUE(rows[0][1].has_value()) << "DATA is filled by the database";
         }});
    rows.push_back(
        {"Sefaz_InscricaoEstadualDoCliente",
         "select korva.so_numero(c.inscricao_estadual) inscricao_estadual from "
         "korva_fin.cliente c where korva.so_numero(c.cgc) = korva.so_numero(:CNPJ)",
         Run::Open, [](StatementContext& c) { c.query.setText("CNPJ", c.env.clientCnpj()); },
         [](StatementContext& c) {
             // Nothing limits the query to one client, and several may share a CNPJ, so the check
             // asks for some rows and not for a count.
             expectSomeRows(c.query);
             expectColumn(c.query, "INSCRICAO_ESTADUAL");
             if (!c.query.eof()) {
                 const auto text = c.query.fieldByName("INSCRICAO_ESTADUAL").asString();
                 // The search finds no character outside 0 to 9, so the registration came back
                 // without punctuation. An empty text passes as well.
                 EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << text;
             }
         }});
    rows.push_back({"Sefaz_CidadePeloCodigoIbge",
                    "SELECT DESCRICAO FROM KORVA_FIN.CIDADE WHERE CODIGO_MUNICIPIO_IBGE = :cMun "
                    "AND UF = :UF",
                    Run::Open,
                    [](StatementContext& c) {
                        // Code and state are taken together from the demo data, so both conditions
                        // can match the same city.
                        const auto [ibge, state] = c.env.cityIbgeAndState();
                        c.query.setText("cMun", ibge);
                        c.query.setText("UF", state);
                    },
                    [](StatementContext& c) {
                        // The code and state together must pick out a single city; a second match
                        // would leave the name in doubt.
                        expectRecordCount(c.query, 1);
                        EXPECT_FALSE(c.query.fieldByName("DESCRICAO").isNull());
                    }});
    return rows;
}

} // namespace korva::test
