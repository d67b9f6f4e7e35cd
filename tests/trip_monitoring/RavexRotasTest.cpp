// Ravex 2.0 route return into delivery loads against the Ravex stand-in: routes planned by hand
// (adicionaRota) over the demo company 4's orders 4001-4003 and its vehicles (ABC-1234 active,
// JKL-9012 inactive). Route by route commits, the pointer of "obterRotas", the checks of each
// order, and a window read again.
#include "MonitoramentoFixture.h"

#include "trip_monitoring/MonitoramentoViagens.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace korva::trip_monitoring::test {
namespace {

using json = nlohmann::ordered_json;

// The same id is written as a literal in the SQL of the constructor and of the half-way test, so a
// change here has to be made in those statements too.
constexpr int kRecursoRotas = 312;

// Both values are taken as json so that a test can send a number, a text or a null in either
// member: item("4001", 3) gives a text order number, item(4003, nullptr) a null loading order. The
// nested pairs build a json object, not an array, because each starts with a text.
json item(const json& numero, const json& ordem) {
    return json{{"numero", numero}, {"ordemCarregamento", ordem}};
}

// Every test starts from one known pointer text. Comparing with that text is how the tests tell a
// run that moved the window from one that left it for the next run.
class RavexRotasTest : public MonitoramentoFixture {
protected:
    // The body runs after the window member is constructed but before any test shows the form, so
    // the first route request already starts from this pointer.
    RavexRotasTest() {
        rawExec("UPDATE KORVA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = "
                "'01/02/2026 00:00:00' WHERE ID_INTEGRACAO_RECURSO = 312");
    }

    // Runs one whole route return as the user would: company 4, form shown, button pressed. The
    // form is shown anew on each call, so calling it twice on the same window repeats the complete
    // sequence. The log is not cleared here; tests that run it more than once clear it in between,
    // so that exact line lists cover one run.
    ResultadoBotao retorno() {
        janela.vCodigoEmpresa = 4;
        janela.FormShow();
        const auto resultado = janela.executaBotao(Botao::ProcessaRetorno);
        return resultado;
    }
    // Keeps the order in which the lines were written, so an ElementsAre on the result checks the
    // sequence as well as the texts.
    std::vector<std::string> linhas(CorLog cor) const {
        std::vector<std::string> saida;
        for (const auto& linha : janela.log.linhas())
            if (linha.cor == cor)
                saida.push_back(linha.texto);
        return saida;
    }
    // "route id | vehicle | km final | orders in loading order" of the Ravex loads.
    std::vector<std::string> cargas() const {
        // An order is listed when it is linked to the load and also has a row in that load's own
        // return, so a link without its return row, or the reverse, shows up as a missing order.
        // COALESCE keeps a load without orders visible with an empty last part; a NULL there would
        // turn the whole concatenated text into NULL. Loads 401 to 403 are left out by number.
        return rawColumn(
            "SELECT R.ID_INTEGRACAO_RAVEX || ' | ' || R.CODIGO_VEICULO || ' | ' || R.KM_FINAL || "
            "' | ' || COALESCE((SELECT GROUP_CONCAT(RP.SEQUENCIAL_PEDIDO || '@' || "
            "RP.ORDEM_CARREGAMENTO, ' ') FROM KORVA_VEN.PEDIDO P JOIN "
            "KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP ON RP.SEQUENCIAL_PEDIDO = "
            "P.SEQUENCIAL_PEDIDO AND RP.ID_RETORNO_ROTEIRIZADOR = R.ID_RETORNO_ROTEIRIZADOR "
            "WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO), '') FROM KORVA_VEN.ROMANEIO R "
            "WHERE R.CODIGO_EMPRESA = 4 AND R.ID_INTEGRACAO_RAVEX IS NOT NULL AND "
            "R.SEQUENCIAL_ROMANEIO NOT IN (401, 402, 403) ORDER BY R.SEQUENCIAL_ROMANEIO");
    }

