// An import owns its transaction: one found open is not joined (the run is refused and that
// transaction rolled back), and one that the database ends underneath (SQLite rolls back by
// itself on a full disk, an I/O error, a busy lock, lack of memory) fails the run instead of
// letting it go on statement by statement in automatic-commit mode.
#include "FrameFixture.h"
#include "db/Query.h"
#include "db/Transacao.h"
#include "route_import/ImportacaoPathFindRotas.h"

#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

namespace korva::route_import::test {
namespace {

const std::string kErro = "error: Não foi possível importar o arquivo. Ocorreu o seguinte erro: ";

// A progress sink that runs something the n-th time the import lets events run.
class ProgressoComEfeito final : public ProgressSink {
public:
    void setLabel(const std::string&) override {}
    void setMaximum(int) override {}
    void setPosition(int) override {}
    void processEvents() override {
        if (++chamadas == quando && efeito)
            efeito();
    }
    int chamadas = 0;
    int quando = 0;
    std::function<void()> efeito;
};

class TransacaoImportacaoTest : public FrameFixture {
protected:
    TransacaoImportacaoTest() { importador.idTipoDespesaPedagio = Variant(1); }

    double importa() {
        return importador.processaRetorno(
            escreveArquivo("rotas.txt", {cabecalhoPathFind("ABC-1234", 2, 38.4, 12.5),
                                         entregaPathFind("ABC-1234", 1, 101, 3001),
                                         entregaPathFind("ABC-1234", 2, 102, 3002),
                                         cabecalhoPathFind("DEF 5678", 1, 22.7, 0),
                                         entregaPathFind("DEF-5678", 1, 103, 3003)}),
            3);
    }

    ProgressoComEfeito progresso;
    ImportacaoPathFindRotas importador{database, progresso};
};

TEST_F(TransacaoImportacaoTest, ATransactionFoundOpenIsRolledBackAndTheImportRefused) {
    const auto antes = retratoTabelas();
    database.startTransaction();
    db::Query(database, "DELETE FROM KORVA.CLAUSULA_IN").execSql(); // someone else's work
    EXPECT_EQ(importa(), kResultadoFalha);
    EXPECT_EQ(dialogos->log, std::vector<std::string>{kErro + db::kTransacaoJaAberta});
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(retratoTabelas(), antes);
    // The owner of the transaction finds it gone instead of going on outside of it.
    EXPECT_THROW(db::Query(database, "DELETE FROM KORVA.CLAUSULA_IN").execSql(), db::DatabaseError);
    database.rollback();
    EXPECT_NO_THROW(db::Query(database, "DELETE FROM KORVA.CLAUSULA_IN").execSql());
}

TEST_F(TransacaoImportacaoTest, ATransactionLostUnderneathFailsTheImportAndLeavesNothing) {
    const auto antes = retratoTabelas();
    // Between the second and third line the database ends the transaction by itself.
    progresso.quando = 2;
    progresso.efeito = [this] {
        ASSERT_TRUE(database.inTransaction());
        ASSERT_EQ(sqlite3_exec(demo.handle(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    };
    EXPECT_EQ(importa(), kResultadoFalha);
    EXPECT_EQ(dialogos->log, std::vector<std::string>{kErro + db::kTransacaoDesfeita});
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(retratoTabelas(), antes);
    // The connection works normally again afterwards.
    progresso.efeito = nullptr;
    dialogos->log.clear();
    EXPECT_GT(importa(), 5);
}

// After the commit the file is stored in the return and the loading order adjusted, each in
// automatic commit. When one of them fails the loads exist: the user reads what was committed
// and what failed afterwards, and the result stays the return's id.
struct FalhaPosterior {
    const char* nome;
    std::vector<const char*> gatilhos; // triggers that make the step fail
    std::vector<const char*> falhas;   // what the message says failed
};

class ConclusaoImportacaoTest : public TransacaoImportacaoTest,
                                public ::testing::WithParamInterface<FalhaPosterior> {};

const char* const kGatilhoArquivo =
    "CREATE TRIGGER KORVA_VEN.TESTE_ARQUIVO BEFORE UPDATE OF ARQUIVO ON "
    "KORVA_VEN.RETORNO_ROTEIRIZADOR BEGIN SELECT RAISE(ABORT, 'disco cheio'); END";
const char* const kGatilhoOrdem =
    "CREATE TRIGGER KORVA_VEN.TESTE_ORDEM BEFORE UPDATE OF ORDEM_CARREGAMENTO ON "
    "KORVA_VEN.PEDIDO BEGIN SELECT RAISE(ABORT, 'pedido bloqueado'); END";

TEST_P(ConclusaoImportacaoTest, AFailureAfterTheCommitIsSaidAsSuch) {
    for (const char* gatilho : GetParam().gatilhos)
        rawExec(gatilho);
    const double resultado = importa();
    ASSERT_GT(resultado, 0);
    const std::string id = std::to_string(static_cast<long long>(resultado));
    // The return's three orders are on their loads.
    EXPECT_EQ(rawValue("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP JOIN "
                       "KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = RP.SEQUENCIAL_PEDIDO WHERE "
                       "P.SEQUENCIAL_ROMANEIO IS NOT NULL AND RP.ID_RETORNO_ROTEIRIZADOR = " +
                       id),
              "3");
    ASSERT_EQ(dialogos->log.size(), 1u);
    const std::string& mensagem = dialogos->log[0];
    EXPECT_EQ(mensagem.rfind("warning: Arquivo importado: o retorno " + id +
                                 " e as suas cargas foram gravados.",
                             0),
              0u)
        << mensagem;
    for (const char* falha : GetParam().falhas)
        EXPECT_NE(mensagem.find(falha), std::string::npos) << mensagem;
    EXPECT_EQ(mensagem.find("Não foi possível importar o arquivo"), std::string::npos);
    EXPECT_FALSE(database.inTransaction());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ConclusaoImportacaoTest,
    ::testing::Values(
        FalhaPosterior{"StoringTheFile",
                       {kGatilhoArquivo},
                       {"não foi possível guardar o arquivo no retorno", "disco cheio"}},
        FalhaPosterior{"AdjustingTheLoadingOrder",
                       {kGatilhoOrdem},
                       {"não foi possível ajustar a ordem dos pedidos", "pedido bloqueado"}},
        FalhaPosterior{
            "Both", {kGatilhoArquivo, kGatilhoOrdem}, {"disco cheio", "pedido bloqueado"}}),
    [](const ::testing::TestParamInfo<FalhaPosterior>& info) { return info.param.nome; });

} // namespace
} // namespace korva::route_import::test
