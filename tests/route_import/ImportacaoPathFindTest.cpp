// The PathFind route file import on the demo database (São Paulo, company 3: tolls of expense
// type 1, travel category 1, client coordinates updated): files written by hand, tables read
// back afterwards.
#include "FrameFixture.h"
#include "route_import/ImportacaoPathFindRotas.h"

#include <string>
#include <vector>

namespace korva::route_import::test {
namespace {

using Textos = std::vector<std::string>;

// One importer serves all the runs of a test, so its settings and last inconsistencies stay
// readable after a run. The tests tell three outcomes apart by the returned number: a positive id
// when the file was stored, 0 when inconsistencies refused it, and -1 when the file or a
// conversion stopped it.
class ImportacaoPathFindTest : public FrameFixture {
protected:
    // The base constructor has already attached the database when this runs. The toll checks below
    // need expense type 1 here.
    ImportacaoPathFindTest() { importador.idTipoDespesaPedagio = Variant(1); }

    // Each call writes rotas.txt again in the test's own folder, so a later run in the same test
    // replaces the earlier file, and the name is the one expected in the return row.
    double importa(const std::vector<std::string>& linhas, int empresa = 3) {
        return importador.processaRetorno(escreveArquivo("rotas.txt", linhas), empresa);
    }
    // Only the delivery lines differ from importa: they must come from entregaPathFind14_6, while
    // the header keeps its 90-column form.
    double importa14_6(const std::vector<std::string>& linhas, int empresa = 3) {
        return importador.processaRetorno14_6(escreveArquivo("rotas.txt", linhas), empresa);
    }
    // The window's rows: order, plate and message.
    Textos listadas() {
        // The walk leaves the dataset past its last row; a test that reads fields afterwards must
        // call first() again.
        Textos linhas;
        auto& query = importador.qryInconsistencias;
        for (query.first(); !query.eof(); query.next())
            linhas.push_back(query.fieldByName("SEQUENCIAL_PEDIDO").asString() + " " +
                             query.fieldByName("PLACA").asString() + " " +
                             query.fieldByName("DESCRICAO_INCONSISTENCIA").asString());
        return linhas;
    }

