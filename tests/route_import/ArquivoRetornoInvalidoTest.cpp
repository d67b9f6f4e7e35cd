// Route files that are not what the importer reads: an empty file, a file of the other planner,
// a blank number. Each run ends with one message in Portuguese that says what the file lacks
// (naming the line and what it should hold) and records nothing.
#include "FrameFixture.h"
#include "route_import/ImportacaoPathFindRotas.h"
#include "route_import/ImportacaoRoadnetRotas.h"

#include <string>
#include <vector>

namespace korva::route_import::test {
namespace {

using Textos = std::vector<std::string>;

enum class Planejador { PathFind, Roadnet };

// Runs both importers against the same database and progress object, so one set of checks covers
// the refusals of either planner.
class ArquivoRetornoInvalidoTest : public FrameFixture {
protected:
    // The toll expense type is set on the PathFind importer directly; the Roadnet importer is
    // given none here.
    ArquivoRetornoInvalidoTest() { pathFind.idTipoDespesaPedagio = Variant(1); }

    // PathFind files go to company 3, Roadnet files to company 5 (their layouts).
    double importa(Planejador planejador, const std::string& arquivo) {
        return planejador == Planejador::PathFind ? pathFind.processaRetorno(arquivo, 3)
                                                  : roadnet.processaRetorno(arquivo, 5);
    }

    ImportacaoPathFindRotas pathFind{database, progress};
    ImportacaoRoadnetRotas roadnet{database, progress};
};

// Opens the message when the file as a whole is refused: empty, or with a wrong first line in a
// PathFind import. A bad value inside a line is reported with kErro instead.
const std::string kNaoImportado = "information: Não foi possível importar o arquivo!\n";

// Each case is a file with one defect, paired with the exact text the user must see. Changing the
// wording, the line number or the column range in an importer means changing it here too.
TEST_F(ArquivoRetornoInvalidoTest, RefusedWithOneMessageThatNamesTheLineAndRecordsNothing) {
    // This valid line has 30 characters, the length quoted when the PathFind importer is given it.
    // Its fields are plate, distance, sequence, date, order and route.
    const std::string roadnet1 = "GHI1J23;10;1;2024-02-28;5001;1";
    // A valid header of 90 characters. One case swaps its first 7 columns for "ROUTE" and two
    // spaces, which keeps the length at 90, so the length check passes and the HEADER check is the
    // one that refuses it.
    const std::string pathFind1 = cabecalhoPathFind("ABC-1234", 1, 38.4, 0);
    struct Caso {
        const char* nome;
        Planejador planejador;
        std::string bytes;
        std::string mensagem;
    } casos[] = {
        {"empty PathFind file", Planejador::PathFind, "",
         kNaoImportado +
             "O arquivo não contém rotas: \"rotas.txt\" está vazio ou só tem linhas em branco."},
        {"empty Roadnet file", Planejador::Roadnet, "",
         kNaoImportado +
             "O arquivo não contém rotas: \"rotas.txt\" está vazio ou só tem linhas em branco."},
        {"Roadnet file of blank lines", Planejador::Roadnet, "\r\n   \r\n",
         kNaoImportado +
             "O arquivo não contém rotas: \"rotas.txt\" está vazio ou só tem linhas em branco."},
        {"PathFind import given a Roadnet file", Planejador::PathFind, roadnet1 + "\r\n",
         kNaoImportado + "O arquivo selecionado não é válido. Cabeçalho com tamanho diferente de "
                         "90\nLinha 1: esperado um cabeçalho HEADER de 90 caracteres; a linha "
                         "tem 30."},
        {"PathFind first line of 90 characters that is no header", Planejador::PathFind,
         "ROUTE  " + pathFind1.substr(7) + "\r\n",
         kNaoImportado + "O arquivo selecionado não é um arquivo de retorno. Cabeçalho não "
                         "inicia como HEADER\nLinha 1: esperado HEADER nas colunas 1 a 7; a "
                         "linha começa com 'ROUTE'."},
        {"PathFind blank line among the deliveries", Planejador::PathFind,
         pathFind1 + "\r\n\r\n" + entregaPathFind("ABC-1234", 1, 101, 3001) + "\r\n",
         kErro + "Linha 2: a ordem de carregamento (colunas 17 a 19) em branco; esperado um "
                 "número com \".\" como separador decimal."},
        {"Roadnet blank distance", Planejador::Roadnet,
         roadnet1 + "\r\nGHI1J23;;2;2024-02-28;5002;1\r\n",
         kErro + "Linha 2: a distância (campo 2) em branco; esperado um número com \".\" ou "
                 "\",\" como separador decimal."},
        {"Roadnet title line", Planejador::Roadnet,
         "Placa;Km;Sequencia;Data;Pedido;Rota\r\n" + roadnet1 + "\r\n",
         kErro + "Linha 1: a distância (campo 2) com 'Km'; esperado um número com \".\" ou "
                 "\",\" como separador decimal."},
        {"Roadnet date of february 30", Planejador::Roadnet,
         roadnet1 + "\r\nGHI1J23;10;2;2024-02-30;5002;1\r\n",
         kErro + "Linha 2: a data (campo 4) com '2024-02-30'; esperado uma data válida no "
                 "formato ano-mês-dia."},
    };
    // Taken once, before the first case, so a row written by any case also shows in the
    // comparisons of the later ones.
    const auto antes = retratoTabelas();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Twice: a refused file leaves nothing that would refuse it the second time otherwise.
        for (int vez = 0; vez < 2; ++vez) {
            // Cleared before each run so that the comparison proves exactly one message, not just
            // that the expected one is among others.
            dialogos->log.clear();
            // Both importers answer -1 for a refused file. The name rotas.txt matters, because the
            // message for an empty file quotes it.
            EXPECT_EQ(importa(caso.planejador, escreveBytes("rotas.txt", caso.bytes)), -1);
            EXPECT_EQ(dialogos->log, Textos{caso.mensagem});
            EXPECT_EQ(retratoTabelas(), antes);
            // The separator is a shared setting, so a refusal halfway through a file must still
            // leave it as a comma for the rest of the program.
            EXPECT_EQ(formatSettings().decimalSeparator, ',');
        }
    }
}

} // namespace
} // namespace korva::route_import::test
