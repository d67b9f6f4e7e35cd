// The check of the ticked pending orders before an export, over the routing window's real
// pending list and the fiscal document manager stand-in.
#include "SefazFixture.h"

#include "DateTime.h"
#include "RotinasBanco.h"
#include "dialogs/ScriptedDialogs.h"
#include "registry_lookups/ConsultaClienteSefaz.h"
#include "routing_export/RoutingLists.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace korva::registry::test {
namespace {

class RecordingProgress final : public ProgressSink {
public:
    void setLabel(const std::string& text) override { labels.push_back(text); }
    void setMaximum(int value) override { maximum = value; }
    void setPosition(int value) override { position = value; }
    std::vector<std::string> labels;
    int maximum = -1;
    int position = -1;
};

// Ribeirão Preto (5): pending 5001 (client 109, two registrations, none enabled), 5002 (client
// 110, enabled, MG), 5003 and 5008 (client 111, a person), 5004 (client 115, delivered to a
// place without a state), 5005 (client 109 again, in a category without the check).
class ConsultaClienteSefazTest : public SefazFixture {
protected:
    ConsultaClienteSefazTest() : SefazFixture(5) {
        today = DataHoraServidor(database).date();
        openPending();
    }

    void openPending() {
        lists.openOrderList(routing_export::OrderList::Pendentes, company,
                            DateTime(today.days() - 30), today);
    }
    void tick(std::initializer_list<int> orders) {
        auto& q = lists.Q_Pedidos;
        const int selecionado = q.fieldByName("SELECIONADO").index();
        const int pedido = q.fieldByName("SEQUENCIAL_PEDIDO").index();
        for (int row = 0; row < q.recordCount(); ++row)
            for (int order : orders)
                if (q.value(row, pedido).number() == order)
                    q.setLocalValue(row, selecionado, Variant(1));
    }
    std::map<int, int> ticked() {
        auto& q = lists.Q_Pedidos;
        std::map<int, int> result;
        for (int row = 0; row < q.recordCount(); ++row)
            result[static_cast<int>(
                *q.value(row, q.fieldByName("SEQUENCIAL_PEDIDO").index()).number())] =
                static_cast<int>(
                    q.value(row, q.fieldByName("SELECIONADO").index()).number().value_or(0));
        return result;
    }
    std::vector<ResultadoConsulta> run() {
        std::vector<ResultadoConsulta> rows;
        ConsultaClienteSefaz check(database, sefaz);
        check.consultarDadosSefaz(lists.Q_Pedidos, progress,
                                  [&](const ResultadoConsulta& row) { rows.push_back(row); });
        return rows;
    }
    std::string sintegra(int order) const {
        return rawValue(
            "SELECT SITUACAO_SINTEGRA FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = " +
            std::to_string(order));
    }
    int count(const std::string& sql) const { return std::stoi(rawValue(sql)); }
    int occurrences(int client) const {
        return count("SELECT COUNT(*) FROM KORVA_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = " +
                     std::to_string(client));
    }
    int blocks(int client) const {
        return count("SELECT COUNT(*) FROM KORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE "
                     "CODIGO_CLIENTE = " +
                     std::to_string(client));
    }