    // Base members are built before this one, so database and progress exist when the importer
    // receives them, and it is destroyed before the base destructor detaches the database.
    ImportacaoPathFindRotas importador{database, progress};
};

// Two routes cover the variations in one file: the first has a toll, a polyline and two
// deliveries, the second has none of the first two and a single delivery. The second header writes
// its plate with a blank and its delivery with a hyphen, and both must lead to vehicle 102.
TEST_F(ImportacaoPathFindTest, CleanImportBuildsLoadsAndStoresTheFile) {
    const std::vector<std::string> linhas = {
        cabecalhoPathFind("ABC-1234", 2, 38.4, 12.5),
        entregaPathFind("ABC-1234", 1, 101, 3001, "-23.1111", "-46.1111"),
        entregaPathFind("ABC-1234", 2, 102, 3002, "-23.2222", "-46.2222"),
        polylinePathFind("hbfnCnzh{GvAoBf@wCbBiEtA}CjA_D"),
        cabecalhoPathFind("DEF 5678", 1, 22.7, 0),
        entregaPathFind("DEF-5678", 1, 103, 3003, "-23.3333", "-46.3333"),
    };
    // Read before the import, because the coordinates of order 3002 must go to its delivery
    // address and leave client 102 with these values.
    const std::string cliente102 = rawValue(
        "SELECT LATITUDE || ' ' || LONGITUDE FROM KORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 102");
    const double id = importa(linhas);
    ASSERT_GT(id, 5) << testing::PrintToString(dialogos->log);
    EXPECT_EQ(dialogos->log, Textos{kSucesso});
    EXPECT_EQ(importador.qryInconsistencias.recordCount(), 0);
    // The file writes its numbers with a point, while the shared format setting uses a comma. The
    // setting has to read as a comma after a run, and the tests of refused and failed runs check
    // the same.
    EXPECT_EQ(formatSettings().decimalSeparator, ',');
    // Going through long drops the decimals that to_string would add to a double, so the id can be
    // joined into the SQL text.
    const std::string retorno = std::to_string(static_cast<long>(id));

    // The return row with the file byte for byte.
    EXPECT_EQ(rawValue("SELECT CODIGO_EMPRESA || ' ' || NOME_ARQUIVO || ' ' || SITUACAO FROM "
                       "KORVA_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = " +
                       retorno),
              "3 rotas.txt F");
    // Rebuilds the bytes escreveArquivo wrote, with CR LF after the last line too.
    std::string arquivo;
    for (const auto& linha : linhas)
        arquivo += linha + "\r\n";
    EXPECT_EQ(rawValue("SELECT CAST(ARQUIVO AS TEXT) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR WHERE "
                       "ID_RETORNO_ROTEIRIZADOR = " +
                       retorno),
              arquivo);

    // Two loads, with the vehicle, distance, toll, polyline and the fixed columns.
    const Textos cargas = rawColumn(
        "SELECT R.CODIGO_EMPRESA || '|' || R.CODIGO_VEICULO || '|' || R.KM_INICIAL || '|' || "
        "R.KM_FINAL || '|' || R.VALOR_PEDAGIO || '|' || R.TIPO_TRANSPORTE || '|' || R.FRETE || "
        "'|' || R.CODIGO_MODALIDADE_FRETE || '|' || R.LIBERADO || R.EXPORTACAO || R.EXPEDIDO || "
        "R.VALE || R.EXPEDICAO_PALM || '|' || R.LOCAL_EXPEDICAO || '|' || R.USUARIO_VISTO || '|' "
        "|| IFNULL(R.POLYLINE_ROTEIRIZADOR, '-') || '|' || (R.DATA IS NOT NULL AND R.DATA = "
        "R.DATA_SAIDA) FROM KORVA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO IN (SELECT "
        "SEQUENCIAL_ROMANEIO FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO IN (3001, 3003)) "
        "ORDER BY R.SEQUENCIAL_ROMANEIO");
    // The group 10000 is LIBERADO set to 1 followed by the four other flags at 0. The '-' stands
    // for the second route's Null polyline, and the closing 1 says that the load's date is filled
    // and equals its departure date.
    EXPECT_EQ(cargas, (Textos{"3|101|0|38.4|12.5|PR|E|0|10000|L|KORVA|hbfnCnzh{GvAoBf@wCbBiEtA}"
                              "CjA_D|1",
                              "3|102|0|22.7|0|PR|E|0|10000|L|KORVA|-|1"}));

    // The orders in their loads, in the file's loading order (after the database's
    // adjustment), with the plates as the file wrote them.
    EXPECT_EQ(rawColumn("SELECT P.SEQUENCIAL_PEDIDO || ' ' || RP.PLACA || ' ' || "
                        "RP.ORDEM_CARREGAMENTO || ' ' || P.ORDEM_CARREGAMENTO || ' ' || "
                        "P.USUARIO_INCLUSAO_ROMANEIO || ' ' || (P.DATA_INCLUSAO_ROMANEIO IS NOT "
                        "NULL) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP JOIN "
                        "KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = RP.SEQUENCIAL_PEDIDO WHERE "
                        "RP.ID_RETORNO_ROTEIRIZADOR = " +
                        retorno + " ORDER BY 1"),
              (Textos{"3001 ABC-1234 1 1 KORVA 1", "3002 ABC-1234 2 2 KORVA 1",
                      "3003 DEF-5678 1 1 KORVA 1"}));
    // Both deliveries follow the same header, so they must share one load.
    EXPECT_EQ(rawValue("SELECT COUNT(DISTINCT SEQUENCIAL_ROMANEIO) FROM KORVA_VEN.PEDIDO WHERE "
                       "SEQUENCIAL_PEDIDO IN (3001, 3002)"),
              "1");
    // The loads of the run are under key 2, the last load's orders under key 3.
    EXPECT_EQ(rawValue("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2"), "2");
    EXPECT_EQ(rawColumn("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 3"), Textos{"3003"});

    // Coordinates: order 3002 has a delivery address, 3001 and 3003 update their clients.
    EXPECT_EQ(rawValue("SELECT LATITUDE || ' ' || LONGITUDE FROM KORVA_FIN.LOCAL_ENTREGA WHERE "
                       "SEQUENCIAL_LOCAL_ENTREGA = 1021"),
              "-23.2222 -46.2222");
    EXPECT_EQ(rawColumn("SELECT CODIGO_CLIENTE || ' ' || LATITUDE || ' ' || LONGITUDE FROM "
                        "KORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE IN (101, 102, 103) ORDER BY 1"),
              (Textos{"101 -23.1111 -46.1111", "102 " + cliente102, "103 -23.3333 -46.3333"}));

    // The toll of the first route only.
    EXPECT_EQ(rawColumn("SELECT L.CODIGO_EQUIPAMENTO || ' ' || L.CODIGO_PROPRIETARIO || ' ' || "
                        "L.KM_INICIAL || ' ' || L.KM_FINAL || ' ' || L.QUANTIDADE_ENTREGA || ' ' "
                        "|| L.ID_CATEGORIA_VIAGEM || ' ' || I.VALOR_DESPESA || ' ' || I.ORIGEM || "
                        "I.SITUACAO_APROVACAO || ' ' || I.CODIGO_FORNECEDOR || ' ' || "
                        "I.ID_GRUPO_DESPESA FROM KORVA_FRO.LANCAMENTO_DESPESA L JOIN "
                        "KORVA_FRO.ITEM_LANCAMENTO_DESPESA I ON I.SEQUENCIAL_CONTROLE = "
                        "L.SEQUENCIAL_CONTROLE JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO "
                        "= L.SEQUENCIAL_ROMANEIO WHERE P.SEQUENCIAL_PEDIDO IN (3001, 3003)"),
              Textos{"101 1 0 38.4 2 1 12.5 AA 1 1"});
}

// The cancelled order stands between two valid ones, and a whole valid route follows it. The
// result is 0 and the picture is unchanged, so neither the valid orders, the toll of 12.5 nor the
// second route may outlive the refusal.
TEST_F(ImportacaoPathFindTest, OneBadOrderAmongManyLeavesNothingOfTheRun) {
    const auto antes = retratoTabelas();
    const double id = importa({
        cabecalhoPathFind("ABC-1234", 3, 38.4, 12.5),
        entregaPathFind("ABC-1234", 1, 101, 3001),
        entregaPathFind("ABC-1234", 2, 107, 3013), // cancelled
        entregaPathFind("ABC-1234", 3, 102, 3002),
        polylinePathFind("abc"),
        cabecalhoPathFind("DEF 5678", 1, 22.7, 0),
        entregaPathFind("DEF 5678", 1, 103, 3003),
    });
    EXPECT_EQ(id, 0);
    EXPECT_EQ(dialogos->log, Textos{kInconsistente});
    EXPECT_EQ(retratoTabelas(), antes);
    // Only the cancelled order gets a row; the valid orders lost with it are not listed.
    EXPECT_EQ(listadas(), Textos{"3013 ABC-1234 O pedido está cancelado ou reprovado."});
    EXPECT_EQ(formatSettings().decimalSeparator, ',');
}

// Five deliveries give four rows, one message for each refused order. The company check comes
// before the status check: 5001 fails both and shows only the first. An order number that doesn't
// exist, 999999, also gets the company message.
TEST_F(ImportacaoPathFindTest, EachCheckRecordsItsMessageAndStopsTheLaterOnes) {
    // Status R shares its message with the cancelled status C, which is set on 5001 below.
    rawExec("UPDATE KORVA_VEN.PEDIDO SET SITUACAO = 'R' WHERE SEQUENCIAL_PEDIDO = 3002");
    // Order 5001 is cancelled too, but of another company: only the company check speaks.
    rawExec("UPDATE KORVA_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 5001");
    // An order pointing at a load that does not exist passes the load check.
    rawExec(
        "UPDATE KORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 9999 WHERE SEQUENCIAL_PEDIDO = 3003");
    const double id = importa({
        cabecalhoPathFind("ABC-1234", 5, 38.4, 0),
        entregaPathFind("ABC-1234", 1, 109, 5001),
        entregaPathFind("ABC-1234", 2, 107, 3017),
        entregaPathFind("ABC-1234", 3, 102, 3002),
        entregaPathFind("ABC-1234", 4, 101, 999999),
        entregaPathFind("ABC-1234", 5, 103, 3003),
    });
    EXPECT_EQ(id, 0);
    EXPECT_EQ(listadas(), (Textos{"5001 ABC-1234 O pedido não é da empresa selecionada.",
                                  "3017 ABC-1234 O pedido já está vinculado ao romaneio 301.",
                                  "3002 ABC-1234 O pedido está cancelado ou reprovado.",
                                  "999999 ABC-1234 O pedido não é da empresa selecionada."}));
    // The rows carry the load drawn for the route, the company and the server's time.
    auto& query = importador.qryInconsistencias;
    // Needed because listadas left the dataset at its end.
    query.first();
    EXPECT_GT(query.fieldByName("SEQUENCIAL_ROMANEIO").asFloat(), 303);
    EXPECT_EQ(query.fieldByName("CODIGO_EMPRESA").asInteger(), 3);
    EXPECT_FALSE(query.fieldByName("DATA_IMPORTACAO").isNull());
    // The importer's own list must agree with the dataset's four rows.
    EXPECT_EQ(importador.inconsistencias().size(), 4u);
    // Nothing reached the table.
    EXPECT_EQ(rawValue("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"), "1");
}

// The length is checked as well as the word HEADER, and each refusal returns -1 with an
// information message rather than the import error text. The message gives the line and what was
// found there.
TEST_F(ImportacaoPathFindTest, WrongFirstLineIsRefusedBeforeAnythingStays) {
    // Exactly 90 characters, so cutting one or adding one gives the two wrong lengths. The third
    // case swaps the first seven characters for seven others, which keeps the length at 90 and
    // lets the line reach the HEADER check.
    const std::string valido = cabecalhoPathFind("ABC-1234", 1, 38.4, 0);
    const std::string tamanho = "information: Não foi possível importar o arquivo!\nO arquivo "
                                "selecionado não é válido. Cabeçalho com tamanho diferente de "
                                "90\nLinha 1: esperado um cabeçalho HEADER de 90 caracteres; a "
                                "linha tem ";
    struct Caso {
        const char* nome;
        std::string primeira;
        std::string mensagem;
    } casos[] = {
        {"89 characters", valido.substr(0, 89), tamanho + "89."},
        {"91 characters", valido + "X", tamanho + "91."},
        {"not a header", "ROUTE  " + valido.substr(7),
         "information: Não foi possível importar o arquivo!\nO arquivo selecionado não é um "
         "arquivo de retorno. Cabeçalho não inicia como HEADER\nLinha 1: esperado HEADER nas "
         "colunas 1 a 7; a linha começa com 'ROUTE'."},
    };
    const auto antes = retratoTabelas();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The fixture lives through the whole loop, so the log of the previous case has to go
        // before an exact comparison.
        dialogos->log.clear();
        EXPECT_EQ(importa({caso.primeira, entregaPathFind("ABC-1234", 1, 101, 3001)}), -1);
        EXPECT_EQ(dialogos->log, Textos{caso.mensagem});
        EXPECT_EQ(retratoTabelas(), antes);
        EXPECT_EQ(formatSettings().decimalSeparator, ',');
    }
}

// The word POLY doesn't have to start the line: here it stands in the latitude columns, from
// column 62, and the delivery is still taken as a polyline. The header announces two deliveries
// and only one is attached, yet the import succeeds.
TEST_F(ImportacaoPathFindTest, PolyInsideADeliveryMakesItAPolylineLine) {
    const double id = importa({
        cabecalhoPathFind("ABC-1234", 2, 38.4, 0),
        entregaPathFind("ABC-1234", 1, 101, 3001),
        entregaPathFind("ABC-1234", 2, 102, 3002, "POLY"),
    });
    ASSERT_GT(id, 0);
    // 3002 was not attached; its line from column 17 became the load's polyline.
    EXPECT_EQ(rawValue("SELECT IFNULL(SEQUENCIAL_ROMANEIO, '-') FROM KORVA_VEN.PEDIDO WHERE "
                       "SEQUENCIAL_PEDIDO = 3002"),
              "-");
    // Index 16 is column 17, the place where polylinePathFind starts its text, so the expected
    // value is the rest of the delivery line, blanks included.
    EXPECT_EQ(rawValue("SELECT R.POLYLINE_ROTEIRIZADOR FROM KORVA_VEN.ROMANEIO R JOIN "
                       "KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO WHERE "
                       "P.SEQUENCIAL_PEDIDO = 3001"),
              entregaPathFind("ABC-1234", 2, 102, 3002, "POLY").substr(16));
}

// An empty line is not skipped: it is read as a delivery, and its blank loading order fails to
// convert. Order 3001 was read before it, so the unchanged picture shows that the work of the
// earlier lines is undone too.
TEST_F(ImportacaoPathFindTest, EmptyLineEndsTheRunWithTheConversionError) {
    const auto antes = retratoTabelas();
    EXPECT_EQ(importa({cabecalhoPathFind("ABC-1234", 2, 38.4, 12.5),
                       entregaPathFind("ABC-1234", 1, 101, 3001), "",
                       entregaPathFind("ABC-1234", 2, 102, 3002)}),
              -1);
    EXPECT_EQ(dialogos->log, Textos{kErro + "Linha 3: a ordem de carregamento (colunas 17 a 19) "
                                            "em branco; esperado um número com \".\" como "
                                            "separador decimal."});
    EXPECT_EQ(retratoTabelas(), antes);
    EXPECT_EQ(formatSettings().decimalSeparator, ',');
}

TEST_F(ImportacaoPathFindTest, UnreadableFileIsAnImportError) {
    EXPECT_EQ(importador.processaRetorno(pasta.file("nao_existe.txt"), 3), -1);
    ASSERT_EQ(dialogos->log.size(), 1u);
    // rfind with position 0 finds the text only at the very start, which makes this a prefix
    // check; the end of the message is left open.
    EXPECT_EQ(dialogos->log[0].rfind(kErro + "Não foi possível abrir o arquivo", 0), 0u)
        << dialogos->log[0];
}

// Neither plate yields a vehicle, and the route gets a single row with order number 0. Both
// headers carry a toll of 0 on purpose, since a toll would need the vehicle's owner and end the
// run with -1, as the next test shows. The valid second route is dropped as well.
TEST_F(ImportacaoPathFindTest, VehicleMissingOrInactiveCountsEveryOrderOfItsRoute) {
    for (const char* placa : {"XYZ-9999", "JKL-9012"}) {
        SCOPED_TRACE(placa);
        dialogos->log.clear();
        const auto antes = retratoTabelas();
        EXPECT_EQ(
            importa({cabecalhoPathFind(placa, 2, 38.4, 0), entregaPathFind(placa, 1, 101, 3001),
                     entregaPathFind(placa, 2, 102, 3002),
                     cabecalhoPathFind("DEF 5678", 1, 22.7, 0),
                     entregaPathFind("DEF 5678", 1, 103, 3003)}),
            0);
        // One row for the route, none for its orders.
        EXPECT_EQ(listadas(), Textos{"0 " + std::string(placa) + " Veículo não cadastrado."});
        EXPECT_EQ(dialogos->log, Textos{kInconsistente});
        EXPECT_EQ(retratoTabelas(), antes);
    }
}

// The same unknown plate as above, now with a toll of 12.5. Posting the toll needs the vehicle's
// owner, which is blank, so the run ends as a conversion error with -1 instead of being refused
// with 0.
TEST_F(ImportacaoPathFindTest, UnregisteredVehicleWithTollEndsWithTheOwnerConversionError) {
    const auto antes = retratoTabelas();
    EXPECT_EQ(importa({cabecalhoPathFind("XYZ-9999", 1, 38.4, 12.5),
                       entregaPathFind("XYZ-9999", 1, 101, 3001)}),
              -1);
    // In Portuguese, with the header's line and what the toll posting needs.
    EXPECT_EQ(dialogos->log,
              Textos{kErro + "Linha 1: O proprietário do veículo da placa XYZ-9999 em branco; "
                             "esperado um veículo cadastrado com o código do seu proprietário, "
                             "em nome de quem o pedágio é lançado."});
    // The lookup was made twice (load and expense), each recording the vehicle.
    ASSERT_EQ(importador.inconsistencias().size(), 2u);
    // The second entry comes from the expense lookup. The size is asserted first because this
    // index needs two entries, and the list must survive the failed run.
    EXPECT_EQ(importador.inconsistencias()[1].descricao, "Veículo não cadastrado.");
    EXPECT_EQ(retratoTabelas(), antes);
}

// Outer blanks are dropped and a hyphen counts as a blank, so "ABC-1234", "ABC 1234" and "
// ABC-1234 " all give vehicle 101. Nothing is inserted and case is kept: "ABC1234" and "abc-1234"
// find no vehicle, and the result for that is 0.
TEST_F(ImportacaoPathFindTest, PlateRuleTurnsHyphensIntoBlanks) {
    struct Caso {
        const char* placa;
        int veiculo;
    } casos[] = {
        {"ABC-1234", 101}, {"ABC 1234", 101}, {" ABC-1234 ", 101}, {"ABC1234", 0},
        {"DEF-5678", 102}, {"GHI1J23", 103},  {"JKL-9012", 0},     {"abc-1234", 0},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.placa);
        EXPECT_EQ(importador.codigoVeiculo(caso.placa, 3, 1), caso.veiculo);
    }
}

