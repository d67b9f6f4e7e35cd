// The Visilog route import on the demo database (Belo Horizonte, company 2): orders 2001 to 2004
// are free, 2005 is in load 201; PQR-7A90 (vehicle 106) belongs to the owner whose carrier is 1,
// MNO 3456 (105) to an owner without carrier.
#include "FrameFixture.h"
#include "route_import/ImportacaoVisilogRotas.h"

#include <string>
#include <vector>

namespace korva::route_import::test {
namespace {

using Textos = std::vector<std::string>;

// Feeds JSON route lists to the Visilog importer for company 2 and checks the loads, order links
// and inconsistencies it stores. Each route draws a load number, its orders are checked one by
// one, and a load that ends up without orders is deleted. Unlike the Roadnet import, good orders
// stay committed beside refused ones, and only an answer that cannot be interpreted undoes
// everything. The helpers turn rows into single texts, so one comparison covers a whole row.
// Stored inconsistencies are found through the id list that the latest run left in CLAUSULA_IN.
class ImportacaoVisilogTest : public FrameFixture {
protected:
    // The answer is passed as text, with no file involved. The result is the new return's id on
    // success, 0 when orders or routes were refused and -1 when the answer ended the run.
    double importa(const std::string& json) { return importador.processaRetorno(json, 2); }
    // The loads the runs created (the demo's end at 501).
    Textos novasCargas() {
        // Nullable columns are wrapped in IFNULL because one null would turn the whole joined text
        // into null. Reading "502 2 TE 106 PQR7A90 1 1 - 0 -": load, company, transport type,
        // vehicle, plate, carrier, freight modality, no freight kind, 0 km, no toll.
        return rawColumn("SELECT SEQUENCIAL_ROMANEIO || ' ' || CODIGO_EMPRESA || ' ' || "
                         "TIPO_TRANSPORTE || ' ' || IFNULL(CODIGO_VEICULO, '-') || ' ' || "
                         "IFNULL(PLACA_VEICULO, '-') || ' ' || IFNULL(SEQUENCIAL_TRANSPORTADORA, "
                         "'-') || ' ' || IFNULL(CODIGO_MODALIDADE_FRETE, '-') || ' ' || "
                         "IFNULL(FRETE, '-') || ' ' || KM_FINAL || ' ' || "
                         "IFNULL(VALOR_PEDAGIO, '-') FROM KORVA_VEN.ROMANEIO WHERE "
                         "SEQUENCIAL_ROMANEIO > 501 ORDER BY 1");
    }
    // The stored inconsistencies of the run: load, order, plate, message.
    Textos inconsistenciasGravadas() {
        // The ids come from the list under CHAVE 1, so rows of earlier runs and of the demo stay
        // out, and a run that recorded nothing gives an empty result. Sorting by id shows the rows
        // in the order they were recorded, unlike the window's query.
        return rawColumn("SELECT SEQUENCIAL_ROMANEIO || ' ' || SEQUENCIAL_PEDIDO || ' ' || "
                         "IFNULL(PLACA, '-') || ' ' || DESCRICAO_INCONSISTENCIA || ' ' || "
                         "DATA_IMPORTACAO FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS WHERE "
                         "ID_INCONSISTENCIA IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE "
                         "CHAVE = 1) ORDER BY ID_INCONSISTENCIA");
    }
    // What the window lists: order, plate, message, in the query's order.
    Textos listadas() {
        // Reading starts where the query's cursor stands and leaves it at the end, so a second
        // call without another run in between would list nothing. Call it once per run.
        Textos linhas;
        for (auto& q = importador.qryInconsistencias; !q.eof(); q.next())
            linhas.push_back(q.fieldByName("SEQUENCIAL_PEDIDO").asString() + " " +
                             q.fieldByName("PLACA").asString() + " " +
                             q.fieldByName("DESCRICAO_INCONSISTENCIA").asString());
        return linhas;
    }
    // Asks the database for the local date, in the form DATA_IMPORTACAO is stored: the day with
    // its time at midnight.
    std::string hoje() { return rawValue("SELECT date('now', 'localtime') || ' 00:00:00'"); }

