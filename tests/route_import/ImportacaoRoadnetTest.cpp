// The Roadnet route file import on the demo database (Ribeirão Preto, company 5; vehicles
// GHI1J23 and MNO 3456).
#include "Errors.h"
#include "FrameFixture.h"
#include "route_import/ImportacaoRoadnetRotas.h"

#include <string>
#include <vector>

namespace korva::route_import::test {
namespace {

using Textos = std::vector<std::string>;

// Runs Roadnet files through the importer and checks the returned number, the logged dialogs and
// the rows left in the database. A test hands lines to importa, which writes them to disk and
// calls processaRetorno for company 5. The result is the new return's id after a full import, 0
// when something was refused as an inconsistency, and -1 when a bad line ended the run. Tables are
// read back with raw queries, and runs that must change nothing are compared with a snapshot taken
// beforehand. Tests that loop over cases share one importer and one dialog log, so they clear the
// log before each run.
class ImportacaoRoadnetTest : public FrameFixture {
protected:
    // The file name is the same for each run; the clean import relies on it when it compares
    // NOME_ARQUIVO.
    double importa(const std::vector<std::string>& linhas) {
        return importador.processaRetorno(escreveArquivo("retorno_roadnet.txt", linhas), 5);
    }
    // The orders' loads, numbered 1, 2, ... in the order the run created them.
    Textos cargasDosPedidos(const std::string& pedidos) {
        // The number is a count of the loads above 501 up to the order's own: with loads 502 and
        // 503 created, an order in 503 gives 2. An order without a load, or in one of the demo's,
        // gives 0. The sort is by text, which matches number order here because the order numbers
        // all have four digits.
        return rawColumn("SELECT P.SEQUENCIAL_PEDIDO || ' ' || (SELECT COUNT(*) FROM "
                         "KORVA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO > 501 AND "
                         "R.SEQUENCIAL_ROMANEIO <= P.SEQUENCIAL_ROMANEIO) FROM KORVA_VEN.PEDIDO P "
                         "WHERE P.SEQUENCIAL_PEDIDO IN (" +
                         pedidos + ") ORDER BY 1");
    }

