// The Ravex invoiced trip against the Ravex stand-in (korva-services' code): the trip, one
// delivery per order, each invoice under its own order's delivery and its items under its own
// invoice id, the repeated "Envia" that resumes or sends nothing, the cancellation and the loads
// that give no trip. Demo load 402 (company 4, vehicle 9001 of the own fleet): order 4008
// (client 117, loaded last, first delivery) with invoices 8004 (CT-e 3304) and 8005 (no CT-e),
// order 4007 (client 112) with invoice 8003 (CT-e 3303).
#include "MonitoramentoFixture.h"

#include "trip_monitoring/MonitoramentoViagens.h"

#include <gmock/gmock.h>

#include <map>

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace korva::trip_monitoring::test {
namespace {

// The requests of the invoiced trip that write on Ravex's side.
const char* const kEscritas[] = {"viagem", "entrega", "nota", "itemNota", "cancelamento"};

class RavexViagemFaturadaTest : public MonitoramentoFixture {
protected:
    // Company 4 and the "Faturamento" choice are fixed; the load number can be replaced to try one
    // that belongs to another company.
    ResultadoBotao press(Botao botao, double romaneio = 402) {
        return pressiona(botao, 4, romaneio, "Faturamento");
    }
    // Without a colour it gives all lines. The tests press several times and then compare exact
    // lists, so what they read here is the last press alone.
    std::vector<std::string> lines(std::optional<CorLog> cor = std::nullopt) const {
        return linhas(cor);
    }
    // Takes a snapshot of the request counters of the writing calls. Two equal snapshots mean that
    // nothing was posted in between; lookups are not part of it.
    std::map<std::string, int> escritas() const {
        std::map<std::string, int> contagem;
        for (const char* tipo : kEscritas)
            contagem[tipo] = ravex.requisicoes(tipo);
        return contagem;
    }
    // "load | orders' deliveries | invoices | items" ids as the ERP holds them.
    std::string ids() const {
        // A missing id is written as "-", so the text shows at a glance how far a sending got.
        // With everything cleared it reads "- | - - | - - - | - - - - -": one trip, two
        // deliveries, three invoices, five items. COALESCE sits inside each GROUP_CONCAT because
        // the aggregate would otherwise drop the NULLs and hide the gaps.
        return rawValue("SELECT COALESCE(R.ID_VIAGEM_MONITORAMENTO, '-') || ' | ' || "
                        "(SELECT GROUP_CONCAT(COALESCE(ID_ENTREGA_MONITORAMENTO, '-'), ' ') FROM "
                        "KORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 402) || ' | ' || "
                        "(SELECT GROUP_CONCAT(COALESCE(ID_INTEGRACAO_MONITORAMENTO, '-'), ' ') "
                        "FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL IN (5, 6, 7)) || ' | ' || "
                        "(SELECT GROUP_CONCAT(COALESCE(ID_INTEGRACAO_MONITORAMENTO, '-'), ' ') "
                        "FROM KORVA_NFE.ITEM_NOTA WHERE ID_NOTA_FISCAL IN (5, 6, 7)) "
                        "FROM KORVA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = 402");
    }
    // Takes the ERP's internal invoice id, not the document number: 5 is invoice 8003, 6 is 8004
    // and 7 is 8005.
    std::string idNota(int id) const {
        return rawValue("SELECT ID_INTEGRACAO_MONITORAMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE "
                        "ID_NOTA_FISCAL = " +
                        std::to_string(id));
    }
    // Takes the order number and gives the id Ravex returned for its delivery, which is the parent
    // under which its invoices are filed.
    std::string idEntrega(int pedido) const {
        return rawValue("SELECT ID_ENTREGA_MONITORAMENTO FROM KORVA_VEN.PEDIDO WHERE "
                        "SEQUENCIAL_PEDIDO = " +
                        std::to_string(pedido));
    }
    // The kind may carry a parent id after a colon, such as "nota:" plus a delivery id, which
    // restricts the result to documents posted under that parent. get<std::string> throws when the
    // member is not text, so the comparison also fixes the JSON type.
    std::vector<std::string> membros(const std::string& tipo, const char* membro) const {
        std::vector<std::string> valores;
        for (const auto& documento : ravex.recebidos(tipo))
            valores.push_back(documento[membro].get<std::string>());
        return valores;
    }
    std::string everythingWritten() const { return tudoEscrito(*janela); }
};

TEST_F(RavexViagemFaturadaTest, EnviaSendsEachInvoiceUnderItsOwnDeliveryAndItsItemsUnderItsId) {
    // Everything below reads ids and documents this press produced, so a failed press ends the
    // test here and prints the log.
    ASSERT_EQ(press(Botao::Envia), ResultadoBotao::Concluido) << ::testing::PrintToString(lines());
    const std::vector<std::string> item = {"Item Nota Fiscal: ",
                                           "Itens da Nota Fiscal enviado com sucesso..."};
    // The full sequence matters: each trip and delivery is looked up before it is sent, both
    // deliveries exist before the first invoice goes, and the items of an invoice follow it before
    // the next invoice starts. Deliveries go 4008 then 4007, while invoices go by number, so 8003
    // of order 4007 comes first.
    EXPECT_THAT(
        lines(),
        ElementsAre("Localizando Viagem Faturada", "Viagem Faturada não encontrada",
                    "Enviando Viagem Faturada", "Viagem Faturada enviada com sucesso",
                    "Localizando Entrega: 4008", "Entrega não encontrada", "Enviando Entrega",
                    "Entrega do pedido: 4008", "Entrega enviada com sucesso",
                    "Localizando Entrega: 4007", "Entrega não encontrada", "Enviando Entrega",
                    "Entrega do pedido: 4007", "Entrega enviada com sucesso",
                    "Enviando Notas Fiscais", "Nota Fiscal Documento: 8003 Série: 1",
                    "Nota Fiscal enviada com sucesso", "Enviando Itens da Nota Fiscal",
                    "Item Nota Fiscal: 40071", item[1], "Item Nota Fiscal: 40072", item[1],
                    "Item Nota Fiscal: 40073", item[1], "Nota Fiscal Documento: 8004 Série: 1",
                    "Nota Fiscal enviada com sucesso", "Enviando Itens da Nota Fiscal",
                    "Item Nota Fiscal: 40081", item[1], "Nota Fiscal Documento: 8005 Série: 1",
                    "Nota Fiscal enviada com sucesso", "Enviando Itens da Nota Fiscal",
                    "Item Nota Fiscal: 40082", item[1], "Notas Fiscal Concluída"));

    // The trip document: the load's totals point-decimal, the own fleet without carrier.
    const auto viagens = ravex.recebidos("viagem");
    // Stops the test before the element access below if the trip was posted twice or not at all.
    ASSERT_EQ(viagens.size(), 1u);
    const auto& viagem = viagens[0];
    EXPECT_EQ(viagem["identificador"], "402");
    // Amounts and ids travel as text, with a decimal point and no padding zeros (1248.2, not
    // 1248.20), while the two flags further down are real booleans.
    EXPECT_EQ(viagem["pesoBrutoTotal"], "40.96");
    EXPECT_EQ(viagem["valor"], "1248.2");
    EXPECT_EQ(viagem["veiculoId"], "9001");
    EXPECT_EQ(viagem["embarcadorId"], "701");
    EXPECT_EQ(viagem["unidadeId"], "501");
    EXPECT_EQ(viagem["transportadoraId"], "");
    EXPECT_EQ(viagem["possuiOrdemEspecial"], false);
    EXPECT_EQ(viagem["computarIndicador"], true);
    // The time itself is left open; the T and the Z show the ISO form in UTC.
    EXPECT_THAT(viagem["estimativaInicio"].get<std::string>(),
                AllOf(HasSubstr("T"), HasSubstr("Z")));
    const std::string idViagem = rawValue(
        "SELECT ID_VIAGEM_MONITORAMENTO FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 402");
    // An empty id would make the key "entrega:" below meaningless, so the test ends here in that
    // case.
    ASSERT_FALSE(idViagem.empty());

    // The deliveries under the trip, the first one the order loaded last.
    EXPECT_EQ(membros("entrega:" + idViagem, "pontoReferenciaId"),
              (std::vector<std::string>{"7791", "7788"}));
    const auto entregas = ravex.recebidos("entrega");
    EXPECT_EQ(entregas[0]["sequencia"], "1");
    EXPECT_EQ(entregas[0]["cidade"], "Curitiba/PR");
    // The volume is a JSON number and the missing appointment a JSON null, unlike the sequence,
    // which is text.
    EXPECT_EQ(entregas[0]["cubagem"], 0);
    EXPECT_TRUE(entregas[0]["agendamentoDataHora"].is_null());

    // Each invoice under the delivery of its own order; its items under its own id.
    EXPECT_EQ(membros("nota:" + idEntrega(4007), "numero"), (std::vector<std::string>{"8003"}));
    // Order 4008 has two invoices but a single delivery, so both are expected under one parent, in
    // the order they were sent.
    EXPECT_EQ(membros("nota:" + idEntrega(4008), "numero"),
              (std::vector<std::string>{"8004", "8005"}));
    // The three references belong to items 40071, 40072 and 40073 in that order. Product 100103
    // also appears on invoice 6 and 100101 on invoice 7, so filing an item under the wrong invoice
    // would change these lists.
    EXPECT_EQ(membros("itemNota:" + idNota(5), "referenciaItem"),
              (std::vector<std::string>{"200201", "100103", "100101"}));
    EXPECT_EQ(membros("itemNota:" + idNota(6), "referenciaItem"),
              (std::vector<std::string>{"100103"}));
    EXPECT_EQ(membros("itemNota:" + idNota(7), "referenciaItem"),
              (std::vector<std::string>{"100101"}));
    EXPECT_THAT(ids(), Not(HasSubstr("-")));

    // The transport document's members only with a transport document.
    for (const auto& nota : ravex.recebidos("nota")) {
        SCOPED_TRACE(nota.dump());
        // Invoice 8005 has no CT-e, so the three members must be absent, not sent empty or null.
        if (nota["numero"] == "8005") {
            EXPECT_FALSE(nota.contains("numeroCte"));
            EXPECT_FALSE(nota.contains("dataEmissaoCte"));
            EXPECT_FALSE(nota.contains("valorCte"));
        } else {
            // 8003 goes with CT-e 3303 and 8004 with 3304, and the CT-e value repeats the
            // invoice's own value.
            EXPECT_EQ(nota["numeroCte"], nota["numero"] == "8003" ? "3303" : "3304");
            EXPECT_THAT(nota["dataEmissaoCte"].get<std::string>(), HasSubstr("Z"));
            EXPECT_EQ(nota["valorCte"], nota["valor"]);
        }
        EXPECT_EQ(nota["remetenteId"], "701");
        EXPECT_EQ(nota["gerenteId"], 0);
    }
    const auto itens = ravex.recebidos("itemNota");
    // Three items of 8003 plus one each of 8004 and 8005. The fixed count also protects the
    // indexes used below.
    ASSERT_EQ(itens.size(), 5u);
    EXPECT_EQ(itens[0]["produtoId"], "55508");
    EXPECT_EQ(itens[0]["valorUnitario"], "62");
    EXPECT_EQ(itens[1]["pesoBruto"], "3.2");

    // One log row per call; nothing secret anywhere.
    const auto rows = logRows();
    // The expected counts follow from the load: one trip, two deliveries, three invoices, five
    // items.
    for (const auto& [identificador, vezes] : std::vector<std::pair<std::string, long>>{
             {"Confirmação de Envio de Viagem Faturada Concluído INCLUSÃO", 1},
             {"Confirmação de Envio de Entrega Concluído INCLUSÃO", 2},
             {"Confirmação de Envio de Nota Fiscal Concluído INCLUSÃO", 3},
             {"Envio Itens da Nota Fiscal Concluído INCLUSÃO", 5}})
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                                [&](const std::string& row) {
                                    // The separator is part of the prefix, so a row whose
                                    // identifier merely begins with the same words is not counted.
                                    return row.starts_with(identificador + " | ");
                                }),
                  vezes)
            << identificador;
    // The invoice rows carry the internal id as their key: 7 here, not document number 8005.
    EXPECT_THAT(rows, Contains(StartsWith("Confirmação de Envio de Nota Fiscal Concluído INCLUSÃO "
                                          "| 7 | Integração Concluida")));
    auto secrets = kSenhasDemo;
    // The token exists only after the login of this run, so it is added to a copy of the demo
    // passwords before all written text is searched.
    secrets.push_back(janela->estado.accessToken);
    EXPECT_TRUE(semSegredos(everythingWritten(), secrets));
}

