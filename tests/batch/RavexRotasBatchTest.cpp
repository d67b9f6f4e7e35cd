// korva-rotas under layout 4 (Ravex 2.0) against the Ravex stand-in of korva-services: enviar,
// retorno without a file, carga-inicial veiculos and monitoramento (the invoiced trip) print the
// monitoring window's progress lines and end by their failures.
#include "CadastroBanco.h"
#include "LoopbackServer.h"
#include "RavexServico.h"
#include "RotasProcesso.h"
#include "ServicosMonitoramento.h"

#include <gmock/gmock.h>
#include <httplib.h>

#include <mutex>
#include <set>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace korva::batch::test {
namespace {

class RavexRotas : public ::testing::Test, public RotasFixture {
protected:
    RavexRotas() {
        servicos.mount(server);
        ravex.mount(server);
        // Every request's client port: one per connection.
        server.set_logger([this](const httplib::Request& request, const httplib::Response&) {
            std::lock_guard lock(mutexConexoes);
            ++requisicoes;
            conexoes.insert(request.remote_port);
        });
        listening = std::make_unique<services::LoopbackServer>(server);
        executar("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = REPLACE(URL, '127.0.0.1:8790', "
                 "'127.0.0.1:" +
                 std::to_string(listening->port()) + "')");
        // What the ERP already holds (the vehicle ABC-1234 among it), Ravex knows.
        ravex.carregaIdsDoBanco(planner::Banco(banco(), "KORVA").database());
    }
    // The trip, delivery, invoice and item ids of load 402 that are stored.
    std::string idsGuardados() {
        return coluna("SELECT (SELECT COUNT(ID_VIAGEM_MONITORAMENTO) FROM KORVA_VEN.ROMANEIO "
                      "WHERE SEQUENCIAL_ROMANEIO = 402) || ' ' || (SELECT "
                      "COUNT(ID_ENTREGA_MONITORAMENTO) FROM KORVA_VEN.PEDIDO WHERE "
                      "SEQUENCIAL_ROMANEIO = 402) || ' ' || (SELECT "
                      "COUNT(ID_INTEGRACAO_MONITORAMENTO) FROM KORVA_NFE.NOTA_FISCAL WHERE "
                      "ID_NOTA_FISCAL IN (5, 6, 7)) || ' ' || (SELECT "
                      "COUNT(ID_INTEGRACAO_MONITORAMENTO) FROM KORVA_NFE.ITEM_NOTA WHERE "
                      "ID_NOTA_FISCAL IN (5, 6, 7)) FROM DUAL")
            .at(0);
    }

    services::monitoring::ServicosMonitoramento servicos;
    services::monitoring::RavexServico ravex{servicos};
    httplib::Server server;
    std::unique_ptr<services::LoopbackServer> listening;
    std::mutex mutexConexoes;
    int requisicoes = 0;
    std::set<int> conexoes;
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

// One enviar of several orders is one operation: its many calls to Ravex (login, registrations,
// orders, items) all go over one connection.
TEST_F(RavexRotas, EnviarOfSeveralOrdersKeepsOneConnection) {
    const auto r = rotas({"--company", "4", "enviar", "--all"});
    EXPECT_EQ(r.codigo, 0) << r.saida << r.erros;
    EXPECT_THAT(linhas(r.saida), Contains("success: Pedido 4002 integrado com sucesso..."));
    std::lock_guard lock(mutexConexoes);
    EXPECT_GT(requisicoes, 10);
    EXPECT_EQ(conexoes.size(), 1u) << requisicoes << " requests";
}

// Demo load 402 as an invoiced trip: sent, sent again with nothing to send, then cancelled.
TEST_F(RavexRotas, MonitoramentoSendsTheInvoicedTripAndCancelsIt) {
    const std::vector<std::string> carga = {"--company", "4", "monitoramento", "402"};
    std::string impresso;
    const auto botao = [&](const char* nome) {
        auto args = carga;
        args.push_back(nome);
        auto resultado = rotas(args);
        impresso += resultado.saida + resultado.erros;
        return resultado;
    };

    auto r = botao("envia");
    EXPECT_EQ(r.codigo, 0) << r.saida << r.erros;
    EXPECT_THAT(linhas(r.saida), Contains("success: Viagem Faturada enviada com sucesso"));
    EXPECT_THAT(linhas(r.saida), Contains("success: Notas Fiscal Concluída"));
    EXPECT_EQ(idsGuardados(), "1 2 3 5");
    EXPECT_EQ(ravex.recebidos("itemNota").size(), 5u);

    // Everything is integrated: only lookups.
    r = botao("envia");
    EXPECT_EQ(r.codigo, 0) << r.saida << r.erros;
    EXPECT_THAT(linhas(r.saida), Contains("notice: Viagem já está integrado com Ravex"));
    EXPECT_THAT(linhas(r.saida), Not(Contains(HasSubstr("enviada com sucesso"))));
    EXPECT_EQ(ravex.requisicoes("viagem"), 1);
    EXPECT_EQ(ravex.requisicoes("itemNota"), 5);

    r = botao("cancela");
    EXPECT_EQ(r.codigo, 0) << r.saida << r.erros;
    EXPECT_THAT(linhas(r.saida), ElementsAre("progress: Cancelando Viagem Faturada",
                                             "success: Viagem Faturada cancelada com sucesso"));
    EXPECT_EQ(idsGuardados(), "0 0 0 0");

    // Nothing left to cancel: refused with a failure line and exit code 1.
    r = botao("cancela");
    EXPECT_EQ(r.codigo, 1);
    EXPECT_THAT(linhas(r.saida), Contains(HasSubstr("não está integrada com Ravex")));

    for (const auto& secret : {"R4vex@2024", "R4vex%402024"}) {
        EXPECT_THAT(impresso, Not(HasSubstr(secret)));
        for (const auto& row : coluna("SELECT COALESCE(JSON_ENVIO, '') || JSON_RETORNO || "
                                      "IDENTIFICADOR FROM KORVA_MAT.INTEGRACAO_LOG"))
            EXPECT_THAT(row, Not(HasSubstr(secret)));
    }
}

} // namespace
} // namespace korva::batch::test