    DateTime today;
    routing_export::RoutingLists lists{database};
    TF_SEFAZ sefaz{database};
    RecordingProgress progress;
};

TEST_F(ConsultaClienteSefazTest, OnlyTickedOrdersOfCategoriesWithTheCheckNeedIt) {
    EXPECT_FALSE(ConsultaClienteSefaz::PrecisaConsulta(lists.Q_Pedidos));
    tick({5005}); // category without the check
    EXPECT_FALSE(ConsultaClienteSefaz::PrecisaConsulta(lists.Q_Pedidos));
    EXPECT_TRUE(run().empty());
    EXPECT_EQ(manager.consultas(), 0);
    tick({5003});
    EXPECT_TRUE(ConsultaClienteSefaz::PrecisaConsulta(lists.Q_Pedidos));
}

TEST_F(ConsultaClienteSefazTest, ChecksEveryTickedOrderAndBlocksTheIrregularClient) {
    const int occurrencesBefore = occurrences(109);
    const int blocksBefore = blocks(109);
    rawExec("UPDATE KORVA_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 1 WHERE SEQUENCIAL_PEDIDO "
            "= 5005");
    openPending();
    tick({5001, 5002, 5003, 5004, 5005});

    const auto rows = run();

    std::string shown;
    for (const auto& row : rows)
        shown += std::to_string(row.PEDIDO) + " " + row.SITUACAO + "; ";
    ASSERT_EQ(rows.size(), 5u) << shown; // 5008 is not ticked
    struct Expected {
        double pedido;
        const char* cliente;
        const char* situacao;
        const char* bloqueado;
        const char* cor;
    };
    const Expected expected[] = {
        {5001, "     109-Fernanda Lima", "BLOQUEADO", "SIM", "Red"},
        {5002, "     110-Fernanda Lima", "HABILITADO", "NÃO", "Green"},
        {5003, "     111-João Ribeiro", "HABILITADO", "NÃO", "Green"},
        {5004, "     115-João Ribeiro", "ISENTO", "NÃO", "Green"},
        {5005, "     109-Fernanda Lima", "BLOQUEADO", "SIM", "Red"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].pedido);
        EXPECT_EQ(rows[i].PEDIDO, expected[i].pedido);
        EXPECT_EQ(rows[i].CLIENTE, expected[i].cliente);
        EXPECT_EQ(rows[i].SITUACAO, expected[i].situacao);
        EXPECT_EQ(rows[i].BLOQUEADO, expected[i].bloqueado);
        EXPECT_EQ(rows[i].COR, expected[i].cor);
    }

    // The blocked orders: unticked, 'B', a block record and an occurrence with the answer each
    // (two orders of one client are checked twice; the second answer comes from the cache).
    EXPECT_EQ(ticked()[5001], 0);
    EXPECT_EQ(ticked()[5005], 0);
    EXPECT_EQ(ticked()[5002], 1);
    EXPECT_EQ(sintegra(5001), "B");
    EXPECT_EQ(sintegra(5005), "B");
    EXPECT_EQ(blocks(109), blocksBefore + 2);
    EXPECT_EQ(occurrences(109), occurrencesBefore + 2);
    EXPECT_EQ(rawValue("SELECT MOTIVO || '/' || TIPO || '/' || TIPO_MOTIVO || '/' || USUARIO FROM "
                       "KORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = 109 ORDER BY "
                       "ID_HISTORICO_BLOQUEIO DESC LIMIT 1"),
              "NEGATIVADO - INATIVO NA SEFAZ/B/7/KORVA");
    const auto civil = DateTime::now().civil();
    char date[16];
    std::snprintf(date, sizeof date, "%02d%02d%04d", civil.day, civil.month, civil.year);
    EXPECT_EQ(rawValue("SELECT NOME_ARQUIVO FROM KORVA_FIN.OCORRENCIA_CLIENTE WHERE "
                       "CODIGO_CLIENTE = 109 ORDER BY SEQUENCIAL_OCORRENCIA_CLIENTE DESC LIMIT 1"),
              std::string("50.893.416/0001-54") + date + ".xml");
    const std::string arquivo =
        rawValue("SELECT ARQUIVO FROM KORVA_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 109 "
                 "ORDER BY SEQUENCIAL_OCORRENCIA_CLIENTE DESC LIMIT 1");
    EXPECT_THAT(arquivo, StartsWith("<?xml"));
    EXPECT_THAT(arquivo, EndsWith("</retConsCad>\r\n"));
    EXPECT_EQ(rawValue("SELECT TIPO_CONSULTA || '/' || TIPO_OCORRENCIA || '/' || HISTORICO || '/' "
                       "|| USUARIO FROM KORVA_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 109 "
                       "ORDER BY SEQUENCIAL_OCORRENCIA_CLIENTE DESC LIMIT 1"),
              "Z/0/Consulta Automática Sefaz/KORVA");