    ImportacaoVisilogRotas importador{database, progress};
};

TEST_F(ImportacaoVisilogTest, RouteOfThreeOrdersIsLoadedLastDeliveryFirst) {
    // Numbers and numeric texts alike; the orders come in any order of their sequence.
    const double id = importa(R"([{"ROT_CODROTA": 91, "ROT_PLACA": "PQR7A90", "ROT_LISTPED": [
        {"PED_DOC": "2002", "PED_ROTA_SEQ": 2, "PED_ROTA": "91"},
        {"PED_DOC": 2001, "PED_ROTA_SEQ": "1", "PED_ROTA": 91},
        {"PED_DOC": " 2003 ", "PED_ROTA_SEQ": 3, "PED_ROTA": 91}]}])");
    // Stops here on failure, because the id goes into the queries below.
    ASSERT_GT(id, 5) << testing::PrintToString(dialogos->log);
    EXPECT_EQ(dialogos->log, Textos{kSucesso});
    const std::string retorno = std::to_string(static_cast<long>(id));

    // There is no file to keep, so ARQUIVO stays null, shown as "-", and NOME_ARQUIVO holds a
    // constant name.
    EXPECT_EQ(rawValue("SELECT CODIGO_EMPRESA || ' ' || NOME_ARQUIVO || ' ' || SITUACAO || ' ' || "
                       "IFNULL(ARQUIVO, '-') FROM KORVA_VEN.RETORNO_ROTEIRIZADOR WHERE "
                       "ID_RETORNO_ROTEIRIZADOR = " +
                       retorno),
              "2 WSVisilog.txt F -");
    // The Visilog load: "TE", the plate as the planner wrote it, the owner's carrier, the
    // freight modality as it is, no freight kind or toll.
    EXPECT_EQ(novasCargas(), Textos{"502 2 TE 106 PQR7A90 1 1 - 0 -"});
    // The loading order counts back from the delivery sequence: of three orders, sequence 1 is
    // loaded third, 2 second and 3 first. The return's row and the order itself must hold the same
    // position. The blanks around 2003 and the quoted 91 leave no trace in the stored numbers.
    EXPECT_EQ(rawColumn("SELECT P.SEQUENCIAL_PEDIDO || ' ' || RP.PLACA || ' ' || "
                        "RP.ORDEM_CARREGAMENTO || ' ' || RP.CODIGO_ROTA_VISILOG || ' ' || "
                        "P.SEQUENCIAL_ROMANEIO || ' ' || P.ORDEM_CARREGAMENTO || ' ' || "
                        "P.USUARIO_INCLUSAO_ROMANEIO FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP "
                        "JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = RP.SEQUENCIAL_PEDIDO "
                        "WHERE RP.ID_RETORNO_ROTEIRIZADOR = " +
                        retorno + " ORDER BY 1"),
              (Textos{"2001 PQR7A90 3 91 502 3 KORVA", "2002 PQR7A90 2 91 502 2 KORVA",
                      "2003 PQR7A90 1 91 502 1 KORVA"}));
    // No loading-order adjustment and none of the file imports' keys.
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE IN (1, 2, 3)"), 0);
}

TEST_F(ImportacaoVisilogTest, UnregisteredVehicleIsRecordedButTheRouteIsImported) {
    const double id = importa(R"([{"ROT_CODROTA": 5, "ROT_PLACA": "ZZZ-0000", "ROT_LISTPED": [
        {"PED_DOC": 2004, "PED_ROTA_SEQ": 1, "PED_ROTA": 5}]}])");
    // An unknown vehicle is recorded but does not turn the result into 0, so the caller sees a
    // success even though an inconsistency was stored.
    EXPECT_GT(id, 5);
    EXPECT_EQ(dialogos->log, Textos{kSucesso});
    // The load is created with vehicle 0, the plate as received and no carrier, there being no
    // vehicle to take an owner from.
    EXPECT_EQ(novasCargas(), Textos{"502 2 TE 0 ZZZ-0000 - 1 - 0 -"});
    // The row concerns the route's vehicle, so its order number is 0 while the load is the real
    // one, 502.
    EXPECT_EQ(inconsistenciasGravadas(),
              Textos{"502 0 ZZZ-0000 Veículo não cadastrado. " + hoje()});
    EXPECT_EQ(rawValue("SELECT SEQUENCIAL_ROMANEIO FROM KORVA_VEN.PEDIDO WHERE "
                       "SEQUENCIAL_PEDIDO = 2004"),
              "502");
}

