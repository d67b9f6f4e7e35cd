// The stand-in database under real korva-rotas processes: killed at random moments while they
// export or import (the database is each time exactly as before or as after a commit, and
// sound), and two of them working on the same database at the same moment (they wait for each
// other and each sees only its own IN-list rows).
#include "BancoArquivo.h"
#include "ProcessoParalelo.h"
#include "RotasProcesso.h"
#include "TestSupport.h"
#include "VolumeOrders.h"

#include <hostdb/HostDatabase.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <thread>

namespace korva::batch::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPedidos = 300;
constexpr int kPrimeiroPedidoEmpresa5 = 2000001;
constexpr int kMortes = 20;

std::vector<std::string> argumentosRotas(const std::string& banco, int empresa,
                                         std::vector<std::string> acao) {
    std::vector<std::string> args{KORVA_ROTAS_BINARY, "--db", banco, "--company",
                                  std::to_string(empresa)};
    args.insert(args.end(), acao.begin(), acao.end());
    return args;
}

// Databases shared by the tests of this file (built once): the demo data with kPedidos more
// pending orders of company 3 and of company 5, none needing the tax-registry check; the same
// after company 3's export, with the planner's return file for it.
class ArmazenamentoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<korva::test::TempDir>();
        base_ = dir_->file("base.db");
        copiarBanco(korva::test::freshDatabase(*dir_), base_);
        korva::test::addPendingOrders(base_, kPedidos, 3, pasta(3));
        korva::test::addPendingOrders(base_, kPedidos, 5, pasta(5), kPrimeiroPedidoEmpresa5);
        {
            Banco banco(base_);
            // No tax-registry check: the export's only writes are the integration status.
            banco.executar("UPDATE KORVA_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 0");
            // Company 5 lists its orders by their billing or delivery day: within the period.
            banco.executar("UPDATE KORVA_VEN.PEDIDO SET DATA_FATURAMENTO = DATA_EMISSAO,"
                           " DATA_ENTREGA = DATA_EMISSAO WHERE SEQUENCIAL_PEDIDO >= " +
                           std::to_string(kPrimeiroPedidoEmpresa5));
            banco.executar("UPDATE KORVA_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', "
                           "EDOC_PORTA = 1");
        }
        exportado_ = dir_->file("exportado.db");
        copiarBanco(base_, exportado_);
        const auto inicio = Clock::now();
        ProcessoParalelo exportacao(argumentosRotas(exportado_, 3, {"gerar", "pendentes", "--all"}),
                                    dir_->file("exportacao.out"), dir_->file("exportacao.err"));
        ASSERT_EQ(exportacao.esperar(), 0) << conteudo(dir_->file("exportacao.err"));
        duracaoExportacao_ = Clock::now() - inicio;
        retorno_ = dir_->file("rotas.txt");
        ProcessoParalelo planejador({KORVA_PLANNER_BINARY, "pathfind", "--folder", pasta(3), "--db",
                                     exportado_, "--origin", "-23.5505,-46.6333", "--out",
                                     retorno_},
                                    dir_->file("planner.out"), dir_->file("planner.err"));
        ASSERT_EQ(planejador.esperar(), 0) << conteudo(dir_->file("planner.err"));
        // The import to its end once: the state after its commit, and how long it takes.
        importado_ = dir_->file("importado.db");
        copiarBanco(exportado_, importado_);
        const auto inicioImportacao = Clock::now();
        ProcessoParalelo importacao(argumentosRotas(importado_, 3, {"retorno", retorno_}),
                                    dir_->file("importacao.out"), dir_->file("importacao.err"));
        ASSERT_EQ(importacao.esperar(), 0) << conteudo(dir_->file("importacao.err"));
        duracaoImportacao_ = Clock::now() - inicioImportacao;
    }
    static void TearDownTestSuite() { dir_.reset(); }

    static std::string pasta(int empresa) {
        return dir_->file("exportacao-" + std::to_string(empresa));
    }

    // Runs korva-rotas on a fresh copy of `modelo` and kills it after a random moment within
    // the duration of a whole run; returns the copy's path.
    std::string matarDuranteExecucao(const std::string& modelo, int empresa,
                                     const std::vector<std::string>& acao,
                                     Clock::duration duracao) {
        const std::string banco = dir_->file("morte.db");
        copiarBanco(modelo, banco);
        std::uniform_int_distribution<long long> momento(
            0, std::chrono::duration_cast<std::chrono::microseconds>(duracao).count());
        ProcessoParalelo processo(argumentosRotas(banco, empresa, acao), dir_->file("morte.out"),
                                  dir_->file("morte.err"));
        std::this_thread::sleep_for(std::chrono::microseconds(momento(aleatorio_)));
        if (processo.matar())
            ++mortos_;
        return banco;
    }

    static void verificarIntegridade(const Banco& banco) {
        EXPECT_EQ(banco.valor("PRAGMA integrity_check"), "ok");
    }

    static inline std::unique_ptr<korva::test::TempDir> dir_;
    static inline std::string base_, exportado_, importado_, retorno_;
    static inline Clock::duration duracaoExportacao_{}, duracaoImportacao_{};
    std::mt19937 aleatorio_{std::random_device{}()};
    int mortos_ = 0;
};