    // Enabled, exempt and person clients: 'H'; a person gets no query and no occurrence.
    for (int order : {5002, 5003, 5004})
        EXPECT_EQ(sintegra(order), "H") << order;
    EXPECT_EQ(occurrences(111), 0);
    EXPECT_EQ(occurrences(110), 1);
    EXPECT_EQ(occurrences(115), 1);
    EXPECT_EQ(manager.consultas(), 3); // 109 once, 110, 115

    // Progress: one step per row of the list, the label of the last order checked.
    EXPECT_EQ(progress.maximum, lists.Q_Pedidos.recordCount());
    EXPECT_EQ(progress.position, lists.Q_Pedidos.recordCount());
    EXPECT_EQ(progress.labels.back(), "Consultando o Pedido... 5005");

    // After the list is searched again the blocked order is no longer pending but inconsistent.
    openPending();
    EXPECT_FALSE(lists.Q_Pedidos.locate("SEQUENCIAL_PEDIDO", Variant(5001)));
    lists.openOrderList(routing_export::OrderList::Inconsistentes, company,
                        DateTime(today.days() - 30), today);
    ASSERT_TRUE(lists.Q_PedidosInconsistente.locate("SEQUENCIAL_PEDIDO", Variant(5001)));
    EXPECT_EQ(lists.Q_PedidosInconsistente.fieldByName("SITUACAO_SINTEGRA").asString(),
              "Bloqueado na SEFAZ");
}

TEST_F(ConsultaClienteSefazTest, FailedRegistryAnswerTreatsTheOrderAsExempt) {
    rawExec("DELETE FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 5");
    const int before = occurrences(115);
    tick({5004});
    const auto rows = run();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].SITUACAO, "ISENTO");
    EXPECT_EQ(rows[0].BLOQUEADO, "NÃO");
    EXPECT_EQ(rows[0].COR, "Green");
    EXPECT_EQ(sintegra(5004), "H");
    // An occurrence without an answer has neither file name nor file.
    EXPECT_EQ(occurrences(115), before + 1);
    EXPECT_EQ(rawValue("SELECT COALESCE(NOME_ARQUIVO, 'NULL') || '/' || COALESCE(ARQUIVO, 'NULL') "
                       "FROM KORVA_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 115 ORDER BY "
                       "SEQUENCIAL_OCORRENCIA_CLIENTE DESC LIMIT 1"),
              "NULL/NULL");
}

TEST_F(ConsultaClienteSefazTest, DatabaseErrorGivesAnErrorRowAndLeavesTheOrderTicked) {
    rawExec("DROP TABLE KORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE");
    tick({5001, 5002});
    const auto rows = run();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].SITUACAO, "***ERRO NA CONSULTA A SEFAZ***");
    EXPECT_EQ(rows[0].BLOQUEADO, "NÃO");
    EXPECT_EQ(rows[0].COR, "Red");
    // The occurrence written before the failure stays; the order is neither blocked nor
    // unticked; the next order is checked as usual.
    EXPECT_EQ(ticked()[5001], 1);
    EXPECT_NE(sintegra(5001), "B");
    EXPECT_EQ(rows[1].SITUACAO, "HABILITADO");
}

TEST_F(ConsultaClienteSefazTest, TheListKeepsItsCurrentRow) {
    tick({5003});
    lists.Q_Pedidos.moveTo(2);
    run();
    EXPECT_EQ(lists.Q_Pedidos.recNo(), 2);
}