    // As a member of the derived fixture, the window is destroyed before the members of the base
    // fixture.
    MonitoramentoViagens janela{database};
};

TEST_F(RavexRotasTest, EmptyRouteListIsSaidLoggedAndMovesThePointer) {
    EXPECT_EQ(retorno(), ResultadoBotao::Concluido);
    EXPECT_THAT(linhas(CorLog::Destaque), ElementsAre("Nenhuma Roteirização Disponível..."));
    EXPECT_THAT(logRows(), Contains(HasSubstr("Rotas finalizada e Concluído INCLUSÃO")));
    // An empty list counts as a completed import, so the window advances. The new value is left
    // open; the check is that the start text is gone.
    EXPECT_NE(pointer(kRecursoRotas), "01/02/2026 00:00:00");
    EXPECT_TRUE(cargas().empty());
}

TEST_F(RavexRotasTest, RoutesBecomeLoadsWithDistanceAndLoadingOrder) {
    // Three tolerant readings in one route: the plate with a space finds ABC-1234 (vehicle 101),
    // the order number 4001 comes as text, and the loading order of 4003 is null. The null ends up
    // stored as 3, the same value as the entry before it. The distance 12500 is stored as 12.5.
    const std::string rota =
        ravex.adicionaRota("ABC 1234", 12500, {item("4001", 3), item(4003, nullptr)});
    EXPECT_EQ(retorno(), ResultadoBotao::Concluido);

    EXPECT_THAT(cargas(), ElementsAre(rota + " | 101 | 12.5 | 4001@3 4003@3"));
    // Reads the load together with its return row as one text: file name "Retorno Integração
    // RAVEX", situation F, freight E, transport type PR, released 1.
    EXPECT_EQ(rawValue("SELECT RR.NOME_ARQUIVO || ' ' || RR.SITUACAO || ' ' || R.FRETE || ' ' || "
                       "R.TIPO_TRANSPORTE || ' ' || R.LIBERADO FROM KORVA_VEN.ROMANEIO R JOIN "
                       "KORVA_VEN.RETORNO_ROTEIRIZADOR RR ON RR.ID_RETORNO_ROTEIRIZADOR = "
                       "R.ID_RETORNO_ROTEIRIZADOR WHERE R.ID_INTEGRACAO_RAVEX = '" +
                       rota + "'"),
              "Retorno Integração RAVEX F E PR 1");
    EXPECT_THAT(linhas(CorLog::Verde), ElementsAre("Roteirização id: " + rota + " concluída..."));
    EXPECT_NE(pointer(kRecursoRotas), "01/02/2026 00:00:00");

    // The same window read again creates no second load.
    janela.log.limpar();
    // A route met again is skipped by its route id and reported in the highlight colour. It is not
    // a failure, so the run still ends as Concluido.
    EXPECT_EQ(retorno(), ResultadoBotao::Concluido);
    EXPECT_EQ(cargas().size(), 1u);
    EXPECT_THAT(linhas(CorLog::Destaque), ElementsAre(HasSubstr("Rota " + rota + " já importada")));
}

TEST_F(RavexRotasTest, UnknownPlateOfTheSecondRouteKeepsTheFirstAndThePointer) {
    const std::string primeira = ravex.adicionaRota("ABC-1234", 1000, {item(4001, 1)});
    // This plate belongs to the inactive vehicle, and the import reports it with the same "não
    // cadastrado" text.
    ravex.adicionaRota("JKL-9012", 2000, {item(4002, 1)});
    EXPECT_EQ(retorno(), ResultadoBotao::Falhou);

    // The first route was committed before the second was examined, so its load survives the
    // failed run. 1000 becomes 1.
    EXPECT_THAT(cargas(), ElementsAre(primeira + " | 101 | 1 | 4001@1"));
    // The order column holds 0 because the refusal concerns the route's vehicle, not one of its
    // orders.
    EXPECT_THAT(rawColumn("SELECT DESCRICAO_INCONSISTENCIA || ' ' || PLACA || ' ' || "
                          "SEQUENCIAL_PEDIDO FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS WHERE "
                          "PLACA IS NOT NULL"),
                ElementsAre("Veículo não cadastrado. JKL-9012 0"));
    // Two red lines in this order: the cause first, then the closing line for the run.
    EXPECT_THAT(linhas(CorLog::Vermelho),
                ElementsAre("Atenção! Veículo não cadastrado, verifique no console de integração",
                            "Atenção! Falha na Atualização de Rotas, verifique no console de "
                            "integração"));
    EXPECT_EQ(pointer(kRecursoRotas), "01/02/2026 00:00:00");
    // COALESCE turns the missing link into a readable text, so an order still free is compared as
    // "NULL".
    EXPECT_EQ(rawValue("SELECT COALESCE(SEQUENCIAL_ROMANEIO, 'NULL') FROM KORVA_VEN.PEDIDO "
                       "WHERE SEQUENCIAL_PEDIDO = 4002"),
              "NULL");
}

TEST_F(RavexRotasTest, CancelledSecondOrderIsRejectedTheThirdStillTakenThenTheImportStops) {
    rawExec("UPDATE KORVA_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 4002");
    const std::string rota =
        ravex.adicionaRota("ABC-1234", 500, {item(4001, 1), item(4002, 2), item(4003, 3)});
    // If this route were read, order 1001 of another company would add its own red line. The
    // single red line expected below therefore also shows that the import stopped after the first
    // route.
    ravex.adicionaRota("ABC-1234", 700, {item(1001, 1)});
    EXPECT_EQ(retorno(), ResultadoBotao::Falhou);

    // The rejected order leaves a gap: 4001 and 4003 keep the loading orders 1 and 3 they came
    // with and are not renumbered. The load itself is kept although the run fails.
    EXPECT_THAT(cargas(), ElementsAre(rota + " | 101 | 0.5 | 4001@1 4003@3"));
    EXPECT_THAT(linhas(CorLog::Vermelho), ElementsAre("Pedido cancelado"));
    EXPECT_THAT(logRows(), Contains(HasSubstr("Atualização de Ítens Rotas Pendente")));
    // The "Rotas finalizada" row belongs to a run that reached its end, as with the empty list, so
    // its absence goes together with the unmoved pointer.
    EXPECT_THAT(logRows(), Not(Contains(HasSubstr("Rotas finalizada"))));
    EXPECT_EQ(pointer(kRecursoRotas), "01/02/2026 00:00:00");
}

TEST_F(RavexRotasTest, OrdersOfAnotherCompanyOrAlreadyLoadedAreRejected) {
    // Order 1001 is refused but 4001 is still taken, which puts 4001 on this route's load. That
    // link is what makes the second route's only order fail in the second run.
    ravex.adicionaRota("ABC-1234", 500, {item(1001, 1), item(4001, 2)});
    const std::string segunda = ravex.adicionaRota("ABC-1234", 500, {item(4001, 1)});
    EXPECT_EQ(retorno(), ResultadoBotao::Falhou);
    EXPECT_THAT(linhas(CorLog::Vermelho), ElementsAre("Pedido não é da empresa corrente"));

    // The stopped import asks for the same window again: the route already imported is skipped,
    // the next one finds its order on a load.
    janela.log.limpar();
    EXPECT_EQ(retorno(), ResultadoBotao::Falhou);
    EXPECT_THAT(linhas(CorLog::Vermelho), ElementsAre("Pedido já está vinculado a um romaneio"));
    // The second route still gets its load although its only order was refused. The text is
    // matched up to the separator before the order list.
    EXPECT_THAT(cargas(), Contains(HasSubstr(segunda + " | 101 | 0.5 | ")));
}

// A route is one unit: when it fails half-way (its items call answers 500, stalls, or brings a
// bad entry after a good one), nothing of it stays, the routes before it stay, and the next run,
// with the service answering whole, skips only the completed routes and imports the failed one
// whole: every order of the route on one load.
TEST_F(RavexRotasTest, ARouteFailingHalfWayIsImportedWholeByTheNextRun) {
    const std::string primeira = ravex.adicionaRota("ABC-1234", 1000, {item(4001, 1)});
    const std::string segunda =
        ravex.adicionaRota("ABC-1234", 2000, {item(4002, 1), item(4003, 2)});
    // Names the items call of the second route alone, so the first route is read undisturbed in
    // every case.
    const std::string itensSegunda = "GET /ravex/api/rotas/" + segunda + "/itens";
    using Falha = std::function<void(int&, std::string&)>;
    // Read by the proxy's thread, which may still be stalling while the next run starts.
    std::atomic<const Falha*> falha{nullptr};
    reescreveRespostas(kApiRavex, itensSegunda, [&](int& status, std::string& corpo) {
        if (const Falha* f = falha.load())
            (*f)(status, corpo);
    });
    // Shorter than the one second of the "stall" case, so that case ends in a client timeout
    // instead of a late but good answer.
    janela.cliente.http().setTimeout(std::chrono::milliseconds(300));

    // The atomic pointer refers to the functions inside this array, so the array has to outlive
    // each run that may read them, and the loop must take its elements by reference.
    const struct Caso {
        const char* nome;
        Falha falha;
    } casos[] = {
        {"items call 500",
         [](int& status, std::string& corpo) {
             status = 500;
             corpo = R"({"success":false,"message":"indisponível"})";
         }},
        {"a bad entry after a good one",
         [](int&, std::string& corpo) {
             auto documento = json::parse(corpo);
             // Entry 1 is order 4003, so 4002 has already been read as good when this value turns
             // up. 1e308 is valid JSON and a finite double, yet far beyond the loading order range
             // checked below.
             documento["data"][1]["pedido"]["ordemCarregamento"] = 1e308;
             corpo = documento.dump();
         }},
        {"stall", [](int&, std::string&) { std::this_thread::sleep_for(std::chrono::seconds(1)); }},
        {"items not a list",
         [](int&, std::string& corpo) {
             auto documento = json::parse(corpo);
             // An empty object in place of the list must fail the route; taken as "no items" it
             // would leave a load without orders that the next run skips.
             documento["data"] = json::object();
             corpo = documento.dump();
         }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Every case starts from the orders free and the same window.
        rawExec("UPDATE KORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO "
                "IN (4001, 4002, 4003);"
                "DELETE FROM KORVA_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX IN ('" +
                primeira + "', '" + segunda +
                "');"
                "UPDATE KORVA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = "
                "'01/02/2026 00:00:00' WHERE ID_INTEGRACAO_RECURSO = 312");
        falha = &caso.falha;
        janela.log.limpar();
        EXPECT_EQ(retorno(), ResultadoBotao::Falhou);
        EXPECT_THAT(cargas(), ElementsAre(primeira + " | 101 | 1 | 4001@1"));
        // Neither order of the failed route may stay linked, not even 4002, which was readable in
        // the bad entry case.
        EXPECT_EQ(rawValue("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO IN "
                           "(4002, 4003) AND SEQUENCIAL_ROMANEIO IS NOT NULL"),
                  "0");
        // Catches a loading order converted out of range and stored anyway, which the list of
        // loads would not show.
        EXPECT_EQ(rawValue("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE "
                           "ORDEM_CARREGAMENTO < 0 OR ORDEM_CARREGAMENTO > 99999"),
                  "0");
        EXPECT_EQ(pointer(kRecursoRotas), "01/02/2026 00:00:00");

        // A null pointer lets the answers pass unchanged. This is the healthy service that the
        // second run meets.
        falha = nullptr;
        janela.log.limpar();
        EXPECT_EQ(retorno(), ResultadoBotao::Concluido);
        EXPECT_THAT(cargas(), ElementsAre(primeira + " | 101 | 1 | 4001@1",
                                          segunda + " | 101 | 2 | 4002@1 4003@2"));
        // One skipped route and no more: had the failed run left a load for the second route, a
        // second "já importada" line would appear here.
        EXPECT_THAT(linhas(CorLog::Destaque),
                    ElementsAre(HasSubstr("Rota " + primeira + " já importada")));
        EXPECT_NE(pointer(kRecursoRotas), "01/02/2026 00:00:00");
    }
}

// A route list that is not a list is a failure, not "no route": the pointer stays.
TEST_F(RavexRotasTest, ARouteListThatIsNotAListFailsAndKeepsThePointer) {
    // Three states are needed: a value replaces "data", a json null is sent as null, and an empty
    // optional removes the member. The rewrite captures this variable by reference, so assigning
    // it in the loop changes the next answer.
    std::optional<json> dados;
    reescreveRespostas(kApiRavex, "GET /ravex/api/rotas", [&](int&, std::string& corpo) {
        auto documento = json::parse(corpo);
        if (dados)
            documento["data"] = *dados;
        else
            documento.erase("data");
        corpo = documento.dump();
    });
    const std::optional<json> casos[] = {json::object(), json(nullptr), json("rotas"), json(5),
                                         std::nullopt};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso ? caso->dump() : "missing");
        dados = caso;
        janela.log.limpar();
        EXPECT_EQ(retorno(), ResultadoBotao::Falhou);
        // Guards against reading a malformed answer as an empty list, which would move the pointer
        // and pass over the routes of this window.
        EXPECT_THAT(linhas(CorLog::Destaque), Not(Contains("Nenhuma Roteirização Disponível...")));
        EXPECT_THAT(linhas(CorLog::Vermelho),
                    ElementsAre("Atenção! Falha na Atualização de Rotas, verifique no console de "
                                "integração"));
        EXPECT_THAT(tudoEscrito(janela), HasSubstr("não traz a lista de rotas"));
        EXPECT_EQ(pointer(kRecursoRotas), "01/02/2026 00:00:00");
    }
}

} // namespace
} // namespace korva::trip_monitoring::test
