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

} // namespace
} // namespace korva::route_import::test