// The load comes from the header, not from its deliveries: the first header has none and still
// adds a load. The plate doesn't group routes either, so the second header opens another load.
TEST_F(ImportacaoPathFindTest, RouteWithoutDeliveriesStillCreatesItsLoad) {
    // Counted beforehand, so the check rests on the increase of 2 and not on how many loads the
    // demo database holds.
    const int cargas = rawCount("SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO");
    ASSERT_GT(
        importa({cabecalhoPathFind("ABC-1234", 0, 10, 0), cabecalhoPathFind("ABC-1234", 1, 20, 0),
                 entregaPathFind("ABC-1234", 1, 101, 3001)}),
        0);
    // Two headers with the same plate are two loads.
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO"), cargas + 2);
}

// Order 3001 has no delivery address, so its coordinates would go to client 101 if the setting
// allowed it.
TEST_F(ImportacaoPathFindTest, CoordinatesStayWhenTheCompanyDoesNotUpdateThem) {
    rawExec("UPDATE KORVA_VEN.PARAMETROS SET ATUALIZAR_COORDENADAS_CLIENTE = 0 WHERE "
            "CODIGO_EMPRESA = 3");
    const auto antes = rawColumn("SELECT LATITUDE FROM KORVA_FIN.CLIENTE ORDER BY CODIGO_CLIENTE");
    // The import must succeed here; a refused run would also leave the coordinates alone and prove
    // nothing.
    ASSERT_GT(importa({cabecalhoPathFind("ABC-1234", 1, 10, 0),
                       entregaPathFind("ABC-1234", 1, 101, 3001, "-1.0", "-2.0")}),
              0);
    EXPECT_EQ(rawColumn("SELECT LATITUDE FROM KORVA_FIN.CLIENTE ORDER BY CODIGO_CLIENTE"), antes);
}