TEST_F(ImportacaoVisilogTest, RouteWhoseOrdersAllFailLeavesItsInconsistenciesButNoLoad) {
    // Cancelling 2004 supplies the third reason for refusal; 3001 belongs to another company and
    // 2005 is already in load 201.
    rawExec("UPDATE KORVA_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 2004");
    // An earlier inconsistency of 2005 is replaced by this run's.
    rawExec("INSERT INTO KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (ID_INCONSISTENCIA, "
            "SEQUENCIAL_PEDIDO, DESCRICAO_INCONSISTENCIA) VALUES (90, 2005, 'antiga')");
    const double id = importa(R"([{"ROT_CODROTA": 12, "ROT_PLACA": "MNO 3456", "ROT_LISTPED": [
        {"PED_DOC": 3001, "PED_ROTA_SEQ": 1, "PED_ROTA": 12},
        {"PED_DOC": 2005, "PED_ROTA_SEQ": 2, "PED_ROTA": 12},
        {"PED_DOC": 2004, "PED_ROTA_SEQ": 3, "PED_ROTA": 12}]}])");
    // With each order refused the result is 0, not -1: the run finished and its records were
    // committed.
    EXPECT_EQ(id, 0);
    EXPECT_EQ(dialogos->log, Textos{kInconsistente});
    // The load drawn for the route (502) was created and deleted again; the return stays.
    EXPECT_EQ(novasCargas(), Textos{});
    // One return of this name is in the demo data already; the second is this run's, which
    // survives although its load does not.
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR WHERE "
                       "NOME_ARQUIVO = 'WSVisilog.txt'"),
              2);
    // The rows follow the order of the answer, 3001, 2005, 2004, and keep load number 502 although
    // that load no longer exists.
    EXPECT_EQ(inconsistenciasGravadas(),
              (Textos{"502 3001 MNO 3456 O pedido não é da empresa selecionada. " + hoje(),
                      "502 2005 MNO 3456 O pedido já está vinculado ao romaneio 201. " + hoje(),
                      "502 2004 MNO 3456 O pedido está cancelado ou reprovado. " + hoje()}));
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS WHERE "
                       "ID_INCONSISTENCIA = 90"),
              0);
    // The window lists the stored rows ordered by order number.
    EXPECT_EQ(listadas(), (Textos{"2004 MNO 3456 O pedido está cancelado ou reprovado.",
                                  "2005 MNO 3456 O pedido já está vinculado ao romaneio 201.",
                                  "3001 MNO 3456 O pedido não é da empresa selecionada."}));
}