// The import is one transaction over several schemas (loads, orders, the return, the toll
// expense): after a kill the database holds all of it or none of it. After that commit the
// import stores the file in the return and sets each load's loading order, each a commit of its
// own: those columns may stand before or after them.
TEST_F(ArmazenamentoTest, ImportacaoMortaDeixaOBancoComoAntesOuComoDepois) {
    const std::set<std::string> depoisDoCommit{
        oracle::storageTable("KORVA_VEN", "PEDIDO.ORDEM_CARREGAMENTO"),
        oracle::storageTable("KORVA_VEN", "PEDIDO.ORDEM_ENTREGA"),
        oracle::storageTable("KORVA_VEN", "RETORNO_ROTEIRIZADOR.ARQUIVO")};
    const auto antes = Banco(exportado_).conteudo();
    const auto depois = Banco(importado_).conteudo({}, depoisDoCommit);
    ASSERT_NE(antes, Banco(importado_).conteudo());
    int comoAntes = 0;
    for (int vez = 1; vez <= kMortes; ++vez) {
        const std::string caminho =
            matarDuranteExecucao(exportado_, 3, {"retorno", retorno_}, duracaoImportacao_);
        Banco banco(caminho);
        verificarIntegridade(banco);
        const auto agora = banco.conteudo();
        const bool igualAntes = agora == antes;
        const auto agoraSemOrdem = banco.conteudo({}, depoisDoCommit);
        EXPECT_TRUE(igualAntes || agoraSemOrdem == depois)
            << "kill " << vez << ": differs from the state before in" << diferencas(agora, antes)
            << " and from the state after in" << diferencas(agoraSemOrdem, depois);
        comoAntes += igualAntes ? 1 : 0;
    }
    EXPECT_GT(mortos_, 0) << "no kill found the import running";
    RecordProperty("killed_running", mortos_);
    RecordProperty("as_before", comoAntes);
}