// The setting is read once in each run: the next run of the same window follows its change.
TEST_F(ImportacaoPathFindTest, EachRunReadsTheCompanysCoordinateSetting) {
    const std::string cliente101 =
        "SELECT LATITUDE || ' ' || LONGITUDE FROM KORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 101";
    const std::string antes = rawValue(cliente101);
    // The order of the values matters: the run with 0 must leave the first coordinates in place,
    // and the run with 1 then changes them. Both use the same importer, so a setting kept from the
    // first run would fail the second.
    for (const std::string valor : {"0", "1"}) {
        rawExec("UPDATE KORVA_VEN.PARAMETROS SET ATUALIZAR_COORDENADAS_CLIENTE = " + valor +
                " WHERE CODIGO_EMPRESA = 3");
        // Frees the order from the load of the previous pass; otherwise the second run would
        // refuse it as already attached.
        rawExec("UPDATE KORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO"
                " = 3001");
        // The latitude ends in the setting's value, -1.0 and then -1.1, so a write made by the
        // wrong run can be told apart.
        ASSERT_GT(importa({cabecalhoPathFind("ABC-1234", 1, 10, 0),
                           entregaPathFind("ABC-1234", 1, 101, 3001, "-1." + valor, "-2.5")}),
                  0)
            << valor << testing::PrintToString(dialogos->log);
        EXPECT_EQ(rawValue(cliente101), valor == "0" ? antes : "-1.1 -2.5");
    }
}