    // GoogleTest builds a new fixture for each test, so inconsistencies held by the importer do
    // not pass from one test to the next, though they can between runs inside a test.
    ImportacaoRoadnetRotas importador{database, progress};
};

TEST_F(ImportacaoRoadnetTest, CleanImportWithCommaDistance) {
    const double id = importa({
        "GHI1J23;12,5;2;2024-02-29;5001;7",
        "GHI-1J23;12,5;1;2024-02-29;5002;7",
        "MNO3456;40.25;1;2024-02-29;5003;8;ignored;fields",
    });
    // An assertion that stops the test, since the queries below need the id of a stored return;
    // the log is printed because it holds the reason for a failure.
    ASSERT_GT(id, 5) << testing::PrintToString(dialogos->log);
    EXPECT_EQ(dialogos->log, Textos{kSucesso});
    // Through long first: to_string on the double would put 6.000000 into the queries instead of
    // 6.
    const std::string retorno = std::to_string(static_cast<long>(id));

    // Both lines of route 7 carry 12,5 km, yet the load has 12.5 and not 25: the distance belongs
    // to the route and is not summed over its lines. Comma and point give the same kind of number.
    EXPECT_EQ(rawColumn("SELECT R.CODIGO_VEICULO || ' ' || R.KM_FINAL || ' ' || R.VALOR_PEDAGIO "
                        "|| ' ' || R.CODIGO_MODALIDADE_FRETE || ' ' || R.TIPO_TRANSPORTE FROM "
                        "KORVA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO > 501 ORDER BY 1"),
              (Textos{"103 12.5 0 2 PR", "105 40.25 0 2 PR"}));
    // The stop sequence is the loading and delivery order; the database's adjustment keeps it.
    EXPECT_EQ(rawColumn("SELECT P.SEQUENCIAL_PEDIDO || ' ' || RP.PLACA || ' ' || "
                        "RP.ORDEM_CARREGAMENTO || ' ' || P.ORDEM_CARREGAMENTO || ' ' || "
                        "P.ORDEM_ENTREGA FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP JOIN "
                        "KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = RP.SEQUENCIAL_PEDIDO WHERE "
                        "RP.ID_RETORNO_ROTEIRIZADOR = " +
                        retorno + " ORDER BY 1"),
              (Textos{"5001 GHI1J23 2 2 2", "5002 GHI-1J23 1 1 1", "5003 MNO3456 1 1 1"}));
    // 5001 and 5002 share route 7 and so the first load, although their plates are written
    // differently; route 8 opens the second.
    EXPECT_EQ(cargasDosPedidos("5001, 5002, 5003"), (Textos{"5001 1", "5002 1", "5003 2"}));
    // The stored file is whole, ignored fields included: the lines have 32, 33 and 48 characters,
    // 113 together, and the remaining 6 are two for each of the three line ends.
    EXPECT_EQ(rawValue("SELECT NOME_ARQUIVO || ' ' || LENGTH(ARQUIVO) FROM "
                       "KORVA_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = " +
                       retorno),
              "retorno_roadnet.txt 119");
    // Roadnet leaves the client coordinates alone (company 5 does not update them anyway) and
    // posts no toll.
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM KORVA_FRO.LANCAMENTO_DESPESA"), 1);
}

TEST_F(ImportacaoRoadnetTest, ReturningRouteNumberStartsAFurtherLoad) {
    ASSERT_GT(importa({"GHI1J23;10;1;2024-03-01;5001;1", "MNO 3456;20;1;2024-03-01;5002;2",
                       "GHI1J23;10;2;2024-03-01;5003;1"}),
              0);
    // 5003 repeats the route number and plate of 5001 but gets load 3, because route 2 stood
    // between them. A load lasts while the number stays the same from line to line; lines of one
    // route must therefore be adjacent to share it.
    EXPECT_EQ(cargasDosPedidos("5001, 5002, 5003"), (Textos{"5001 1", "5002 2", "5003 3"}));
}

TEST_F(ImportacaoRoadnetTest, LinesThatEndTheRunWithTheConversionError) {
    // The field erro is the message without the common prefix kErro, which is added at the
    // comparison. The bad line is the second in some cases, so that a good line has already been
    // handled when the run ends.
    struct Caso {
        const char* nome;
        std::vector<std::string> linhas;
        std::string erro;
    } casos[] = {
        {"february 30",
         {"GHI1J23;10;1;2024-02-28;5001;1", "GHI1J23;10;2;2024-02-30;5002;1"},
         "Linha 2: a data (campo 4) com '2024-02-30'; esperado uma data válida no formato "
         "ano-mês-dia."},
        {"title line",
         {"Placa;Km;Sequencia;Data;Pedido;Rota", "GHI1J23;10;1;2024-02-28;5001;1"},
         "Linha 1: a distância (campo 2) com 'Km'; esperado um número com \".\" ou \",\" como "
         "separador decimal."},
        {"empty line",
         {"GHI1J23;10;1;2024-02-28;5001;1", "", "GHI1J23;10;2;2024-02-28;5002;1"},
         "Linha 2: a distância (campo 2) em branco; esperado um número com \".\" ou \",\" como "
         "separador decimal."},
        {"route number 0 on the first lines",
         {"GHI1J23;10;1;2024-02-28;5001;0", "GHI1J23;10;2;2024-02-28;5002;1"},
         "Linha 1: nenhum romaneio foi criado para a rota 0."},
    };
    // Taken once, before all cases: rows left behind by one case would show up there and in those
    // after it.
    const auto antes = retratoTabelas();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        dialogos->log.clear();
        EXPECT_EQ(importa(caso.linhas), -1);
        // Comparing the whole log also proves that no second dialog, such as the success message,
        // follows the error.
        EXPECT_EQ(dialogos->log, Textos{kErro + caso.erro});
        EXPECT_EQ(retratoTabelas(), antes);
        // Files are read with the point as decimal separator; a run that ends in an error must
        // still put the comma back for the rest of the program.
        EXPECT_EQ(formatSettings().decimalSeparator, ',');
    }
}

// A field larger than the column it is written into ends the run before any statement, with
// its line: a plate of an unregistered vehicle would go into the inconsistency's PLACA, an order
// not found into its SEQUENCIAL_PEDIDO, the distance into the load's KM_FINAL.
TEST_F(ImportacaoRoadnetTest, FieldsPastTheirColumnsEndTheRunWithTheirLine) {
    // The distance case is about rounding: 99999999,996 has eight integer digits, but at two
    // decimals it becomes 100000000.00, which needs nine. The import after the loop uses
    // 99999999,99, the largest value that fits.
    struct Caso {
        const char* nome;
        std::vector<std::string> linhas;
        std::string erro;
    } casos[] = {
        {"plate of eleven characters",
         {"GHI1J23;10;1;2024-02-28;5001;1", "XYZ-1234567;10;2;2024-02-28;5002;2"},
         "Linha 2: a placa 'XYZ-1234567' tem 11 caracteres; o máximo é 10."},
        {"order of eleven digits",
         {"GHI1J23;10;1;2024-02-28;12345678901;1"},
         "Linha 1: o número de pedido 12345678901 passa do máximo de 10 dígitos."},
        {"stop sequence past five digits",
         {"GHI1J23;10;100000;2024-02-28;5001;1"},
         "Linha 1: a sequência 100000 passa do máximo de 5 dígitos."},
        {"distance past NUMBER(10,2)",
         {"GHI1J23;99999999,996;1;2024-02-28;5001;1"},
         "Linha 1: a distância 99999999.996 km passa do máximo de 8 dígitos inteiros e 2 "
         "decimais."},
    };
    const auto antes = retratoTabelas();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        dialogos->log.clear();
        // The result must be -1, not the 0 of an inconsistency: an oversized value ends the whole
        // run, even when the line before it was good.
        EXPECT_EQ(importa(caso.linhas), -1);
        EXPECT_EQ(dialogos->log, Textos{kErro + caso.erro});
        EXPECT_EQ(retratoTabelas(), antes);
    }
    // At the columns' limits the file imports (no such order: an inconsistency).
    EXPECT_EQ(importa({"ABCDEFGHIJ;99999999,99;99999;2024-02-28;9999999999;1"}), 0);
}