TEST_F(RavexViagemFaturadaTest, LoadSentCompletelyIsOnlyLookedAtAndNothingIsPosted) {
    ASSERT_EQ(press(Botao::Envia), ResultadoBotao::Concluido);
    // Taken after the complete sending, so the comparison below isolates what the second press
    // posts.
    const auto antes = escritas();
    ASSERT_EQ(press(Botao::Envia), ResultadoBotao::Concluido) << ::testing::PrintToString(lines());
    EXPECT_EQ(escritas(), antes);
    // One line for each thing already sent: 1 trip, 2 deliveries, 3 invoices and 5 items make 11.
    // The items are still visited one by one under an invoice that already has its id, and this is
    // what lets an interrupted sending pick up single items.
    EXPECT_THAT(lines(CorLog::Destaque),
                ElementsAre("Viagem já está integrado com Ravex",
                            "Entrega do pedido: 4008 já está integrado com Ravex",
                            "Entrega do pedido: 4007 já está integrado com Ravex",
                            "Nota Fiscal Documento: 8003 Série: 1 já está integrado com Ravex",
                            "Item Nota Fiscal: 40071 já está integrado com Ravex",
                            "Item Nota Fiscal: 40072 já está integrado com Ravex",
                            "Item Nota Fiscal: 40073 já está integrado com Ravex",
                            "Nota Fiscal Documento: 8004 Série: 1 já está integrado com Ravex",
                            "Item Nota Fiscal: 40081 já está integrado com Ravex",
                            "Nota Fiscal Documento: 8005 Série: 1 já está integrado com Ravex",
                            "Item Nota Fiscal: 40082 já está integrado com Ravex"));
    // The trip and the two deliveries are confirmed by a lookup at Ravex. There is no such line
    // for the invoices, which are recognised without one.
    EXPECT_THAT(lines(CorLog::Verde),
                ElementsAre("Viagem Faturada encontrada", "Entrega encontrada",
                            "Entrega encontrada", "Notas Fiscal Concluída"));
    EXPECT_THAT(lines(), Contains("Verificando Itens Pendentes de Nota Fiscal Integrada"));
    // The lookup leaves its own log row, keyed by the load number.
    EXPECT_THAT(logRows(), Contains(StartsWith("Localiza Viagem Faturada INCLUSÃO | 402 | ")));
}

