// The Trafegus sequences against the services' stand-ins: the lookups found or not and the
// creations, the trip document, the status machine 0 -> 1 -> 2 and -> 3 with the service's
// refusals, and the lookups' failures. Demo load 501 (company 5): vehicle GHI1J23 and driver
// Luiz Fernando Rocha known to Trafegus, assistant Paulo Henrique Souza and the carrier not.
#include "MonitoramentoFixture.h"

#include "trip_monitoring/MonitoramentoViagens.h"

#include <gmock/gmock.h>

#include <mutex>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace korva::trip_monitoring::test {
namespace {

class TrafegusTest : public MonitoramentoFixture {
protected:
    // A NULL status reads as 0 through COALESCE, so std::stoi gets digits to parse and a load
    // never sent compares like one that was reset.
    int status() const {
        return std::stoi(rawValue("SELECT COALESCE(STATUS_MONITORAMENTO, 0) FROM "
                                  "KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 501"));
    }
    ResultadoBotao press(Botao botao) { return pressiona(botao, 5, 501); }
    std::vector<std::string> lines(std::optional<CorLog> cor = std::nullopt) const {
        return linhas(cor);
    }
    // The trip document the service received last.
    nlohmann::json ultimaViagem() {
        // The auto copy keeps the entries alive while the last one is read. The last entry in key
        // order is taken as the newest, which holds as long as later trips get later keys.
        const auto viagens = services.trafegus().viagens();
        // With no trip the result is a null JSON value. Indexing it by name gives null again, so a
        // caller can still check the member for emptiness.
        if (viagens.empty())
            return {};
        // The document wraps the trip in a "viagem" array, and element 0 is the trip itself.
        return nlohmann::json::parse(viagens.rbegin()->second.documento)["viagem"][0];
    }
    std::string everythingWritten() const { return tudoEscrito(*janela); }
};

// Follows one load through its whole life, with the status column going 0 -> 2 -> 3, back to 0 by
// SQL, and to 2 again. The second send depends on the registrations left by the first.
TEST_F(TrafegusTest, EnviaLooksUpCreatesTheMissingInsertsAndEffectivates) {
    ASSERT_EQ(press(Botao::Envia), ResultadoBotao::Concluido) << ::testing::PrintToString(lines());
    // The exact list fixes the order of the calls too: vehicle, driver, assistant, carrier, trip,
    // effectivation. A creation's two lines appear only after a lookup that found nothing.
    EXPECT_THAT(
        lines(),
        ElementsAre(
            "Buscando veículo", "Veículo encontrado, iniciando atualização do veículo",
            "Buscando motorista", "Motorista encontrado, iniciando atualização do motorista",
            "Buscando Ajudante", "Ajudante não encontrado, iniciando inclusão do ajudante",
            "Enviando ajudante", "Ajudante enviado com sucesso!", "Buscando Transportador",
            "Transportador não encontrado, iniciando inclusão do transportador",
            "Enviando Transportador", "Transportador enviado com sucesso!", "Enviando Viagem",
            "Viagem enviado com sucesso!", "Efetivando Viagem", "Viagem Efetivada com sucesso!"));
    EXPECT_EQ(status(), 2);
    const auto viagens = services.trafegus().viagens();
    ASSERT_EQ(viagens.size(), 1u);
    // The service counts on its own scale: an effectivated trip is 1 there and 2 in the load's
    // column, a cancelled one 2 there and 3 in the column.
    EXPECT_EQ(viagens.begin()->second.status, 1);
    // The code stored on the load is the key under which the service holds the trip. Later status
    // moves depend on it, as the unknown code '1' shows in the refusals test.
    EXPECT_EQ(rawValue("SELECT ID_VIAGEM_TRAFEGUS FROM KORVA_VEN.ROMANEIO WHERE "
                       "SEQUENCIAL_ROMANEIO = 501"),
              viagens.begin()->first);
    // The codes the service gave are kept.
    const auto cadastros = services.trafegus().cadastros();
    // An assistant's code goes into ID_MOTORISTA_TRAFEGUS, the same column that keeps a driver's
    // code.
    EXPECT_EQ(rawValue("SELECT ID_MOTORISTA_TRAFEGUS FROM KORVA_RH.FUNCIONARIO WHERE "
                       "CODIGO_FUNCIONARIO = 2"),
              cadastros.ajudantes.begin()->second);
    EXPECT_EQ(rawValue("SELECT ID_INTEGRACAO_TRAFEGUS FROM KORVA_FRO.EQUIPAMENTO WHERE "
                       "CODIGO_EQUIPAMENTO = 103"),
              "77310");
    EXPECT_EQ(cadastros.transportadores.count("72946183000143"), 1u);

    // The log: lookups as CONSULTA, the rest as INCLUSÃO, the load or the entity as key.
    const auto rows = logRows();
    // Four lookups, two creations, the insertion and the effectivation make eight rows, in the
    // order of the calls.
    ASSERT_EQ(rows.size(), 8u);
    // A row reads as identifier with operation, key, situation, then what was sent: the address
    // for a lookup, the body for the rest. Matching only the start leaves out the port, which
    // changes between runs.
    EXPECT_THAT(rows[0], StartsWith("BuscarVeiculo Placa: GHI1J23 CONSULTA | 501 | Integração "
                                    "Concluida | http://127.0.0.1:"));
    EXPECT_THAT(rows[1], StartsWith("BuscarMotorista Romaneio: 501 CONSULTA | 4003 | "));
    // The miss is logged as an error, yet the sequence goes on: the next row is the assistant's
    // creation.
    EXPECT_THAT(rows[2], StartsWith("BuscarAjudante Romaneio:501 CONSULTA | 4002 | ERRO "
                                    "DESCONHECIDO | http://127.0.0.1:")); // 404: not found
    EXPECT_THAT(rows[3], StartsWith("EnviarAjudante Romaneio: 501 INCLUSÃO | 4002 | Integração "
                                    "Concluida | {\"ajudante\":[{\"cpf_ajudante\":"));
    EXPECT_THAT(rows[4], StartsWith("BuscarTransportador Romaneio: 501 CONSULTA | "
                                    "72.946.183/0001-43 | "));
    EXPECT_THAT(rows[5], StartsWith("EnviarTransportador Romaneio: 501 INCLUSÃO | "
                                    "72.946.183/0001-43 | Integração Concluida | "
                                    "{\"transportador\":[{\"documento_transportador\":"));
    // The trip's body is indented over several lines, unlike the compact bodies of the creations
    // above, so the expected prefix contains a line break.
    EXPECT_THAT(rows[6], StartsWith("InserirViagem Romaneio: 501 INCLUSÃO | 501 | Integração "
                                    "Concluida | {\n  \"viagem\": ["));
    EXPECT_THAT(rows[7],
                StartsWith("Efetivando viagem INCLUSÃO | 501 | Integração Concluida | {} | "));
    EXPECT_TRUE(semSegredos(everythingWritten(), kSenhasDemo));

    // The trip document.
    const auto viagem = ultimaViagem();
    EXPECT_EQ(viagem["viag_codigo_externo"], "501");
    EXPECT_EQ(viagem["viag_pgpg_codigo"], "1234");
    EXPECT_EQ(viagem["documento_transportador"], "72.946.183/0001-43");
    EXPECT_EQ(viagem["veiculos"], nlohmann::json::parse(R"([{"placa":"GHI1J23"}])"));
    EXPECT_EQ(viagem["motoristas"], nlohmann::json::parse(R"([{"cpf_moto":"789.123.456-64"}])"));
    // The start forecast changes with the clock, so only its shape is checked: date, time, three
    // digits of milliseconds and a signed offset such as -03:00.
    EXPECT_THAT(
        viagem["viag_previsao_inicio"].get<std::string>(),
        ::testing::MatchesRegex(
            R"([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}[+-][0-9]{2}:[0-9]{2})"));
    ASSERT_EQ(viagem["locais"].size(), 2u);
    for (const auto& local : viagem["locais"]) {
        // Must stop the test here: indexing a const JSON object by a key it lacks is undefined
        // behaviour, and the next line does index it.
        ASSERT_TRUE(local.contains("conhecimentos")) << local.dump();
        EXPECT_EQ(local["conhecimentos"][0]["notas_fiscais"].size(), 1u);
    }
    EXPECT_TRUE(viagem["destino"].contains("conhecimentos"));
    EXPECT_FALSE(viagem["origem"]["vloc_descricao"].get<std::string>().empty());
    // The destination's address has no number appended; the places' have.
    const std::string numero = viagem["destino"]["numero"];
    EXPECT_THAT(viagem["locais"][0]["logradouro"].get<std::string>(), HasSubstr(","));
    EXPECT_THAT(viagem["destino"]["logradouro"].get<std::string>(),
                ::testing::Not(HasSubstr("," + numero)));

    // Effectivated: "Envia" and "Resolve" are refused; "Cancela" cancels.
    EXPECT_EQ(press(Botao::Envia), ResultadoBotao::Falhou);
    EXPECT_THAT(lines(CorLog::Vermelho), ElementsAre("Atenção Viagem Enviada!"));
    EXPECT_EQ(press(Botao::Cancela), ResultadoBotao::Concluido);
    EXPECT_THAT(lines(), ElementsAre("CancelarViagem", "Viagem Cancelada com sucesso!"));
    EXPECT_EQ(status(), 3);
    EXPECT_EQ(services.trafegus().viagens().begin()->second.status, 2);
    EXPECT_THAT(logRows().back(), StartsWith("Cancelamento viagem INCLUSÃO | 501 | "));
    EXPECT_EQ(press(Botao::Cancela), ResultadoBotao::Falhou);
    EXPECT_THAT(lines(CorLog::Vermelho), ElementsAre("Atenção, Viagem Cancelada"));

    // Sent again after the status is reset: everything is known now, no creation.
    rawExec("UPDATE KORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 0 WHERE SEQUENCIAL_ROMANEIO = "
            "501");
    // The counters keep growing over the whole test, so they are read before the second send and
    // must be equal after it.
    const int ajudantes = services.trafegus().envios("ajudante");
    const int transportadores = services.trafegus().envios("transportador");
    ASSERT_EQ(press(Botao::Envia), ResultadoBotao::Concluido);
    // Only black lines are compared, which leaves out the found lines of vehicle and driver. The
    // assistant's found line is black and stays, and a carrier that is found adds no line of its
    // own.
    EXPECT_THAT(lines(CorLog::Preto),
                ElementsAre("Buscando veículo", "Buscando motorista", "Buscando Ajudante",
                            "Ajudante encontrado, iniciando atualização do "
                            "ajudante",
                            "Buscando Transportador", "Enviando Viagem", "Efetivando Viagem"));
    EXPECT_EQ(services.trafegus().envios("ajudante"), ajudantes);
    EXPECT_EQ(services.trafegus().envios("transportador"), transportadores);
    EXPECT_EQ(status(), 2);
}

// Both assistant columns are cleared, since either one could lead to a lookup.
TEST_F(TrafegusTest, LoadWithoutAssistantsMakesNoAssistantCall) {
    rawExec("UPDATE KORVA_VEN.ROMANEIO SET CODIGO_ENTREGADOR = NULL, CODIGO_ENTREGADOR2 = NULL "
            "WHERE SEQUENCIAL_ROMANEIO = 501");
    ASSERT_EQ(press(Botao::Envia), ResultadoBotao::Concluido);
    // "judante" without its first letter matches both "Ajudante" and "ajudante".
    for (const auto& line : lines())
        EXPECT_THAT(line, ::testing::Not(HasSubstr("judante")));
    EXPECT_EQ(services.trafegus().envios("ajudante"), 0);
    EXPECT_EQ(status(), 2);
}

TEST_F(TrafegusTest, NewVehicleAndDriverAreCreatedAndTheirCodesKept) {
    // Another vehicle of the fleet (type 03: Cavalo, Trafegus type 2) and another driver.
    rawExec("UPDATE KORVA_VEN.ROMANEIO SET CODIGO_VEICULO = 106, PLACA_VEICULO = 'PQR-7A90', "
            "CODIGO_MOTORISTA = 1 WHERE SEQUENCIAL_ROMANEIO = 501");
    ASSERT_EQ(press(Botao::Envia), ResultadoBotao::Concluido) << ::testing::PrintToString(lines());
    const auto cadastros = services.trafegus().cadastros();
    // The plate is sent as PQR-7A90 but filed as PQR7A90. The assertion stops the test before at()
    // below could throw on a missing key.
    ASSERT_EQ(cadastros.veiculos.count("PQR7A90"), 1u);
    EXPECT_EQ(rawValue("SELECT ID_INTEGRACAO_TRAFEGUS FROM KORVA_FRO.EQUIPAMENTO WHERE "
                       "CODIGO_EQUIPAMENTO = 106"),
              cadastros.veiculos.at("PQR7A90"));
    EXPECT_EQ(rawValue("SELECT ID_MOTORISTA_TRAFEGUS FROM KORVA_RH.FUNCIONARIO WHERE "
                       "CODIGO_FUNCIONARIO = 1"),
              cadastros.motoristas.at(rawValue("SELECT REPLACE(REPLACE(CPF_CNPJ, '.', ''), '-', "
                                               "'') FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = "
                                               "4001")));
    const auto rows = logRows();
    // Row 0 is the lookup that missed, so the creation comes second. The body keeps the plate's
    // hyphen.
    EXPECT_THAT(rows[1], StartsWith("EnviarVeiculo Placa: PQR-7A90 INCLUSÃO | 501 | Integração "
                                    "Concluida | {\"veiculo\":[{\"placa\":\"PQR-7A90\","
                                    "\"tipo_veiculo\":\"2\"}]}"));
    EXPECT_EQ(status(), 2);
}

// Sets four refusals against the status column: a refused trip leaves 0, a refused assistant still
// lets it reach 2, and the two refused status moves leave the 1 set by SQL.
TEST_F(TrafegusTest, RefusalsOfTheServiceKeepTheStatus) {
    // The trip names a vehicle Trafegus does not know: the error array is shown, no
    // effectivation, status stays 0.
    rawExec("UPDATE KORVA_FRO.EQUIPAMENTO SET NUMERO_PLACA = 'XYZ9Z99' WHERE CODIGO_EQUIPAMENTO "
            "= 103");
    EXPECT_EQ(press(Botao::Envia), ResultadoBotao::Falhou);
    EXPECT_THAT(lines(CorLog::Vermelho),
                ElementsAre(R"([{"campo":"placa","mensagem":"Veículo XYZ9Z99 não cadastrado"}])"));
    // The refusal is also the last line of all, so nothing was attempted after it.
    EXPECT_EQ(lines().back(), lines(CorLog::Vermelho).back());
    EXPECT_EQ(status(), 0);
    EXPECT_TRUE(janela->estado.vErro);
    EXPECT_THAT(logRows().back(),
                StartsWith("InserirViagem Romaneio: 501 INCLUSÃO | 501 | Integração Pendente "
                           "(Falha) | {"));

    // A refused creation: "Falha! " and the error; the assistant's does not stop the trip.
    rawExec("UPDATE KORVA_FRO.EQUIPAMENTO SET NUMERO_PLACA = 'GHI1J23' WHERE CODIGO_EQUIPAMENTO "
            "= 103");
    // Entity 4002 is the assistant, and a three-digit CPF makes the service refuse the creation.
    rawExec("UPDATE KORVA_VEN.ENTIDADE SET CPF_CNPJ = '123' WHERE ID_ENTIDADE = 4002");
    // The press reports failure because of the assistant although the trip itself goes through to
    // status 2.
    EXPECT_EQ(press(Botao::Envia), ResultadoBotao::Falhou);
    // The scalar error comes through the key lookup, folded to ASCII.
    EXPECT_THAT(lines(CorLog::Vermelho), ElementsAre("Falha! CPF inv?lido"));
    EXPECT_EQ(status(), 2);

    // The service's own refusal of a status move (the trip is effectivated already): the
    // answer in red, status stays 1; "Resolve" can retry.
    rawExec("UPDATE KORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 1 WHERE SEQUENCIAL_ROMANEIO = "
            "501");
    // Status 1 is what lets "Resolve" pass validation, while the service still holds the trip as
    // effectivated. The refusal therefore comes from the service and not from the window's own
    // rules.
    EXPECT_EQ(press(Botao::Resolve), ResultadoBotao::Falhou);
    EXPECT_THAT(lines(CorLog::Vermelho), ElementsAre(HasSubstr("Mudança de status não permitida")));
    EXPECT_EQ(status(), 1);
    EXPECT_THAT(logRows().back(), StartsWith("Efetivando viagem INCLUSÃO | 501 | Integração "
                                             "Pendente (Cliente) | {} | "));
    // An unknown trip code: 404, shown, status stays.
    rawExec("UPDATE KORVA_VEN.ROMANEIO SET ID_VIAGEM_TRAFEGUS = '1' WHERE SEQUENCIAL_ROMANEIO = "
            "501");
    EXPECT_EQ(press(Botao::Cancela), ResultadoBotao::Falhou);
    EXPECT_THAT(lines(CorLog::Vermelho), ElementsAre(HasSubstr("Viagem não encontrada")));
    EXPECT_EQ(status(), 1);
}

// With every invoice staying inside its state the type is "1". Then a single invoice of the load
// goes to MG, and that one is enough for "2".
TEST_F(TrafegusTest, InterstateInvoiceMakesTransportTypeTwo) {
    rawExec("UPDATE KORVA_MAT.NOTA_SAIDA SET UF_DEST = UF WHERE SEQUENCIAL_ROMANEIO = 501");
    ASSERT_EQ(press(Botao::Envia), ResultadoBotao::Concluido);
    EXPECT_EQ(ultimaViagem()["viag_ttra_codigo"], "1");
    ASSERT_EQ(press(Botao::Cancela), ResultadoBotao::Concluido); // frees the external code
    rawExec("UPDATE KORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 0 WHERE SEQUENCIAL_ROMANEIO = "
            "501");
    rawExec("UPDATE KORVA_MAT.NOTA_SAIDA SET UF_DEST = 'MG' WHERE SEQUENCIAL_NOTA_SAIDA = "
            "(SELECT MIN(SEQUENCIAL_NOTA_SAIDA) FROM KORVA_MAT.NOTA_SAIDA WHERE "
            "SEQUENCIAL_ROMANEIO = 501)");
    ASSERT_EQ(press(Botao::Envia), ResultadoBotao::Concluido) << ::testing::PrintToString(lines());
    EXPECT_EQ(ultimaViagem()["viag_ttra_codigo"], "2");
}

// Worked example: 48 letters and the number 1234 give 48 - 4 = 44 letters, then the comma and four
// digits, 49 characters in all.
TEST_F(TrafegusTest, LongDeliveryAddressIsCutToFitTheNumber) {
    const std::string endereco(48, 'A');
    rawExec("UPDATE KORVA_FIN.CLIENTE SET ENDERECO = '" + endereco +
            "', NUMERO = '1234' WHERE CODIGO_CLIENTE = (SELECT CODIGO_CLIENTE FROM "
            "KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 5009)");
    // Without a delivery place on the order, the address comes from the client row changed above.
    rawExec("UPDATE KORVA_VEN.PEDIDO SET SEQUENCIAL_LOCAL_ENTREGA = NULL WHERE "
            "SEQUENCIAL_PEDIDO = 5009");
    ASSERT_EQ(press(Botao::Envia), ResultadoBotao::Concluido);
    // Copies the places out of the temporary document, which is gone at the end of this statement.
    const auto locais = ultimaViagem()["locais"];
    ASSERT_FALSE(locais.empty());
    // The street cut to its first 48 characters minus the number's 4, then ",1234".
    EXPECT_EQ(locais[0]["logradouro"], std::string(44, 'A') + ",1234");
}

// A Trafegus answering the lookups as the test says: the ones before the failing one find
// their object, the failing one answers a JSON value that is not an object.
TEST_F(TrafegusTest, EachLookupFailingAbortsWithItsMessage) {
    // The rows follow the order of the lookups, so each one also needs the lookups before it to
    // succeed. The path is the part of the address that tells the server which lookup to spoil.
    struct Case {
        const char* path;
        std::string message;
        const char* recurso;
        const char* identificador;
    } cases[] = {
        {"veiculo", "Atenção! Falha na Busca de Veículo - [1]", "BuscarVeiculo",
         "BuscarVeiculo Placa: GHI1J23"},
        {"motorista", "Atenção! Falha na Busca de Motorista - [1]", "BuscarMotorista",
         "BuscarMotorista Romaneio: 501"},
        {"ajudante", "Atenção! Falha na Busca do Ajudante - [1]", "BuscarAjudante",
         "BuscarAjudante Romaneio:501"},
        {"transportador", "Atenção! Falha na Busca do Transportador - [1]", "BuscarTransportador",
         "BuscarTransportador Romaneio: 501"},
    };
    // The handler runs on the server's threads while the test thread changes the failing name, so
    // both take this lock.
    std::mutex mutex;
    std::string failing;
    httplib::Server other;
    // The first group captures the resource: /tf/motorista/... gives "motorista". The code "7"
    // counts as found, so no creation is asked of this server, which has no POST route.
    other.Get(R"(/tf/(\w+)/.*)", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        response.set_content(request.matches[1] == failing ? "[1]" : R"({"codigo":"7"})",
                             "application/json");
    });
    // Declared after the server, the mutex and the name, so it is destroyed first, while the
    // things the handler refers to still exist.
    services::LoopbackServer listeningOther(other);
    pointApiAt(kApiTrafegus, listeningOther.port(), "/tf");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        {
            // The lock is released at the end of this block. Held during the press, it would block
            // the handler and the press would wait for an answer that cannot come.
            std::lock_guard lock(mutex);
            failing = c.path;
        }
        EXPECT_EQ(press(Botao::Envia), ResultadoBotao::Falhou);
        EXPECT_THAT(lines(CorLog::Vermelho), ElementsAre(c.message));
        EXPECT_EQ(janela->estado.vRecurso, c.recurso);
        EXPECT_EQ(janela->estado.vIdentificador, c.identificador);
        // The status must still be 0 for the next case too, since "Envia" is refused at any of the
        // later ones.
        EXPECT_EQ(status(), 0);
    }
    // Nothing failed before the lookups: nothing was created or inserted.
    EXPECT_TRUE(services.trafegus().viagens().empty());
}