TEST_F(ImportacaoVisilogTest, RouteWithoutPlateIsRefusedWithItsCode) {
    // The route code comes once as a number and once as text; both must give the same message,
    // without quotes.
    for (const char* codigo : {"77", "\"77\""}) {
        SCOPED_TRACE(codigo);
        // Both passes share the fixture's log, so the first one's dialog has to go before the
        // second is compared.
        dialogos->log.clear();
        const double id = importa(std::string(R"([{"ROT_PLACA": "", "ROT_CODROTA": )") + codigo +
                                  R"(, "ROT_LISTPED": [{"PED_DOC": 2001, "PED_ROTA_SEQ": 1,
                                  "PED_ROTA": 77}]}])");
        EXPECT_EQ(id, 0);
        EXPECT_EQ(dialogos->log, Textos{kInconsistente});
        // Exactly one, even in the second pass, because the id list holds the latest run's rows
        // and not the first pass's. The assertion also guards the index 0 below.
        ASSERT_EQ(inconsistenciasGravadas().size(), 1u);
        const std::string gravada = inconsistenciasGravadas()[0];
        // The text before the first blank is the load number drawn for the refused route; cutting
        // it off lets one expected text serve both passes.
        EXPECT_EQ(gravada.substr(gravada.find(' ') + 1),
                  "0 - Placa não Cadastrada para a Rota: 77 " + hoje());
        // The missing plate reads as empty text here, hence the two blanks after the 0; the raw
        // query above shows it as "-".
        EXPECT_EQ(listadas(), Textos{"0  Placa não Cadastrada para a Rota: 77"});
    }
    // No load was created, and the order was not touched.
    EXPECT_EQ(novasCargas(), Textos{});
    // The "-" stands for null: the order is still free for a later import.
    EXPECT_EQ(rawValue("SELECT IFNULL(SEQUENCIAL_ROMANEIO, '-') FROM KORVA_VEN.PEDIDO WHERE "
                       "SEQUENCIAL_PEDIDO = 2001"),
              "-");
}

TEST_F(ImportacaoVisilogTest, GoodOrdersAreCommittedBesideTheRefusedOnes) {
    const double id = importa(R"([
        {"ROT_CODROTA": 1, "ROT_PLACA": "", "ROT_LISTPED": []},
        {"ROT_CODROTA": 2, "ROT_PLACA": "ABC1234", "ROT_LISTPED": [
            {"PED_DOC": 2001, "PED_ROTA_SEQ": 1, "PED_ROTA": 2},
            {"PED_DOC": 3001, "PED_ROTA_SEQ": 2, "PED_ROTA": 2}]},
        {"ROT_CODROTA": 3, "ROT_PLACA": "DEF-5678"}])");
    // A result of 0 does not mean that nothing was imported: load 503 below is committed.
    EXPECT_EQ(id, 0);
    // The first route drew 502 and was refused; 503 kept its good order; 504 (no ROT_LISTPED)
    // was deleted again.
    EXPECT_EQ(novasCargas(), Textos{"503 2 TE 101 ABC1234 - 1 - 0 -"});
    // Sequence 1 in a route of two gives loading order 2. The refused 3001 still counts for the
    // position, so the order is not moved up to 1.
    EXPECT_EQ(rawValue("SELECT SEQUENCIAL_ROMANEIO || ' ' || ORDEM_CARREGAMENTO FROM "
                       "KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2001"),
              "503 2");
    // The third route, without ROT_LISTPED, loses its load but adds no inconsistency, so just two
    // rows are listed for three routes.
    EXPECT_EQ(listadas(), (Textos{"0  Placa não Cadastrada para a Rota: 1",
                                  "3001 ABC1234 O pedido não é da empresa selecionada."}));
    // The one row is order 2001; refused orders are not written among the return's orders.
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE "
                       "ID_RETORNO_ROTEIRIZADOR > 5"),
              1);
}

TEST_F(ImportacaoVisilogTest, EmptyArrayWrittenDifferentlyIsAnEmptyReturn) {
    const double id = importa("[ ]");
    // An empty list is a success: a return is stored and its id comes back, with no load under it.
    EXPECT_GT(id, 5);
    EXPECT_EQ(dialogos->log, Textos{kSucesso});
    EXPECT_EQ(novasCargas(), Textos{});
    // The demo's five returns and the one just stored.
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR"), 6);
}