// An order without delivery address whose line names a client that does not exist: the order
// is attached and no client's coordinates change.
TEST_F(ImportacaoPathFindTest, UnknownClientOfTheLineChangesNoCoordinates) {
    const std::string clientes =
        "SELECT CODIGO_CLIENTE || ' ' || IFNULL(LATITUDE, '-') || ' ' || IFNULL(LONGITUDE, '-') "
        "FROM KORVA_FIN.CLIENTE ORDER BY CODIGO_CLIENTE";
    // All clients are compared, not just 999, so a fall back to another client, such as the one
    // the order belongs to, would show.
    const auto antes = rawColumn(clientes);
    ASSERT_GT(importa({cabecalhoPathFind("ABC-1234", 1, 10, 0),
                       entregaPathFind("ABC-1234", 1, 999, 3001, "-7.5", "-8.5")}),
              0)
        << testing::PrintToString(dialogos->log);
    // The client code comes from the line and matches no row, which is no inconsistency: the
    // import returns a positive id.
    EXPECT_EQ(rawColumn(clientes), antes);
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3001 AND "
                       "SEQUENCIAL_ROMANEIO IS NOT NULL"),
              1);
}

// Version 14.6 (trips monitored through PathFind): the monitoring route on every order.

const std::string kRota1 = "6650f1c2a9e4b7d3c8a1f0e2";
// Shares its first 21 of 24 characters with kRota1, so only a comparison of the whole id tells
// them apart.
const std::string kRota2 = "6650f1c2a9e4b7d3c8a1ffff";

