// The undo of a return (the database's undo and the closing messages) and the choice of the
// importer that "Processar Retorno" runs for a company's parameters.
#include "DetalhesFixture.h"

#include "route_import/RetornoRoteirizador.h"

namespace korva::route_import::test {
namespace {

using Lines = std::vector<std::string>;

// Return 1 is blocked by a started load, return 2 can be undone and return 5 is the Ravex one. The
// tests check both the result handed to the caller and the dialogs shown on the way.
class DesfazerRetornoTest : public DetalhesFixture {
protected:
    std::vector<std::string> retornos() const {
        return rawColumn("SELECT ID_RETORNO_ROTEIRIZADOR FROM KORVA_VEN.RETORNO_ROTEIRIZADOR "
                         "ORDER BY 1");
    }
};

TEST_F(DesfazerRetornoTest, AReturnWithAStartedLoadIsRefusedWithItsReasonKept) {
    // Return 1: load 302 has lots picked.
    EXPECT_EQ(desfazerRetorno(database, 1, 3), ResultadoDesfazer::Recusado);
    // The question comes before the attempt, so the log holds it even when the undo is refused.
    EXPECT_EQ(dialogs->log, (Lines{std::string("question: ") + kPerguntaDesfazer,
                                   std::string("information: ") + kDesfazerRecusado}));
    EXPECT_EQ(retornos(), (Lines{"1", "2", "3", "4", "5"}));
    // The refusal message is generic; the cause is left in the return's INCONSISTENCIAS column,
    // which must name the load in the way, 302.
    const auto reason = rawColumn("SELECT INCONSISTENCIAS FROM KORVA_VEN.RETORNO_ROTEIRIZADOR "
                                  "WHERE ID_RETORNO_ROTEIRIZADOR = 1");
    ASSERT_EQ(reason.size(), 1u);
    EXPECT_NE(reason[0].find("302"), std::string::npos) << reason[0];
    // Nothing of the return was undone.
    EXPECT_EQ(ordensCarregamento(301), "3016:2 3017:1");
    EXPECT_EQ(ordensCarregamento(302), "3018:1");
}

// The undo removes the return, its order rows and load 303. Order 3019 itself survives with its
// load set to Null, so it can be routed again.
TEST_F(DesfazerRetornoTest, AFreeReturnIsUndone) {
    EXPECT_EQ(desfazerRetorno(database, 2, 3), ResultadoDesfazer::Desfeito);
    EXPECT_EQ(dialogs->log, (Lines{std::string("question: ") + kPerguntaDesfazer,
                                   std::string("information: ") + kDesfazerConcluido}));
    EXPECT_EQ(retornos(), (Lines{"1", "3", "4", "5"}));
    EXPECT_EQ(rawColumn("SELECT IFNULL(SEQUENCIAL_ROMANEIO, 'NULL') FROM KORVA_VEN.PEDIDO WHERE "
                        "SEQUENCIAL_PEDIDO = 3019"),
              Lines{"NULL"});
    EXPECT_TRUE(
        rawColumn("SELECT 1 FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 303").empty());
    EXPECT_TRUE(rawColumn("SELECT 1 FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE "
                          "ID_RETORNO_ROTEIRIZADOR = 2")
                    .empty());
}

TEST_F(DesfazerRetornoTest, NoAnswerAndTheRavexLayoutLeaveTheDatabaseAlone) {
    // Scripts a "no" to the question. Tests that leave answers unset get past the question, as the
    // other results in this class show.
    dialogs->answers = {false};
    EXPECT_EQ(desfazerRetorno(database, 2, 3), ResultadoDesfazer::Cancelado);
    EXPECT_EQ(dialogs->log, Lines{std::string("question: ") + kPerguntaDesfazer});

    dialogs->log.clear();
    // The last argument is the company, and company 4 uses the Ravex layout. The layout is refused
    // after the question and before the database is asked.
    EXPECT_EQ(desfazerRetorno(database, 5, 4), ResultadoDesfazer::NaoPermitido);
    EXPECT_EQ(dialogs->log, (Lines{std::string("question: ") + kPerguntaDesfazer,
                                   std::string("information: ") + kDesfazerRavexNaoPermitido}));
    EXPECT_EQ(retornos(), (Lines{"1", "2", "3", "4", "5"}));
    // The database's undo was not called: it would have written why return 5 (invoiced) stays.
    EXPECT_EQ(rawColumn("SELECT IFNULL(INCONSISTENCIAS, 'NULL') FROM "
                        "KORVA_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = 5"),
              Lines{"NULL"});
    // Kept last because this call goes to the database directly, without the layout check of
    // desfazerRetorno, and may write the reason that the previous check expects to be Null.
    EXPECT_FALSE(desfazer_roteirizados(database, 5));
}

// desfazer_roteirizados turns a database error into false, so desfazerRetorno cannot tell a
// failure from a refusal and shows the same message for both.
TEST_F(DesfazerRetornoTest, AFailingUndoCallIsSwallowedAndReportedAsRefused) {
    // The database's routine fails (a table it reads is gone): no error reaches the caller, the
    // return stays and the user is pointed at the reason column.
    rawExec("DROP TABLE KORVA_VEN.ITEM_PEDIDO_LOTE");
    // The nested macros check two things in one call: that nothing is thrown and that the result
    // is false.
    EXPECT_NO_THROW(EXPECT_FALSE(desfazer_roteirizados(database, 2)));
    EXPECT_EQ(desfazerRetorno(database, 2, 3), ResultadoDesfazer::Recusado);
    EXPECT_EQ(dialogs->log.back(), std::string("information: ") + kDesfazerRecusado);
    EXPECT_TRUE(retornoExiste(database, 2));
}

// The three parameters are Variants so that a case can pass Null, as a company's row may hold.
struct CasoImportacao {
    const char* nome;
    Variant layout;
    Variant monitoramento;
    Variant layoutIntegracao;
    ImportacaoRetorno esperada;
};

// Does not use DetalhesFixture, since the choice depends only on the parameter values and shows no
// dialogs.
class ImportacaoDoLayoutTest : public ::testing::TestWithParam<CasoImportacao> {};

TEST_P(ImportacaoDoLayoutTest, ChoosesTheImporter) {
    const auto& caso = GetParam();
    db::Database database;
    korva::test::DemoDatabase demo;
    database.attach(db::HandleKind::Sqlite, demo.handle());
    // Builds a single row with the column names that ParametrosRetorno::ler reads, so each
    // combination is tested without changing a company's settings. The toll expense type is Null
    // in each case and must come out as 0.
    db::Query row(database, "SELECT :L LAYOUT_EXPORTACAO_DADOS, :U UTILIZA_MONITORAMENTO_VIAGEM, "
                            ":I LAYOUT_INTEGRACAO, NULL ID_TIPO_DESPESA_PEDAGIO FROM DUAL");
    row.setParam("L", caso.layout);
    row.setParam("U", caso.monitoramento);
    row.setParam("I", caso.layoutIntegracao);
    row.open();
    const auto parametros = ParametrosRetorno::ler(row);
    EXPECT_EQ(importacaoDoLayout(parametros), caso.esperada);
    EXPECT_EQ(tipoDespesaPedagio(parametros.idTipoDespesaPedagio).number(), 0.0);
    // Needed before the end of the scope: demo is declared after database, so it is destroyed
    // first.
    database.detach();
}

// Only layout 3 is shown to depend on the other two values: monitoring 1 with integration "P"
// selects PathFind14_6, while "T" or a Null monitoring value falls back to PathFind. Roadnet with
// the same 1 and "P" stays Roadnet. The first field also becomes the test's name, so it must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ImportacaoDoLayoutTest,
    ::testing::Values(
        CasoImportacao{"generico", 1, 0, Variant(), ImportacaoRetorno::Nenhuma},
        CasoImportacao{"visilog", 2, 0, Variant(), ImportacaoRetorno::Visilog},
        CasoImportacao{"pathfind", 3, 0, "P", ImportacaoRetorno::PathFind},
        CasoImportacao{"pathfind_monitorado_pathfind", 3, 1, "P", ImportacaoRetorno::PathFind14_6},
        CasoImportacao{"pathfind_monitorado_trafegus", 3, 1, "T", ImportacaoRetorno::PathFind},
        CasoImportacao{"pathfind_monitoramento_nulo", 3, Variant(), "P",
                       ImportacaoRetorno::PathFind},
        CasoImportacao{"ravex", 4, 1, "X", ImportacaoRetorno::Ravex},
        CasoImportacao{"roadnet", 5, 1, "P", ImportacaoRetorno::Roadnet},
        CasoImportacao{"sem_layout_de_arquivo", 9, 0, Variant(), ImportacaoRetorno::Nenhuma},
        CasoImportacao{"nulo", Variant(), 0, Variant(), ImportacaoRetorno::Nenhuma}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(DesfazerRetornoTest, ReadsTheCompanysParameters) {
    const auto pathfind = ParametrosRetorno::daEmpresa(database, 3);
    EXPECT_EQ(pathfind.layout, 3);
    EXPECT_EQ(pathfind.idTipoDespesaPedagio.number(), 1.0);
    EXPECT_EQ(pathfind.roteirizacaoCrossDocking.number(), 1.0);
    EXPECT_EQ(importacaoDoLayout(pathfind), ImportacaoRetorno::PathFind);
    EXPECT_EQ(tipoDespesaPedagio(pathfind.idTipoDespesaPedagio).number(), 1.0);

    // A company without a parameter row is no error: the layout reads as 0, which selects no
    // importer.
    const auto none = ParametrosRetorno::daEmpresa(database, 77); // no parameter row
    EXPECT_EQ(none.layout, 0);
    EXPECT_EQ(importacaoDoLayout(none), ImportacaoRetorno::Nenhuma);
}

} // namespace
} // namespace korva::route_import::test
