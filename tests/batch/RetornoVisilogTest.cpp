// korva-rotas retorno under layout 2: the routes of the period from the Visilog stand-in
// (korva-services' code on a loopback port, reading the test's database), as a separate process
// that finds the service through KORVA_VISILOG_URL.
#include "LoopbackServer.h"
#include "RotasProcesso.h"
#include "route_import/RoterizacaoVisilogWS.h"
#include "visilog/ServicoVisilog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

namespace korva::batch::test {
namespace {

class RetornoVisilog : public ::testing::Test, public RotasFixture {
protected:
    RetornoVisilog() {
        servico.configuracao().banco = banco();
        servico.mount(server);
        escuta = std::make_unique<services::LoopbackServer>(server);
        setenv(route_import::kVariavelEnderecoVisilog, escuta->address().c_str(), 1);
    }
    ~RetornoVisilog() override { unsetenv(route_import::kVariavelEnderecoVisilog); }

    services::visilog::ServicoVisilog servico;
    httplib::Server server;
    std::unique_ptr<services::LoopbackServer> escuta;
};

TEST_F(RetornoVisilog, ImportsTheServicesRoutesAndPrintsTheStoredInconsistencies) {
    const auto r = rotas({"--company", "2", "retorno", "--format", "csv"});
    EXPECT_EQ(r.codigo, 1) << r.erros;
    EXPECT_EQ(linhas(r.saida),
              (std::vector<std::string>{"SEQUENCIAL_PEDIDO,PLACA,DESCRICAO_INCONSISTENCIA",
                                        "0,,Placa não Cadastrada para a Rota: 102",
                                        "1004,MNO 3456,O pedido não é da empresa selecionada.",
                                        "2005,MNO 3456,O pedido já está vinculado ao romaneio "
                                        "201."}));
    EXPECT_NE(r.erros.find("error: Os pedidos listados não foram importados"), std::string::npos);
    EXPECT_EQ(coluna("SELECT R.PLACA_VEICULO || ' ' || P.ORDEM_CARREGAMENTO FROM "
                     "KORVA_VEN.PEDIDO P, KORVA_VEN.ROMANEIO R WHERE P.SEQUENCIAL_PEDIDO = 2004 "
                     "AND R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"),
              std::vector<std::string>{"MNO 3456 3"});
}

// The preview of the same period says what the import does: it would keep the valid orders and
// refuse the others, so it exits with 2 as the import exits with 1, and writes nothing.
TEST_F(RetornoVisilog, PreviewOfAPeriodThatWouldRefuseOrdersSaysSo) {
    const auto previa = rotas({"--company", "2", "retorno", "--preview", "--format", "json"});
    EXPECT_EQ(previa.codigo, 2) << previa.erros;
    const auto documento = nlohmann::json::parse(previa.saida);
    EXPECT_FALSE(documento.at("importacaoRecusada").get<bool>());
    EXPECT_TRUE(documento.at("pedidosRecusados").get<bool>());
    EXPECT_EQ(documento.at("inconsistencias").size(), 3u);
    EXPECT_NE(previa.erros.find("recusaria os pedidos com inconsistência e gravaria os demais"),
              std::string::npos)
        << previa.erros;
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR"),
              std::vector<std::string>{"5"});
    EXPECT_EQ(rotas({"--company", "2", "retorno"}).codigo, 1);
}

TEST_F(RetornoVisilog, PeriodWithoutRoutesAndMisuse) {
    const auto vazio =
        rotas({"--company", "2", "--from", "01/01/2020", "--to", "31/01/2020", "retorno"});
    EXPECT_EQ(vazio.codigo, 0) << vazio.erros;
    EXPECT_NE(vazio.erros.find("warning: Não foi Encontrada rotas Ativas nesse Período!"),
              std::string::npos);
    EXPECT_EQ(rotas({"--company", "2", "retorno", "rotas.txt"}).codigo, 2);
    EXPECT_EQ(rotas({"--company", "3", "retorno"}).codigo, 2);
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR"),
              std::vector<std::string>{"5"});
}

} // namespace
} // namespace korva::batch::test