// The driver lookup without its resource: an error that leaves the operation carrying the
// resource message (shown by the handler, not written in red), before any driver is created.
TEST_F(TrafegusTest, DriverLookupWithoutItsResourceRaisesTheResourceMessage) {
    // Resource 204 belongs to the driver lookup, so the vehicle lookup still runs and its two
    // lines come first in the log.
    rawExec("DELETE FROM KORVA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 204");
    EXPECT_EQ(press(Botao::Envia), ResultadoBotao::Falhou);
    const char* const mensagem =
        "Atenção, recurso login não parametrizado no Console de Integração";
    EXPECT_THAT(lines(), ElementsAre("Buscando veículo",
                                     "Veículo encontrado, iniciando atualização do veículo",
                                     "Buscando motorista", mensagem));
    EXPECT_TRUE(lines(CorLog::Vermelho).empty());
    EXPECT_EQ(janela->log.linhas().back().cor, CorLog::Preto);
    EXPECT_EQ(janela->estado.vRecurso, "BuscarMotorista");
    // The identifier is the one left by the step that raised the error, not the "BuscarMotorista
    // Romaneio: 501" of a lookup that was made.
    EXPECT_EQ(janela->estado.vIdentificador, "Autenticação Pendente");
    EXPECT_EQ(janela->estado.vJsonRetorno, mensagem);
    EXPECT_EQ(status(), 0);
    EXPECT_TRUE(services.trafegus().viagens().empty());
}

} // namespace
} // namespace korva::trip_monitoring::test