// The export commits each order's integration status by itself: after a kill every other table
// is as before, every status row written is whole, and the sequence's counter stands past every
// number used (none is handed out twice by the next run, which exports the rest).
TEST_F(ArmazenamentoTest, ExportacaoMortaDeixaCadaPedidoComoAntesOuComoDepois) {
    const std::set<std::string> situacao{oracle::storageTable("KORVA_VEN", "PEDIDO_INTEGRACAO"),
                                         oracle::storageTable("KORVA_VEN", "CLIENTE_INTEGRACAO")};
    const auto antes = Banco(base_).conteudo(situacao);
    const std::string kMaiorId =
        "SELECT COALESCE(MAX(ID_PEDIDO_INTEGRACAO), 0) FROM KORVA_VEN.PEDIDO_INTEGRACAO";
    const long long maiorIdAntes = std::stoll(Banco(base_).valor(kMaiorId));
    for (int vez = 1; vez <= kMortes; ++vez) {
        const std::string caminho =
            matarDuranteExecucao(base_, 3, {"gerar", "pendentes", "--all"}, duracaoExportacao_);
        {
            Banco banco(caminho);
            verificarIntegridade(banco);
            const auto agora = banco.conteudo(situacao);
            EXPECT_TRUE(agora == antes)
                << "kill " << vez << ": changed" << diferencas(agora, antes);
            EXPECT_EQ(
                banco.valor("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO_INTEGRACAO PI"
                            " WHERE PI.SEQUENCIAL_PEDIDO >= " +
                            std::to_string(korva::test::kFirstVolumeOrder) +
                            " AND (PI.SITUACAO_INTEGRACAO <> 'E' OR PI.NOME_ARQUIVO IS NULL)"),
                "0")
                << "kill " << vez;
            const long long maiorId = std::stoll(banco.valor(kMaiorId));
            const std::string arquivoContadores = oracle::databaseFiles(caminho).back();
            long long contador = 0;
            if (fs::exists(arquivoContadores)) {
                // A process killed while it opened the counters leaves them without the table.
                const Banco contadores(arquivoContadores);
                if (contadores.valor("SELECT COUNT(*) FROM sqlite_master") != "0")
                    contador = std::stoll(contadores.valor(
                        "SELECT COALESCE(MAX(LAST_NUMBER), 0) FROM SEQUENCE_VALUES WHERE NAME = "
                        "'SQ_PEDIDO_INTEGRACAO'"));
            }
            if (maiorId > maiorIdAntes) {
                EXPECT_GE(contador, maiorId) << "kill " << vez;
            }
        }
        const std::string kFaltando = "SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P"
                                      " WHERE P.SEQUENCIAL_PEDIDO >= " +
                                      std::to_string(korva::test::kFirstVolumeOrder) +
                                      " AND P.CODIGO_EMPRESA = 3 AND NOT EXISTS (SELECT 1"
                                      " FROM KORVA_VEN.PEDIDO_INTEGRACAO PI WHERE"
                                      " PI.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)";
        if (vez % 5 == 0 && Banco(caminho).valor(kFaltando) != "0") {
            // The next run exports what is left without reusing a number.
            ProcessoParalelo resto(argumentosRotas(caminho, 3, {"gerar", "pendentes", "--all"}),
                                   dir_->file("resto.out"), dir_->file("resto.err"));
            EXPECT_EQ(resto.esperar(), 0) << conteudo(dir_->file("resto.err"));
            EXPECT_EQ(Banco(caminho).valor(kFaltando), "0");
        }
    }
    EXPECT_GT(mortos_, 0) << "no kill found the export running";
}

// How many of the orders de..ate a folder's files name (their numbers, zero-padded or not).
std::size_t pedidosNosArquivos(const std::string& pasta, long long de, long long ate) {
    std::string textos;
    for (const auto& arquivo : fs::directory_iterator(pasta))
        textos += conteudo(arquivo.path().string()) + "\n";
    std::size_t encontrados = 0;
    for (long long pedido = de; pedido <= ate; ++pedido)
        if (textos.find(std::to_string(pedido)) != std::string::npos)
            ++encontrados;
    return encontrados;
}