TEST_F(RavexViagemFaturadaTest, TripKnownToRavexButNotToTheLoadIsSentAgain) {
    ASSERT_EQ(press(Botao::Envia), ResultadoBotao::Concluido);
    // Kept to compare the part after the trip id once the trip id has been removed.
    const std::string antes = ids();
    rawExec("UPDATE KORVA_VEN.ROMANEIO SET ID_VIAGEM_MONITORAMENTO = NULL "
            "WHERE SEQUENCIAL_ROMANEIO = 402");

    // The lookup is informative: the trip goes again, and the service refuses a second one.
    EXPECT_EQ(press(Botao::Envia), ResultadoBotao::Falhou);
    EXPECT_THAT(lines(),
                ElementsAre("Localizando Viagem Faturada", "Viagem Faturada encontrada",
                            "Enviando Viagem Faturada",
                            HasSubstr("Já existe viagem faturada com o identificador 402")));
    // The refused request counts too, hence 2. The deliveries stay at the 2 of the first press
    // because the run stops at the refused trip.
    EXPECT_EQ(ravex.requisicoes("viagem"), 2);
    EXPECT_EQ(ravex.requisicoes("entrega"), 2);
    EXPECT_TRUE(janela->estado.vErro);
    // From the first separator on the text must be unchanged: the refusal neither fills the trip
    // id nor touches the ids of deliveries, invoices and items.
    EXPECT_EQ(ids(), "-" + antes.substr(antes.find(" | ")));
}

