// The registration check before an export against each row of the hostile server as the fiscal
// document manager: the query ends within its deadline as "could not ask" (result -1, the order
// "ISENTO"), never as a registration found not enabled; no block record, nothing cached, the
// reason names the cause and never the manager's password.
#include "HostileServer.h"
#include "SefazFixture.h"

#include "DateTime.h"
#include "RotinasBanco.h"
#include "dialogs/ScriptedDialogs.h"
#include "registry_lookups/ConsultaClienteSefaz.h"
#include "registry_lookups/U_SEFAZ.h"
#include "routing_export/RoutingLists.h"

#include <gmock/gmock.h>

#include <chrono>

using ::testing::HasSubstr;
using ::testing::Not;

namespace korva::registry::test {
namespace {

using korva::test::Hostil;
using korva::test::HostileServer;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

using korva::test::kMargem;
using korva::test::kPrazoCurto;

class NullProgress final : public ProgressSink {
public:
    void setLabel(const std::string&) override {}
    void setMaximum(int) override {}
    void setPosition(int) override {}
};

struct Linha {
    Hostil hostil;
    const char* causa;
    // A manager that did not answer in time is not asked again in the run: one warning says so.
    bool semResposta = false;
};

// The check's warning goes through the dialogs service: a scripted one for the test's span.
class DialogosRoteirizados {
public:
    DialogosRoteirizados() {
        auto scripted = std::make_unique<ScriptedDialogs>();
        roteiro_ = scripted.get();
        anterior_ = setDialogs(std::move(scripted));
    }
    ~DialogosRoteirizados() { setDialogs(std::move(anterior_)); }
    DialogosRoteirizados(const DialogosRoteirizados&) = delete;
    DialogosRoteirizados& operator=(const DialogosRoteirizados&) = delete;
    const std::vector<std::string>& log() const { return roteiro_->log; }

private:
    ScriptedDialogs* roteiro_ = nullptr;
    std::unique_ptr<Dialogs> anterior_;
};

// Ribeirão Preto (5): pending order 5002 of client 110, enabled at the registry (MG).
class HostilSefazTest : public SefazFixture, public ::testing::WithParamInterface<Linha> {
protected:
    HostilSefazTest() : SefazFixture(5) {
        const DateTime hoje = DataHoraServidor(database).date();
        lists.openOrderList(routing_export::OrderList::Pendentes, company,
                            DateTime(hoje.days() - 30), hoje);
        auto& q = lists.Q_Pedidos;
        for (int row = 0; row < q.recordCount(); ++row)
            if (q.value(row, q.fieldByName("SEQUENCIAL_PEDIDO").index()).number() == 5002)
                q.setLocalValue(row, q.fieldByName("SELECIONADO").index(), Variant(1));
    }
    int contagem(const std::string& sql) const { return std::stoi(rawValue(sql)); }

    routing_export::RoutingLists lists{database};
    TF_SEFAZ sefaz{database};
    NullProgress progress;
    DialogosRoteirizados dialogos;
};

TEST_P(HostilSefazTest, CouldNotAskIsNeverABlockedClient) {
    HostileServer hostil(GetParam().hostil);
    hostil.setIntervalo(milliseconds(100));
    HostileServer outraOrigem(Hostil::Normal);
    hostil.setDestino(outraOrigem.address());
    pointManagerAt("127.0.0.1", hostil.port());
    const std::string senha = rawValue("SELECT EDOC_SENHA FROM KORVA_NFE.PARAMETROS WHERE "
                                       "CODIGO_EMPRESA = 5");
    ASSERT_FALSE(senha.empty());
    EXPECT_EQ(sefaz.prazo(), milliseconds(12000));
    // A read time-out longer than the test: only the overall deadline can end a drip.
    sefaz.setTempoLeitura(milliseconds(60000));
    sefaz.setPrazo(kPrazoCurto);
    const int bloqueios = contagem("SELECT COUNT(*) FROM KORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE");
    const int cache = contagem("SELECT COUNT(*) FROM KORVA.CACHE_CADASTRO");

    std::vector<ResultadoConsulta> linhas;
    ConsultaClienteSefaz check(database, sefaz);
    const auto inicio = Clock::now();
    check.consultarDadosSefaz(lists.Q_Pedidos, progress,
                              [&](const ResultadoConsulta& linha) { linhas.push_back(linha); });
    EXPECT_LT(Clock::now() - inicio, kPrazoCurto + kMargem);

    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].SITUACAO, "ISENTO");
    EXPECT_EQ(linhas[0].BLOQUEADO, "NÃO");
    EXPECT_THAT(sefaz.XMLCadastro.MotivoRetorno, HasSubstr(GetParam().causa));
    EXPECT_THAT(sefaz.XMLCadastro.MotivoRetorno, Not(HasSubstr(senha)));
    EXPECT_EQ(sefaz.XMLCadastro.XML, "");
    EXPECT_EQ(rawValue("SELECT SITUACAO_SINTEGRA FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = "
                       "5002"),
              "H");
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM KORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE"), bloqueios);
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM KORVA.CACHE_CADASTRO"), cache);
    // The occurrence of a query without an answer keeps no file.
    EXPECT_EQ(rawValue("SELECT COALESCE(ARQUIVO, 'NULL') FROM KORVA_FIN.OCORRENCIA_CLIENTE WHERE "
                       "CODIGO_CLIENTE = 110 ORDER BY SEQUENCIAL_OCORRENCIA_CLIENTE DESC"),
              "NULL");
    EXPECT_TRUE(outraOrigem.requisicoes().empty());
    if (GetParam().semResposta) {
        ASSERT_EQ(dialogos.log().size(), 1u);
        EXPECT_THAT(dialogos.log()[0], HasSubstr("não respondeu na consulta do pedido 5002"));
        EXPECT_THAT(dialogos.log()[0], Not(HasSubstr(senha)));
    } else {
        EXPECT_TRUE(dialogos.log().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Respostas, HostilSefazTest,
    ::testing::Values(
        Linha{Hostil::Gotejamento, "Tempo limite da requisição esgotado (1500 ms)", true},
        Linha{Hostil::ParadaAposCabecalhos, "Tempo limite da requisição esgotado (1500 ms)", true},
        Linha{Hostil::ResetNoCorpo, "Resposta incompleta (HTTP 200, "},
        Linha{Hostil::ComprimentoMaior, "Resposta incompleta (HTTP 200, "},
        Linha{Hostil::ChunkedSemFim, "Resposta incompleta (HTTP 200, "},
        Linha{Hostil::CorpoEnorme, "Resposta grande demais (mais de 1 MB)"},
        Linha{Hostil::CicloRedirecionamento, "provável ciclo de redirecionamento"}),
    [](const auto& info) {
        return std::string(korva::test::comportamento(info.param.hostil).nome);
    });

} // namespace
} // namespace korva::registry::test