// Two exports of different companies at the same moment, each through key 1 of the IN-list:
// both finish, each file holds only its own company's orders, every order is registered.
TEST_F(ArmazenamentoTest, DuasExportacoesAoMesmoTempoNaoSeMisturam) {
    const std::string banco = dir_->file("duas.db");
    copiarBanco(base_, banco);
    for (int empresa : {3, 5})
        fs::remove_all(pasta(empresa));
    ProcessoParalelo empresa3(argumentosRotas(banco, 3, {"gerar", "pendentes", "--all"}),
                              dir_->file("e3.out"), dir_->file("e3.err"));
    ProcessoParalelo empresa5(argumentosRotas(banco, 5, {"gerar", "pendentes", "--all"}),
                              dir_->file("e5.out"), dir_->file("e5.err"));
    EXPECT_EQ(empresa3.esperar(), 0) << conteudo(dir_->file("e3.err"));
    EXPECT_EQ(empresa5.esperar(), 0) << conteudo(dir_->file("e5.err"));
    for (const char* erros : {"e3.err", "e5.err"}) {
        EXPECT_EQ(conteudo(dir_->file(erros)).find("locked"), std::string::npos);
        EXPECT_EQ(conteudo(dir_->file(erros)).find("ORA-00054"), std::string::npos);
    }

    const long long primeiro3 = korva::test::kFirstVolumeOrder;
    const long long primeiro5 = kPrimeiroPedidoEmpresa5;
    const auto todos = static_cast<std::size_t>(kPedidos);
    EXPECT_EQ(pedidosNosArquivos(pasta(3), primeiro5, primeiro5 + kPedidos - 1), 0u);
    EXPECT_EQ(pedidosNosArquivos(pasta(5), primeiro3, primeiro3 + kPedidos - 1), 0u);
    EXPECT_EQ(pedidosNosArquivos(pasta(3), primeiro3, primeiro3 + kPedidos - 1), todos);
    EXPECT_EQ(pedidosNosArquivos(pasta(5), primeiro5, primeiro5 + kPedidos - 1), todos);
    Banco resultado(banco);
    EXPECT_EQ(resultado.valor("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO_INTEGRACAO WHERE "
                              "SEQUENCIAL_PEDIDO >= " +
                              std::to_string(primeiro3) + " AND SITUACAO_INTEGRACAO = 'E'"),
              std::to_string(2 * kPedidos));
    verificarIntegridade(resultado);
}

// An import (one long transaction) while another process lists the orders again and again and a
// third exports another company: the lists answer during the import, the export waits for it,
// and all of them finish.
TEST_F(ArmazenamentoTest, ImportacaoEnquantoOutrosListamEExportam) {
    const std::string banco = dir_->file("importa-lista.db");
    copiarBanco(exportado_, banco);
    fs::remove_all(pasta(5));
    ProcessoParalelo importacao(argumentosRotas(banco, 3, {"retorno", retorno_}),
                                dir_->file("i.out"), dir_->file("i.err"));
    ProcessoParalelo exportacao(argumentosRotas(banco, 5, {"gerar", "pendentes", "--all"}),
                                dir_->file("x.out"), dir_->file("x.err"));
    int listas = 0;
    for (; listas < 3; ++listas) {
        ProcessoParalelo lista(argumentosRotas(banco, 3, {"list", "enviados", "--format", "csv"}),
                               dir_->file("l.out"), dir_->file("l.err"));
        ASSERT_EQ(lista.esperar(), 0) << conteudo(dir_->file("l.err"));
        EXPECT_GE(linhas(conteudo(dir_->file("l.out"))).size(), static_cast<std::size_t>(kPedidos));
    }
    EXPECT_EQ(importacao.esperar(), 0) << conteudo(dir_->file("i.err"));
    EXPECT_EQ(exportacao.esperar(), 0) << conteudo(dir_->file("x.err"));
    Banco resultado(banco);
    verificarIntegridade(resultado);
    EXPECT_EQ(resultado.valor("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 3"
                              " AND SEQUENCIAL_PEDIDO >= " +
                              std::to_string(korva::test::kFirstVolumeOrder) +
                              " AND SEQUENCIAL_ROMANEIO IS NULL"),
              "0");
    EXPECT_EQ(resultado.valor("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO_INTEGRACAO WHERE "
                              "SEQUENCIAL_PEDIDO >= " +
                              std::to_string(kPrimeiroPedidoEmpresa5)),
              std::to_string(kPedidos));
}

} // namespace
} // namespace korva::batch::test