TEST_F(RavexViagemFaturadaTest, AFailureMidwayKeepsTheIdsAndTheNextEnviaResumes) {
    // The invoice resource is missing: the trip and the deliveries are sent, then it stops.
    rawExec("UPDATE KORVA_MAT.INTEGRACAO_RECURSO SET NOME_RECURSO = 'enviarNotasFiscaisAntigo' "
            "WHERE ID_INTEGRACAO_RECURSO = 318");
    EXPECT_EQ(press(Botao::Envia), ResultadoBotao::Falhou);
    // A resource that cannot be found gives this same text about the login, so the message does
    // not name the resource that is missing.
    EXPECT_THAT(lines(CorLog::Vermelho),
                ElementsAre("Atenção, recurso login não parametrizado no Console de Integração"));
    const std::string parcial = ids();
    // Invoices and items have no ids yet, and the next check shows that the trip has one. This is
    // the state from which the next press resumes.
    EXPECT_THAT(parcial, HasSubstr(" | - - - | - - - - -"));
    EXPECT_THAT(parcial, Not(StartsWith("-")));

    // Refused items: their red answers, the other items and invoices still go.
    rawExec("UPDATE KORVA_MAT.INTEGRACAO_RECURSO SET NOME_RECURSO = 'enviarNotasFiscais' "
            "WHERE ID_INTEGRACAO_RECURSO = 318");
    // Product 8 is on two items, 40072 of invoice 8003 and 40081 of 8004, so one wrong product id
    // gives two refusals on different invoices.
    rawExec("UPDATE KORVA_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = '99999' "
            "WHERE SEQUENCIAL_PRODUTO = 8");
    // The run goes on to its last line and still ends as Falhou, because refused items count
    // against the result without stopping it.
    EXPECT_EQ(press(Botao::Envia), ResultadoBotao::Falhou);
    EXPECT_THAT(lines(CorLog::Vermelho), ElementsAre(HasSubstr("produtoId 99999 não cadastrado"),
                                                     HasSubstr("produtoId 99999 não cadastrado")));
    EXPECT_THAT(lines(), Contains("Notas Fiscal Concluída"));
    // Trip and deliveries keep the counts of the first press, so the resumed run did not post them
    // again. The three invoices are posted here for the first time.
    EXPECT_EQ(ravex.requisicoes("viagem"), 1);
    EXPECT_EQ(ravex.requisicoes("entrega"), 2);
    EXPECT_EQ(ravex.requisicoes("nota"), 3);
    // A refused item keeps its NULL id, and that NULL is what marks it as still to be sent.
    EXPECT_EQ(rawColumn("SELECT ID_ITEM_NOTA FROM KORVA_NFE.ITEM_NOTA WHERE ID_NOTA_FISCAL IN "
                        "(5, 6, 7) AND ID_INTEGRACAO_MONITORAMENTO IS NULL ORDER BY 1"),
              (std::vector<std::string>{"40072", "40081"}));

    // With the product known again only the two items go.
    rawExec("UPDATE KORVA_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = '55808' "
            "WHERE SEQUENCIAL_PRODUTO = 8");
    EXPECT_EQ(press(Botao::Envia), ResultadoBotao::Concluido) << ::testing::PrintToString(lines());
    EXPECT_EQ(ravex.requisicoes("nota"), 3);
    // Five item requests in the previous press, two of them refused, plus the two sent now make 7.
    EXPECT_EQ(ravex.requisicoes("itemNota"), 7);
    EXPECT_THAT(lines(CorLog::Verde),
                Contains("Itens da Nota Fiscal enviado com sucesso...").Times(2));
    EXPECT_THAT(ids(), Not(HasSubstr("-")));
    EXPECT_EQ(membros("itemNota:" + idNota(6), "referenciaItem"),
              (std::vector<std::string>{"100103"}));
}