TEST_F(ImportacaoVisilogTest, AnswersThatEndTheRunLeaveNothing) {
    // A good route and a refused order come first in each answer: their rows must go too.
    const std::string antes = R"([{"ROT_CODROTA": 1, "ROT_PLACA": "ABC1234", "ROT_LISTPED": [
        {"PED_DOC": 2001, "PED_ROTA_SEQ": 1, "PED_ROTA": 1},
        {"PED_DOC": 3001, "PED_ROTA_SEQ": 2, "PED_ROTA": 1}]}, )";
    // The field erro may be just the beginning of the message, where the rest depends on the JSON
    // reader or on a position. Most cases put a faulty second route after the valid opening in
    // antes, so messages name route 2; "truncated" is that opening alone, which stops after a
    // comma with the list still open.
    struct Caso {
        const char* nome;
        std::string json;
        std::string erro;
    } casos[] = {
        {"not JSON", "T|[{]", "A resposta do serviço Visilog não é um JSON válido (posição 1)."},
        {"truncated", antes, "A resposta do serviço Visilog não é um JSON válido (posição"},
        {"root is an object", R"({"ROT_PLACA": "ABC1234"})",
         "A resposta do serviço Visilog não é uma lista de rotas."},
        {"route without ROT_PLACA", antes + R"({"ROT_CODROTA": 2}])",
         "Falta o membro ROT_PLACA na rota 2 do serviço Visilog."},
        {"route without plate nor ROT_CODROTA", antes + R"({"ROT_PLACA": ""}])",
         "Falta o membro ROT_CODROTA na rota 2 do serviço Visilog."},
        {"ROT_LISTPED not a list", antes + R"({"ROT_PLACA": "ABC1234", "ROT_LISTPED": {}}])",
         "O membro ROT_LISTPED da rota 2 do serviço Visilog não é uma lista."},
        {"order without PED_DOC",
         antes +
             R"({"ROT_PLACA": "DEF5678", "ROT_LISTPED": [{"PED_ROTA_SEQ": 1, "PED_ROTA": 2}]}])",
         "Falta o membro PED_DOC no pedido 1 da rota 2 do serviço Visilog."},
        {"order without PED_ROTA",
         antes +
             R"({"ROT_PLACA": "DEF5678", "ROT_LISTPED": [{"PED_DOC": 2002, "PED_ROTA_SEQ": 1}]}])",
         "Falta o membro PED_ROTA no pedido 1 da rota 2 do serviço Visilog."},
        {"PED_ROTA_SEQ not a number",
         antes +
             R"({"ROT_PLACA": "DEF5678", "ROT_LISTPED": [{"PED_DOC": 2002, "PED_ROTA_SEQ": "1a", "PED_ROTA": 2}]}])",
         "O membro PED_ROTA_SEQ do pedido 1 da rota 2 do serviço Visilog não é um número: \"1a\""},
        {"PED_DOC empty text",
         antes +
             R"({"ROT_PLACA": "DEF5678", "ROT_LISTPED": [{"PED_DOC": "", "PED_ROTA_SEQ": 1, "PED_ROTA": 2}]}])",
         "O membro PED_DOC do pedido 1 da rota 2 do serviço Visilog não é um número: \"\""},
        {"ROT_PLACA an object", antes + R"({"ROT_PLACA": {}}])",
         "O membro ROT_PLACA da rota 2 do serviço Visilog não é um texto: {}"},
    };
    // A single snapshot serves all cases, so leftovers of any one of them would also fail the
    // next.
    const auto retrato = retratoTabelas();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        dialogos->log.clear();
        EXPECT_EQ(importa(caso.json), -1);
        // The log is indexed on the next line, and a second dialog would be a failure too.
        ASSERT_EQ(dialogos->log.size(), 1u);
        // Cuts the logged text to the length of the expected one before comparing, so endings such
        // as the position in "truncated" are left open. The lengths are in bytes, which works with
        // accents because both sides share the same encoding.
        EXPECT_EQ(dialogos->log[0].substr(0, kErro.size() + caso.erro.size()), kErro + caso.erro);
        // Order 2001 in the opening route was good and would be kept beside a refused order; after
        // an answer that ends the run it must be undone as well.
        EXPECT_EQ(retratoTabelas(), retrato);
        // Refusing 3001 in the opening route records an inconsistency; its id must not stay in the
        // list either, or later reads would take it for a result of this run.
        EXPECT_EQ(rawCount("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1"), 0);
    }
}

} // namespace
} // namespace korva::route_import::test