// Both orders carry the same route id but their own code and point of interest. The fields are
// padded in the file, to 9 and 15 columns, and must be stored without the padding. The é of
// "Mercado Sé" is a single Windows-1252 byte in the file and must read back as the same text.
TEST_F(ImportacaoPathFindTest, Version14_6WritesTheMonitoringRouteOnTheOrders) {
    ASSERT_GT(
        importa14_6({cabecalhoPathFind("ABC-1234", 2, 41.25, 0),
                     entregaPathFind14_6("R0001", kRota1, "ABC-1234", 1, 101, 3001, "Doca 2"),
                     entregaPathFind14_6("R0002", kRota1, "ABC-1234", 2, 102, 3002, "Mercado Sé")}),
        0)
        << testing::PrintToString(dialogos->log);
    EXPECT_EQ(
        rawColumn("SELECT SEQUENCIAL_PEDIDO || '|' || ROTA_MONITORAMENTO_ID || '|' || "
                  "ROTA_MONITORAMENTO_CODIGO || '|' || ROTA_MONITORAMENTO_POI || '|' || "
                  "ORDEM_CARREGAMENTO FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO IN "
                  "(3001, 3002) ORDER BY 1"),
        (Textos{"3001|" + kRota1 + "|R0001|Doca 2|1", "3002|" + kRota1 + "|R0002|Mercado Sé|2"}));
}