TEST_F(RavexViagemFaturadaTest, CancelaClearsTheFourIdsAndARefusalLeavesThem) {
    ASSERT_EQ(press(Botao::Envia), ResultadoBotao::Concluido);
    ASSERT_EQ(press(Botao::Cancela), ResultadoBotao::Concluido)
        << ::testing::PrintToString(lines());
    EXPECT_THAT(lines(),
                ElementsAre("Cancelando Viagem Faturada", "Viagem Faturada cancelada com sucesso"));
    // Trip, deliveries, invoices and items are all cleared. An id left behind would make the next
    // "Envia" take that part as already sent.
    EXPECT_EQ(ids(), "- | - - | - - - | - - - - -");
    const auto cancelamentos = ravex.recebidos("cancelamento");
    ASSERT_EQ(cancelamentos.size(), 1u);
    // Compared as dumped text, so an additional member or a reason sent as text instead of a
    // number would fail.
    EXPECT_EQ(cancelamentos[0].dump(), R"({"motivoId":20020})");
    // The key between the two separators is empty: a cancellation row carries no load number.
    EXPECT_THAT(logRows(), Contains(StartsWith("Cancelamento Viagem Faturada Concluído INCLUSÃO | "
                                               " | Integração Concluida")));

    // A later "Envia" sends everything again, as a new trip.
    ASSERT_EQ(press(Botao::Envia), ResultadoBotao::Concluido);
    EXPECT_THAT(lines(), Contains("Viagem Faturada não encontrada"));
    // Five items from the first trip and five again from the new one.
    EXPECT_EQ(ravex.requisicoes("itemNota"), 10);
    // The new ids of the second sending, which the refused cancellation below must leave as they
    // are.
    const std::string enviados = ids();

    // Cancelled meanwhile on Ravex's side: the answer says so in red, the ids stay.
    ravex.cancelaViagem(rawValue(
        "SELECT ID_VIAGEM_MONITORAMENTO FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 402"));
    // The ids are cleared after Ravex has accepted the cancellation. With a refusal nothing is
    // cleared, so the load remains tied to its trip.
    EXPECT_EQ(press(Botao::Cancela), ResultadoBotao::Falhou);
    // The red line shows the service's answer itself, with its JSON members, not a rewritten
    // message.
    EXPECT_THAT(lines(CorLog::Vermelho),
                ElementsAre(AllOf(HasSubstr("\"success\":false"), HasSubstr("já está cancelada"))));
    EXPECT_EQ(ids(), enviados);
    EXPECT_TRUE(semSegredos(everythingWritten(), kSenhasDemo));
}

