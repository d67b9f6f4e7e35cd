// The monitoring window's operations without widgets: the fourteen validation rules in their
// order, the button handler (confirmation of "Cancela", the escaped error's log row) and the
// dispatch that refuses the sequences not built yet. Demo loads: 301 (company 3, Pathfind),
// 501 (company 5, Trafegus), 401 (company 4, Ravex).
#include "MonitoramentoFixture.h"

#include "trip_monitoring/MonitoramentoViagens.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace korva::trip_monitoring::test {
namespace {

using services::monitoring::Servico;

// Checks what the monitoring window decides before and around its service calls. A table of cases
// feeds one parameterized test: each row prepares the database, opens the window on a load, runs
// the validation and compares the red lines and the recorded state. Rows that expect no refusal go
// on to press the button for real. The remaining tests open windows of their own and cover the
// confirmation, the token request, the load header, unsupported operations, errors that escape and
// the sequence routine. Company, load and SQL must be in place before FormShow, which reads the
// load and the API.
constexpr const char* kApiMessage =
    "Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique nos "
    "Parâmetros Comerciais, aba Sistema Monitoramento";

// Keeps the order of writing, so comparing the result also checks the order of the refusals.
// Errors that escape an operation are written in black and do not show up here.
std::vector<std::string> redLines(const LogProgresso& log) {
    std::vector<std::string> lines;
    for (const auto& linha : log.linhas())
        if (linha.cor == CorLog::Vermelho)
            lines.push_back(linha.texto);
    return lines;
}

// One validation scenario. The last two members are compared only when refusals are expected, so
// rows that pass leave them empty.
struct RuleCase {
    const char* name;
    int company;
    double load;
    const char* setup; // raw SQL run first ("" for none)
    Botao button;
    std::vector<std::string> refusals; // red lines, in order; empty: validation passes
    const char* recurso;
    const char* identificador;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RuleCase. Failures then show the case's name instead of the object's bytes.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

// Filters by company alone, so each load of that company gets the status: status(3, 2) moves 301
// and 303 together.
std::string status(int company, int value) {
    return "UPDATE KORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = " + std::to_string(value) +
           " WHERE CODIGO_EMPRESA = " + std::to_string(company);
}

// The rows below keep bare pointers into these strings, so they must be objects that live as long
// as the table. They must also be defined before it, because initialization follows the order of
// definition.
const std::string kP2 = status(3, 2), kP3 = status(3, 3), kT1 = status(5, 1), kT2 = status(5, 2),
                  kT3 = status(5, 3);

// The first letter of a name is the layout: P for company 3, T for company 5, X for company 4.
// P_refusals_add_up shows that a status refusal does not stop the order rules: both red lines
// appear and the state keeps the last one. T_no_api clears the API and the PGR code together and
// expects only the API message, so that rule ends the validation.
const RuleCase kRuleCases[] = {
    {"P_no_api",
     3,
     301,
     "UPDATE KORVA_VEN.PARAMETROS SET ID_API_CARGA_PATHFIND = NULL WHERE CODIGO_EMPRESA = 3",
     Botao::Envia,
     {kApiMessage},
     "Parametrização",
     "API não encontrada"},
    {"P_cancel_not_released",
     3,
     301,
     kP2.c_str(),
     Botao::Cancela,
     {"Atenção viagem não liberada!"},
     "Validação Romaneio ",
     "Viagem não liberada"},
    {"P_resolve_not_sent",
     3,
     301,
     "",
     Botao::Resolve,
     {"Atenção, viagem não enviada, utilize o botão Envia"},
     "Validação Romaneio Pathfind",
     "301"},
    {"P_status3_resolve",
     3,
     301,
     kP3.c_str(),
     Botao::Resolve,
     {"Viagem Liberada"},
     "Validação Romaneio Pathfind",
     "301"},
    {"P_status2_envia",
     3,
     301,
     kP2.c_str(),
     Botao::Envia,
     {"Viagem em Liberação, utilize a opção Resolve"},
     "Validação Romaneio Pathfind",
     "301"},
    {"P_order_without_route_id",
     3,
     303,
     "",
     Botao::Envia,
     {"Atenção, pedido 3019 não possui id de monitoramento informado "},
     "Validação Romaneio",
     "Pedido sem id de monitoramento"},
    {"P_refusals_add_up",
     3,
     303,
     kP2.c_str(),
     Botao::Envia,
     {"Viagem em Liberação, utilize a opção Resolve",
      "Atenção, pedido 3019 não possui id de monitoramento informado "},
     "Validação Romaneio",
     "Pedido sem id de monitoramento"},
    {"P_no_point_of_interest",
     3,
     301,
     "UPDATE KORVA_VEN.PEDIDO SET ROTA_MONITORAMENTO_POI = NULL WHERE SEQUENCIAL_ROMANEIO = 301",
     Botao::Envia,
     {"Atenção, pedido  não possui poi de monitoramento informado "},
     "Validação Romaneio",
     "Pedido sem poi de monitoramento"},
    {"T_no_api",
     5,
     501,
     "UPDATE KORVA_VEN.PARAMETROS SET ID_API_CARGA_TRAFEGUS = NULL, CODIGO_PGR_PADRAO = NULL "
     "WHERE CODIGO_EMPRESA = 5",
     Botao::Envia,
     {kApiMessage},
     "Parametrização",
     "API não encontrada"},
    {"T_no_pgr",
     5,
     501,
     "UPDATE KORVA_VEN.PARAMETROS SET CODIGO_PGR_PADRAO = NULL WHERE CODIGO_EMPRESA = 5",
     Botao::Envia,
     {"Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não "
      "parametrizada. Verifique nos Parâmetros Comerciais, aba Sistema Monitoramento"},
     "Parametrização",
     "Código PGR Padrão não encontrada"},
    {"T_status1_envia",
     5,
     501,
     kT1.c_str(),
     Botao::Envia,
     {"Atenção Viagem Agendada, utilize a opção resolve!"},
     "Validação Romaneio Trafegus",
     "501"},
    {"T_status2_envia",
     5,
     501,
     kT2.c_str(),
     Botao::Envia,
     {"Atenção Viagem Enviada!"},
     "Validação Romaneio Trafegus",
     "501"},
    // An effectivated trip: nothing to resolve, said as a refusal (before, a silent success).
    {"T_status2_resolve",
     5,
     501,
     kT2.c_str(),
     Botao::Resolve,
     {"Atenção Viagem Enviada! A viagem já está efetivada, nada a resolver."},
     "Validação Romaneio Trafegus",
     "501"},
    {"T_status0_resolve",
     5,
     501,
     "",
     Botao::Resolve,
     {"Atenção, viagem não enviada, utilize o botão Envia"},
     "Validação Romaneio Trafegus",
     "501"},
    {"T_status3_cancela",
     5,
     501,
     kT3.c_str(),
     Botao::Cancela,
     {"Atenção, Viagem Cancelada"},
     "Validação Romaneio Trafegus",
     "501"},
    {"T_status3_envia",
     5,
     501,
     kT3.c_str(),
     Botao::Envia,
     {"Atenção Viagem Cancelada"},
     "Validação Romaneio Trafegus",
     "501"},
    {"X_no_api",
     4,
     401,
     "UPDATE KORVA_VEN.PARAMETROS SET ID_API_RAVEX = NULL WHERE CODIGO_EMPRESA = 4",
     Botao::Envia,
     {kApiMessage},
     "Parametrização",
     "API não encontrada"},
    {"other_layout_resolve",
     3,
     301,
     "UPDATE KORVA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'Z' WHERE CODIGO_EMPRESA = 3",
     Botao::Resolve,
     {"Atenção, viagem não enviada, utilize o botão Envia"},
     "",
     "301"},
    // Passing validation: authentication and then the dispatch.
    {"X_resolve_passes", 4, 401, "", Botao::Resolve, {}, "", ""},
    {"P_status3_cancela_passes", 3, 301, kP3.c_str(), Botao::Cancela, {}, "", ""},
    {"T_status1_resolve_passes", 5, 501, kT1.c_str(), Botao::Resolve, {}, "", ""},
};

// GoogleTest builds a new fixture object for each row of the table, and GetParam() gives that row.
class ValidacaoTest : public MonitoramentoFixture,
                      public ::testing::WithParamInterface<RuleCase> {};

TEST_P(ValidacaoTest, RulesInOrder) {
    const RuleCase& c = GetParam();
    // An empty setup string starts with its terminator, so this skips the SQL call.
    if (*c.setup)
        rawExec(c.setup);
    MonitoramentoViagens janela(database);
    janela.vCodigoEmpresa = c.company;
    janela.vSequencialRomaneio = c.load;
    // Comes after the SQL and the two keys because it loads the window's data from them, including
    // the vIdApi passed to the validation below.
    janela.FormShow();
    // The validation is called directly here, without executaBotao, so the pressed button has to
    // be named by hand for the rules that depend on it.
    janela.actionButton = nomeAcao(c.button);
    const std::string layout = janela.layout();

    EXPECT_EQ(janela.ValidaParametrizacao(layout, janela.vIdApi), c.refusals.empty());
    EXPECT_THAT(redLines(janela.log), ElementsAreArray(c.refusals));
    if (!c.refusals.empty()) {
        // The state describes the last refusal, whichever rule wrote it, with the same status code
        // in each refusing row.
        EXPECT_EQ(janela.estado.vStatusCode, 999);
        EXPECT_EQ(janela.estado.vRecurso, c.recurso);
        EXPECT_EQ(janela.estado.vIdentificador, c.identificador);
        EXPECT_TRUE(janela.estado.vErro);
        return;
    }
    // The whole operation: validation, authentication, then the sequence (Ravex "Resolve" has
    // nothing beyond the first two).
    janela.log.limpar();
    const ResultadoBotao resultado = janela.executaBotao(c.button);
    if (layout == "X") {
        EXPECT_EQ(resultado, ResultadoBotao::Concluido);
        ASSERT_EQ(janela.log.linhas().size(), 1u);
        EXPECT_EQ(janela.log.linhas()[0].cor, CorLog::Destaque);
        // The single token request shows that authentication did run, although the log has just
        // its one highlighted line.
        EXPECT_EQ(services.pedidosToken(Servico::Ravex), 1);
    } else if (layout == "P") {
        // The route of load 301 was never released in Pathfind: the stand-in refuses to revert it.
        EXPECT_EQ(resultado, ResultadoBotao::Falhou);
        const auto lines = redLines(janela.log);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_THAT(lines[0], StartsWith("statuscode: 409 error: "));
        // The token obtained before the sequence stays in the state even though the sequence then
        // failed.
        EXPECT_FALSE(janela.estado.accessToken.empty());
    } else {
        // Trafegus "Resolve" of load 501, which has no trip code: the service does not know
        // trip 0 and says so.
        EXPECT_EQ(resultado, ResultadoBotao::Falhou);
        const auto lines = redLines(janela.log);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_THAT(lines[0], HasSubstr("Viagem não encontrada"));
        // Trafegus goes straight to its sequence with no access token kept, unlike the Pathfind
        // branch above.
        EXPECT_TRUE(janela.estado.accessToken.empty());
    }
}

// The names become part of the test names, so they have to be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Regras, ValidacaoTest, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

using OperacoesTest = MonitoramentoFixture;

// The button and the resource get marker values first. Finding them unchanged proves that the
// question comes before any state is touched.
TEST_F(OperacoesTest, CancelaAnsweredNoChangesNothing) {
    MonitoramentoViagens janela(database);
    janela.vCodigoEmpresa = 3;
    janela.vSequencialRomaneio = 301;
    janela.FormShow();
    janela.actionButton = "Envia";
    janela.estado.vRecurso = "anterior";
    // Queues the "no" for the next question, so it has to come before the press.
    dialogs->answers.push_back(false);
    EXPECT_EQ(janela.executaBotao(Botao::Cancela), ResultadoBotao::NaoConfirmado);
    EXPECT_THAT(dialogs->log, ElementsAre("question: Atenção! Confirma o cancelamento?!"));
    EXPECT_EQ(janela.actionButton, "Envia");
    EXPECT_EQ(janela.estado.vRecurso, "anterior");
    EXPECT_TRUE(janela.log.linhas().empty());
    EXPECT_EQ(services.pedidosToken(Servico::Pathfind), 0);
    EXPECT_TRUE(logRows().empty());
}

TEST_F(OperacoesTest, PathfindEnviaAuthenticatesThenRunsTheSequence) {
    // A route Pathfind does not know: the loading confirmation is refused (404).
    rawExec("UPDATE KORVA_VEN.PEDIDO SET ROTA_MONITORAMENTO_ID = 'PF-999' WHERE "
            "SEQUENCIAL_ROMANEIO = 301");
    MonitoramentoViagens janela(database);
    janela.vCodigoEmpresa = 3;
    janela.vSequencialRomaneio = 301;
    janela.FormShow();
    // FormShow alone picks the API from the company's layout; no button has been pressed yet.
    EXPECT_EQ(janela.vIdApi, kApiPathfind);
    EXPECT_EQ(janela.Q_Romaneio.fieldByName("nome").asString(),
              rawValue("SELECT NOME FROM KORVA_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = 1"));
    EXPECT_EQ(janela.Q_Romaneio.fieldByName("rota_monitoramento_id").asString(), "PF-999");
    EXPECT_EQ(janela.executaBotao(Botao::Envia), ResultadoBotao::Falhou);
    // Four lines in all: the opening one, the step being tried, the refusal in red and one more
    // after it. The same count is expected again for the second press.
    ASSERT_EQ(janela.log.linhas().size(), 4u);
    EXPECT_EQ(janela.log.linhas()[0].texto, "Integração Monitoramento de Viagens..");
    EXPECT_EQ(janela.log.linhas()[0].cor, CorLog::Preto);
    EXPECT_EQ(janela.log.linhas()[1].texto, "Enviando Carregamento dos Pedidos");
    EXPECT_EQ(janela.log.linhas()[2].cor, CorLog::Vermelho);
    // One request although the press failed, so the refused confirmation did not lead to a second
    // authentication.
    EXPECT_EQ(services.pedidosToken(Servico::Pathfind), 1);
    // The token request was logged with the load as its key; nothing secret in it.
    const auto rows = logRows();
    // One row for the token and one for the refused confirmation: the sequence stopped at its
    // first call.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_THAT(rows[0], StartsWith("Atualização Token INCLUSÃO | 301 | "));
    EXPECT_THAT(rows[1], StartsWith("Confirmação de Careregamento Pendente INCLUSÃO | 301 | "));
    for (const auto& row : rows) {
        EXPECT_TRUE(semSegredos(row, kSenhasDemo));
        // The token is known only after the press, so it is read from the state and searched for
        // apart from the fixed demo passwords.
        EXPECT_TRUE(semSegredos(row, {janela.estado.accessToken}));
    }
    // The points of interest stayed open for the Pathfind sequence.
    EXPECT_EQ(janela.Q_ValidaRotaMonitoramentoPOI.recordCount(), 2);

    // An earlier failure does not keep "Envia" out: it starts over.
    janela.log.limpar();
    // The log was cleared just before, so these four lines all belong to the second press.
    EXPECT_EQ(janela.executaBotao(Botao::Envia), ResultadoBotao::Falhou);
    EXPECT_EQ(janela.log.linhas().size(), 4u);
}

TEST_F(OperacoesTest, LoadHeaderOfATrafegusLoad) {
    MonitoramentoViagens janela(database);
    janela.vCodigoEmpresa = 5;
    janela.vSequencialRomaneio = 501;
    janela.FormShow();
    EXPECT_EQ(janela.vIdApi, kApiTrafegus);
    // A reference to the window's own query, which stays on its current row; the fields below are
    // read from there.
    const db::Query& romaneio = janela.Q_Romaneio;
    ASSERT_EQ(romaneio.recordCount(), 2); // one row per order
    // Order numbers come padded with zeros to 15 characters: 5009 has four digits and gets eleven
    // zeros.
    EXPECT_EQ(romaneio.fieldByName("sequencial_pedido").asString(), "000000000005009");
    EXPECT_EQ(romaneio.fieldByName("placa_veiculo").asString(), "GHI1J23");
    EXPECT_EQ(romaneio.fieldByName("tipo_rodado").asString(), "5"); // 04: Utilitário de Carga
    EXPECT_EQ(romaneio.fieldByName("cpf_cnpj_motorista").asString(), "789.123.456-64");
    // A load without a trip code reads as "0", not as an empty text. That is the trip 0 which the
    // service rejects in the T_status1_resolve_passes case.
    EXPECT_EQ(romaneio.fieldByName("id_viagem_trafegus").asString(), "0");
    EXPECT_EQ(romaneio.fieldByName("status_monitoramento").asInteger(), 0);
    EXPECT_EQ(romaneio.fieldByName("rota_monitoramento_pendente").asInteger(), 1);
}

// A NULL layout matches none of the three systems, so no API is chosen and vIdApi stays 0.
// Validation lets "Envia" through and the authentication fails with two lines, the second naming
// API 0.
TEST_F(OperacoesTest, OtherLayoutFailsOnTheMissingLoginResource) {
    rawExec("UPDATE KORVA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = NULL WHERE CODIGO_EMPRESA = 3");
    MonitoramentoViagens janela(database);
    janela.vCodigoEmpresa = 3;
    janela.vSequencialRomaneio = 301;
    janela.FormShow();
    EXPECT_EQ(janela.vIdApi, 0);
    EXPECT_EQ(janela.executaBotao(Botao::Envia), ResultadoBotao::Falhou);
    EXPECT_THAT(redLines(janela.log),
                ElementsAre("Atenção, recurso login não parametrizado no Console de Integração",
                            "Atenção, recurso Authenticate não parametrizado na API 0, verifique "
                            "no console de Integração."));
}

// The first window has no load set, so the refusal depends on the layout alone.
TEST_F(OperacoesTest, RavexOnlyOperationsRefuseAnotherLayout) {
    MonitoramentoViagens janela(database);
    janela.vCodigoEmpresa = 5;
    janela.FormShow();
    EXPECT_EQ(janela.executaBotao(Botao::EnviaPedidos), ResultadoBotao::Falhou);
    // at(0) throws when there is no red line, which fails the test instead of reading past the
    // end.
    EXPECT_THAT(redLines(janela.log).at(0), StartsWith("Atenção, operação \"Envia Pedido\" "
                                                       "disponível apenas para o sistema de "
                                                       "monitoramento Ravex"));

    MonitoramentoViagens ravex(database);
    ravex.vCodigoEmpresa = 4;
    ravex.FormShow();
    EXPECT_FALSE(ravex.Q_Romaneio.active()); // "X" outside invoicing shows no load
    // "CancelarRotas" is refused even under the Ravex layout, with a message that names the
    // operation.
    EXPECT_EQ(ravex.executaBotao(Botao::CancelarRotas), ResultadoBotao::Falhou);
    EXPECT_THAT(redLines(ravex.log).at(0), HasSubstr("cancelamento de rotas (Ravex)"));
}

// The trigger aborts the update of the token column, so the error arises in the middle of the
// authentication, after validation has passed.
TEST_F(OperacoesTest, AnEscapedErrorIsShownAndLoggedUnderTheLastResource) {
    // Storing the new token fails in the database: the error leaves the operation.
    rawExec(
        "CREATE TRIGGER KORVA_MAT.FALHA_TOKEN BEFORE UPDATE OF TOKEN ON KORVA_MAT.INTEGRACAO_API "
        "BEGIN SELECT RAISE(ABORT, 'gravação do token recusada'); END");
    MonitoramentoViagens janela(database);
    janela.vCodigoEmpresa = 3;
    janela.vSequencialRomaneio = 301;
    janela.FormShow();
    // Set after FormShow on purpose of the check: the expected error is reached only if the button
    // reads the status again, because at status 0 "Resolve" is refused before any token is stored.
    rawExec(status(3, 1));
    EXPECT_EQ(janela.executaBotao(Botao::Resolve), ResultadoBotao::Falhou);
    ASSERT_FALSE(janela.log.linhas().empty());
    EXPECT_THAT(janela.log.linhas().back().texto, HasSubstr("gravação do token recusada"));
    // Black separates an error caught by the handler from the refusals, which are red.
    EXPECT_EQ(janela.log.linhas().back().cor, CorLog::Preto);
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    // The row begins directly with the operation: no identifier had been set when the error
    // escaped. The load is still its key.
    EXPECT_THAT(rows[0], StartsWith("INCLUSÃO | 301 | "));
    EXPECT_THAT(rows[0], HasSubstr("gravação do token recusada"));
    // The row is filed under resource 101, the last one in use when the update failed.
    EXPECT_EQ(rawValue("SELECT ID_INTEGRACAO_RECURSO FROM KORVA_MAT.INTEGRACAO_LOG"), "101");
}

// Surrounding blanks do not matter: both spellings advance the same sequence, so the second value
// is exactly one higher.
TEST_F(OperacoesTest, SequenceRoutine) {
    MonitoramentoViagens janela(database);
    const double first = janela.Sequence(" KORVA_MAT.SQ_INTEGRACAO_LOG ");
    EXPECT_EQ(janela.Sequence("KORVA_MAT.SQ_INTEGRACAO_LOG"), first + 1);
    try {
        janela.Sequence("KORVA_MAT.SQ_NAO_EXISTE ");
        // Reached only if no exception was thrown, in which case it fails the test and leaves it.
        FAIL() << "no error";
    } catch (const Error& error) {
        // The message carries the name without the trailing blank that was passed in.
        EXPECT_STREQ(error.what(), "Sequence KORVA_MAT.SQ_NAO_EXISTE não existe!");
    }
}

} // namespace
} // namespace korva::trip_monitoring::test