// A manager that does not answer costs one wait per check, not one per order: after the first
// time-out or refused connection the later orders are not asked (their clients checked less
// than a day ago still come from the cache), get the records of a failed query (ISENTO, an
// occurrence without answer) and the check ends with one warning saying so.
TEST_F(ConsultaClienteSefazTest, AManagerThatDoesNotAnswerIsAskedOncePerCheck) {
    // The check's one warning goes through the dialogs service.
    struct Dialogos {
        Dialogos() {
            auto scripted = std::make_unique<ScriptedDialogs>();
            roteiro = scripted.get();
            anterior = setDialogs(std::move(scripted));
        }
        ~Dialogos() { setDialogs(std::move(anterior)); }
        ScriptedDialogs* roteiro = nullptr;
        std::unique_ptr<Dialogs> anterior;
    } instalados;
    ScriptedDialogs* dialogs = instalados.roteiro;
    // Client 110 (order 5002) was checked a moment ago: its answer is in the cache.
    tick({5002});
    ASSERT_EQ(run().at(0).SITUACAO, "HABILITADO");
    openPending();

    httplib::Server parado;
    std::atomic<int> pedidosParado{0};
    parado.Get(".*", [&](const httplib::Request&, httplib::Response& response) {
        ++pedidosParado;
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        response.set_content("<retConsCad/>", "text/xml");
    });
    services::LoopbackServer escutaParado(parado);
    int portaFechada = 0;
    {
        httplib::Server fechado;
        services::LoopbackServer uma(fechado);
        portaFechada = uma.port();
    }
    sefaz.setTempoLeitura(std::chrono::milliseconds(300));
    const struct Caso {
        const char* nome;
        int porta;
        const char* erro;
    } casos[] = {{"time-out", escutaParado.port(), "Tempo de espera esgotado"},
                 {"refused connection", portaFechada, "Não foi possível conectar"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        pointManagerAt("127.0.0.1", caso.porta);
        dialogs->log.clear();
        pedidosParado = 0;
        const int antes109 = occurrences(109);
        const int antes115 = occurrences(115);
        const int blocos = blocks(109);
        openPending();
        tick({5001, 5002, 5004});
        const auto rows = run();
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].SITUACAO, "ISENTO");     // asked: no answer
        EXPECT_EQ(rows[1].SITUACAO, "HABILITADO"); // from the cache
        EXPECT_EQ(rows[2].SITUACAO, "ISENTO");     // not asked
        EXPECT_EQ(occurrences(109), antes109 + 1);
        EXPECT_EQ(occurrences(115), antes115 + 1);
        EXPECT_EQ(blocks(109), blocos);
        EXPECT_EQ(sintegra(5001), "H");
        EXPECT_EQ(sintegra(5004), "H");
        EXPECT_EQ(ticked()[5001], 1);
        if (caso.porta == escutaParado.port()) {
            EXPECT_EQ(pedidosParado.load(), 1);
        }
        ASSERT_EQ(dialogs->log.size(), 1u);
        EXPECT_THAT(dialogs->log[0],
                    StartsWith("warning: Atenção! O gerenciador de documentos fiscais não "
                               "respondeu na consulta do pedido 5001 ("));
        EXPECT_THAT(dialogs->log[0], HasSubstr(caso.erro));
        EXPECT_THAT(dialogs->log[0], Not(HasSubstr("edoc:")));
    }
    // Outside a check every query asks again.
    EXPECT_EQ(sefaz.ConsultaCNPJ("08.245.317/0001-08", "SP"), -1);
    EXPECT_THAT(sefaz.XMLCadastro.MotivoRetorno, HasSubstr("Não foi possível conectar"));
}

TEST(TextoMemo, LinesJoinedWithCrLfAndAFinalLineBreak) {
    EXPECT_EQ(TextoMemo("<a>\n<b>\r\n<c>"), "<a>\r\n<b>\r\n<c>\r\n");
    EXPECT_EQ(TextoMemo("<a/>"), "<a/>\r\n");
    EXPECT_EQ(TextoMemo("<a/>\n"), "<a/>\r\n");
    EXPECT_EQ(TextoMemo(""), "");
}

} // namespace
} // namespace korva::registry::test
