// korva-rotas under layout 4 (Ravex 2.0) against the Ravex stand-in of korva-services: enviar,
// retorno without a file, and carga-inicial veiculos print the monitoring window's progress
// lines and end by its failures.
#include "CadastroBanco.h"
#include "LoopbackServer.h"
#include "RavexServico.h"
#include "RotasProcesso.h"
#include "ServicosMonitoramento.h"

#include <gmock/gmock.h>
#include <httplib.h>

using ::testing::Contains;
using ::testing::HasSubstr;

namespace korva::batch::test {
namespace {

class RavexRotas : public ::testing::Test, public RotasFixture {
protected:
    RavexRotas() {
        servicos.mount(server);
        ravex.mount(server);
        listening = std::make_unique<services::LoopbackServer>(server);
        executar("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = REPLACE(URL, '127.0.0.1:8790', "
                 "'127.0.0.1:" +
                 std::to_string(listening->port()) + "')");
        // What the ERP already holds (the vehicle ABC-1234 among it), Ravex knows.
        ravex.carregaIdsDoBanco(planner::Banco(banco(), "KORVA").database());
    }

    services::monitoring::ServicosMonitoramento servicos;
    services::monitoring::RavexServico ravex{servicos};
    httplib::Server server;
    std::unique_ptr<services::LoopbackServer> listening;
};

TEST_F(RavexRotas, EnviarThenRetornoPutTheOrdersInLoads) {
    auto r = rotas({"--company", "4", "enviar", "--orders", "4002"});
    EXPECT_EQ(r.codigo, 0) << r.saida << r.erros;
    EXPECT_THAT(linhas(r.saida), Contains("success: Pedido 4002 integrado com sucesso..."));

    r = rotas({"--company", "4", "retorno"});
    EXPECT_EQ(r.codigo, 0) << r.saida << r.erros;
    EXPECT_THAT(r.saida, HasSubstr("concluída..."));
    EXPECT_THAT(coluna("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P, KORVA_VEN.ROMANEIO R WHERE "
                       "R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO AND P.SEQUENCIAL_PEDIDO = "
                       "4002 AND R.ID_INTEGRACAO_RAVEX IS NOT NULL"),
                ::testing::ElementsAre("1"));

    // Another layout: enviar refuses and says why.
    r = rotas({"--company", "3", "enviar", "--all"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_THAT(r.erros, HasSubstr("layout 4"));
}

} // namespace
} // namespace korva::batch::test