// Where the second id stands decides the outcome. With kRota1, kRota2, kRota1 the run is refused
// with 0 and the usual message; with kRota1, kRota1, kRota2 it ends with -1 and the message about
// a single idRoute.
TEST_F(ImportacaoPathFindTest, Version14_6WithTwoRouteIds) {
    struct Caso {
        const char* nome;
        std::string terceira;
        double resultado;
        std::string mensagem;
    } casos[] = {
        {"second id in the middle", kRota1, 0, kInconsistente},
        {"second id last", kRota2, -1,
         "error: Atenção, todos os pedidos devem ter o mesmo idRoute."},
    };
    const auto antes = retratoTabelas();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        dialogos->log.clear();
        // The expected result also picks the second line's id: 0 puts kRota2 in the middle, -1
        // keeps kRota1 there and leaves the difference to the last line.
        const std::string segunda = caso.resultado == 0 ? kRota2 : kRota1;
        EXPECT_EQ(
            importa14_6({cabecalhoPathFind("ABC-1234", 3, 41.25, 0),
                         entregaPathFind14_6("R1", kRota1, "ABC-1234", 1, 101, 3001, "A"),
                         entregaPathFind14_6("R1", segunda, "ABC-1234", 2, 102, 3002, "B"),
                         entregaPathFind14_6("R1", caso.terceira, "ABC-1234", 3, 103, 3003, "C")}),
            caso.resultado);
        EXPECT_EQ(dialogos->log, Textos{caso.mensagem});
        // Orders of another route id are counted without a row of their own.
        EXPECT_EQ(importador.qryInconsistencias.recordCount(), 0);
        // The same three orders serve both cases, which works only if the first run attached none
        // of them.
        EXPECT_EQ(retratoTabelas(), antes);
    }
}

} // namespace
} // namespace korva::route_import::test