TEST_F(RavexViagemFaturadaTest, ClearingTheIdsIsOneTransaction) {
    ASSERT_EQ(press(Botao::Envia), ResultadoBotao::Concluido);
    const std::string enviados = ids();
    // The last item's id cannot be cleared: nothing is.
    rawExec("CREATE TRIGGER KORVA_NFE.TESTE_ITEM_NOTA BEFORE UPDATE ON KORVA_NFE.ITEM_NOTA "
            "WHEN OLD.ID_ITEM_NOTA = 40082 AND NEW.ID_INTEGRACAO_MONITORAMENTO IS NULL "
            "BEGIN SELECT RAISE(ABORT, 'item bloqueado'); END");
    // Ravex has accepted the cancellation at this point; the failure comes from the database. The
    // trigger fires for item 40082 alone and aborts its update, so the other rows could be cleared
    // if each update stood by itself.
    EXPECT_EQ(press(Botao::Cancela), ResultadoBotao::Falhou);
    EXPECT_THAT(lines(), Contains(HasSubstr("item bloqueado")));
    // Equal to the text before the press, so updates made ahead of the blocked one were rolled
    // back as well.
    EXPECT_EQ(ids(), enviados);
    // A transaction left open would take in the statements that follow on the same connection.
    EXPECT_FALSE(database.inTransaction());
}