TEST_F(ImportacaoRoadnetTest, RouteNumberZeroOnlyCountsRefusedOrders) {
    // Before any load, an order that fails its checks is still just an inconsistency.
    EXPECT_EQ(importa({"GHI1J23;10;1;2024-02-28;5009;0", "GHI1J23;10;1;2024-02-28;5001;1"}), 0);
    // Order 5009 is refused by its own check, so route 0 does not raise the error that a good
    // order on that route gets.
    EXPECT_EQ(importador.inconsistencias().at(0).descricao,
              "O pedido já está vinculado ao romaneio 501.");
    // No load existed when the line was read, so the inconsistency carries 0 as its load.
    EXPECT_EQ(importador.inconsistencias().at(0).romaneio, 0);
}

TEST_F(ImportacaoRoadnetTest, UnregisteredVehicleCountsEveryLineOfItsRoute) {
    const auto antes = retratoTabelas();
    EXPECT_EQ(importa({"XYZ9999;10;1;2024-02-28;5001;1", "XYZ9999;10;2;2024-02-28;5002;1",
                       "GHI1J23;10;1;2024-02-28;5003;2"}),
              0);
    EXPECT_EQ(dialogos->log, Textos{kInconsistente});
    // The two lines of route 1 give a single listed row, as the refusal concerns the vehicle. The
    // assertion stops the test because the field reads below need a current record.
    ASSERT_EQ(importador.qryInconsistencias.recordCount(), 1);
    EXPECT_EQ(importador.qryInconsistencias.fieldByName("DESCRICAO_INCONSISTENCIA").asString(),
              "Veículo não cadastrado.");
    // The row names no order, so the number reads as 0.
    EXPECT_EQ(importador.qryInconsistencias.fieldByName("SEQUENCIAL_PEDIDO").asInteger(), 0);
    // Order 5003 on the registered vehicle was good, but it is not kept either: one inconsistency
    // undoes the whole Roadnet run.
    EXPECT_EQ(retratoTabelas(), antes);
}

TEST_F(ImportacaoRoadnetTest, UnreadableFileRaisesBeforeTheImport) {
    const int retornos = rawCount("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR");
    // A file that cannot be read reaches the caller as an exception, not as -1 with a dialog; a
    // missing file and a directory behave alike.
    EXPECT_THROW(importador.processaRetorno(pasta.file("nao_existe.txt"), 5), Error);
    EXPECT_THROW(importador.processaRetorno(pasta.path().string(), 5), Error);
    EXPECT_TRUE(dialogos->log.empty());
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR"), retornos);
}

TEST_F(ImportacaoRoadnetTest, PlateRuleIgnoresHyphensAndBlanks) {
    struct Caso {
        const char* placa;
        int veiculo;
    } casos[] = {
        {"ABC-1234", 101}, {"ABC1234", 101},  {"ABC 1234", 101}, {"A B C - 1 2 3 4", 101},
        {"DEF5678", 102},  {"GHI-1J23", 103}, {"JKL9012", 0},    {"XYZ1234", 0},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.placa);
        // Plates match once hyphens and blanks are gone, so "A B C - 1 2 3 4" finds vehicle 101
        // just as ABC1234 does. A result of 0 means that no vehicle was found.
        EXPECT_EQ(importador.codigoVeiculo(caso.placa, 5, 1), caso.veiculo);
    }
}

} // namespace
} // namespace korva::route_import::test