// Loads the trip query leaves out: a clear refusal, and no call beyond the login.
TEST_F(RavexViagemFaturadaTest, LoadsWithoutTripAreRefusedBeforeAnyCall) {
    // Each case names a change to the demo data, the load to press and the button. Load 501 needs
    // no change because the press itself runs as company 4. The cancelled load is tried with both
    // buttons, since sending and cancelling must refuse it alike.
    struct Case {
        const char* nome;
        const char* preparo;
        double romaneio;
        Botao botao;
    } cases[] = {
        {"cancelled",
         "UPDATE KORVA_VEN.ROMANEIO SET SITUACAO = 'C' WHERE SEQUENCIAL_ROMANEIO = 402", 402,
         Botao::Envia},
        {"transshipment",
         "UPDATE KORVA_VEN.ROMANEIO SET TRANSBORDO_CARGA = 1 WHERE SEQUENCIAL_ROMANEIO = 402", 402,
         Botao::Envia},
        {"returned invoice",
         "INSERT INTO KORVA_MAT.NOTA_DEVOLUCAO (SEQUENCIAL_NOTA_DEVOLUCAO, SEQUENCIAL_NOTA_SAIDA) "
         "VALUES (1, 7)",
         402, Botao::Envia},
        {"another company's load", "", 501, Botao::Envia},
        {"cancelled, cancellation",
         "UPDATE KORVA_VEN.ROMANEIO SET SITUACAO = 'C' WHERE SEQUENCIAL_ROMANEIO = 402", 402,
         Botao::Cancela},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        // An empty text means there is nothing to prepare, and it is tested by its first
        // character.
        if (*c.preparo)
            rawExec(c.preparo);
        EXPECT_EQ(press(c.botao, c.romaneio), ResultadoBotao::Falhou);
        // Whole numbers of this size are exact in a double, so the comparison with 402 holds.
        const std::string romaneio = c.romaneio == 402 ? "402" : "501";
        EXPECT_THAT(lines(CorLog::Vermelho),
                    ElementsAre(StartsWith("Atenção! Romaneio " + romaneio +
                                           " não encontrado na empresa, cancelado, com "
                                           "transbordo de carga ou com nota fiscal devolvida")));
        // Not even the lookup goes out: the load is refused before the first trip request.
        EXPECT_EQ(ravex.requisicoes("localizaViagem"), 0);
        EXPECT_EQ(ravex.requisicoes("cancelamento"), 0);
        EXPECT_TRUE(ravex.recebidos("viagem").empty());
        // Undoes the changes of all cases at once, whichever one ran. Without it a cancelled load
        // would hide the reason the next case means to test, as the refusal text is the same for
        // all.
        rawExec("UPDATE KORVA_VEN.ROMANEIO SET SITUACAO = 'A', TRANSBORDO_CARGA = NULL "
                "WHERE SEQUENCIAL_ROMANEIO = 402; DELETE FROM KORVA_MAT.NOTA_DEVOLUCAO");
    }
}

} // namespace
} // namespace korva::trip_monitoring::test
