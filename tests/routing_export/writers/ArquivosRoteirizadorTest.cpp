// The generic route planner's text files (byte for byte) and the Visilog workbooks (read back by
// xlrd), named after the server's clock.
#include "ExpectedText.h"
#include "TextRoutines.h"
#include "WorkbookReader.h"
#include "WritersFixture.h"
#include "routing_export/EscritaRemessa.h"
#include "routing_export/U_ArquivosRoteirizador.h"

#include <filesystem>
#include <string>
#include <vector>

namespace korva::routing_export::test {
namespace {

namespace fs = std::filesystem;

// Expected log entry, not just the message: the dialog log puts the kind of dialog in front of the
// text, here "error: ", elsewhere "question: " or "warning: ".
const char* const kPastaVazia =
    "error: OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo Exportação\" nos "
    "Parâmetros Venda aba \"Roteirização\". Por favor verifique.";

// Orders as the export run builds them for the generic planner (fields already padded).
ListaRegistros<TPedidoRoteirizador> pedidosGenericos() {
    ListaRegistros<TPedidoRoteirizador> lista;
    // The key repeats the order number. The last two values, "L" and "E", belong to the record but
    // do not reach the text line, which ends after the second weight.
    lista.add("           7001", {"            701", "           7001", " ", "000000012,750000",
                                  "000000012,904762", "L", "E"});
    lista.add("           7003", {"            702", "           7003", "S", "000000030,000000",
                                  "000000042,000000", "C", "E"});
    return lista;
}

// Base for the tests of GravarArquivoRoteirizador, whose overloads choose by record type between a
// text file and a workbook. A call takes the context, the folder and a list, writes the file and
// hands its name back through the last argument. The tests preset that name where it matters, to
// see whether a failed or refused run leaves it alone. Messages and progress steps are recorded by
// the fixture, and its clock gives the names the stamp 13122026_100000.
class ArquivosRoteirizadorTest : public WritersFixture {
protected:
    // The folder has to exist beforehand, because the text writer reports an error for a missing
    // one.
    ArquivosRoteirizadorTest() { fs::create_directories(folder); }
};

TEST(CarimboArquivoRoteirizador, DateAndTimeWithoutSeparators) {
    // Day, month and four-digit year, then an underscore and hours, minutes and seconds, with
    // leading zeros: 2 January 2026 at 07:05:00 becomes 02012026_070500.
    EXPECT_EQ(CarimboArquivoRoteirizador(DateTime::fromCivil({2026, 12, 13, 23, 45, 10})),
              "13122026_234510");
    EXPECT_EQ(CarimboArquivoRoteirizador(DateTime::fromCivil({2026, 1, 2, 7, 5, 0})),
              "02012026_070500");
    // At midnight the time is absent.
    EXPECT_EQ(CarimboArquivoRoteirizador(DateTime::fromDate(2026, 12, 13)), "13122026");
}

TEST_F(ArquivosRoteirizadorTest, OrderTextFileHasOneLinePerRecord) {
    std::string nome = "anterior";
    // The name passed in plays no part in the file's name; it is overwritten with the one built
    // from the prefix and the clock.
    GravarArquivoRoteirizador(contexto, pasta(), pedidosGenericos(), nome);

    EXPECT_EQ(nome, "PED13122026_100000.txt");
    // A cancelled order has 'S' at position 31; weights with the regional decimal comma.
    const std::string primeira = "            701" + std::string("           7001") + " " +
                                 "000000012,750000" + "000000012,904762";
    const std::string segunda = "            702" + std::string("           7003") + "S" +
                                "000000030,000000" + "000000042,000000";
    // 15 for the client, 15 for the order, 1 for the cancellation mark and 16 for each of the two
    // weights make 63. The mark therefore stands at position 31, and a blank there keeps the
    // weights in place.
    EXPECT_EQ(primeira.size(), 63u);
    EXPECT_EQ(segunda.size(), 63u);
    EXPECT_EQ(bytes(folder / nome), crlf({primeira, segunda}));
    EXPECT_TRUE(dialogs->log.empty());
    // The maximum is the number of records and positions count from zero, so two records end at
    // position 1. Each position is followed by an event round, which lets the window repaint
    // during the run.
    EXPECT_EQ(progress.calls,
              (std::vector<std::string>{"label: ...", "maximum: 2", "events",
                                        "label: Gerando Arquivo PED13122026_100000.txt...",
                                        "position: 0", "events", "position: 1", "events"}));
}

TEST_F(ArquivosRoteirizadorTest, ClientTextFileKeepsThePaddedFields) {
    ListaRegistros<TClienteRoteirizador> lista;
    // The fields arrive padded and the writer adds no separators, so the column positions depend
    // entirely on the widths given here.
    lista.add("            701",
              {"            701", PreencheDireita("Mercearia São Ê & Cia", 60, ' '),
               PreencheDireita("RUA DAS FLORES, 12", 50, ' '),
               PreencheDireita("São Paulo", 30, ' '), PreencheDireita("São Paulo", 20, ' '),
               "  01310100", "          1155712300", "          1155712300"});
    std::string nome;
    GravarArquivoRoteirizador(contexto, pasta(), lista, nome);

    EXPECT_EQ(nome, "CLI13122026_100000.txt");
    const std::string linha = "            701" +
                              A("Mercearia S\xE3"
                                "o \xCA & Cia",
                                60) +
                              A("RUA DAS FLORES, 12", 50) + A("S\xE3o Paulo", 30) +
                              A("S\xE3o Paulo", 20) + "  01310100" + "          1155712300" +
                              "          1155712300";
    // 15 + 60 + 50 + 30 + 20 + 10 + 20 + 20. The file holds one byte per character, \xE3 for "ã",
    // so the padding must count characters: counted in UTF-8 bytes, a name with accents would come
    // out short and shift the columns after it.
    EXPECT_EQ(linha.size(), 225u);
    EXPECT_EQ(bytes(folder / nome), crlf({linha}));
}

TEST_F(ArquivosRoteirizadorTest, TextFileOfTheSameSecondIsReplacedWithoutQuestion) {
    std::string nome;
    GravarArquivoRoteirizador(contexto, pasta(), pedidosGenericos(), nome);
    // Shorter than the first file on purpose: any remains of the earlier text would show after the
    // new line. The name has a resolution of one second and the clock still gives the same one, so
    // both calls target one file.
    ListaRegistros<TPedidoRoteirizador> outra;
    outra.add("x", {"a", "b", "c", "d", "e", "L", "E"});
    GravarArquivoRoteirizador(contexto, pasta(), outra, nome);
    // The first five fields joined as they are; the writer pads nothing, and "L" and "E" are left
    // out here too.
    EXPECT_EQ(bytes(folder / nome), "abcde\r\n");
    EXPECT_TRUE(dialogs->log.empty());
}

TEST_F(ArquivosRoteirizadorTest, EmptyExportFolderEndsTheRunWithItsMessage) {
    // A folder name made of blanks counts as empty too.
    for (const std::string vazia : {"", "   "}) {
        SCOPED_TRACE("folder '" + vazia + "'");
        // Log and progress are shared by both rounds, so they are emptied for the exact
        // comparisons below.
        dialogs->log.clear();
        progress.calls.clear();
        std::string nome = "anterior";
        EXPECT_THROW(GravarArquivoRoteirizador(contexto, vazia, pedidosGenericos(), nome),
                     ExecucaoAbortada);
        // The second list type leads to the workbook overload, which must stop in the same way. It
        // gets one default record, so that an empty list cannot be the cause.
        ListaRegistros<TPedidoRastreador> pedidos;
        pedidos.add("1", {});
        EXPECT_THROW(GravarArquivoRoteirizador(contexto, vazia, pedidos, nome), ExecucaoAbortada);
        EXPECT_EQ(nome, "anterior");
        // One message per overload, and the progress panel is hidden before the exception leaves
        // each of them.
        EXPECT_EQ(dialogs->log, (std::vector<std::string>{kPastaVazia, kPastaVazia}));
        EXPECT_EQ(progress.calls, (std::vector<std::string>{"hide", "hide"}));
    }
    EXPECT_EQ(files(folder), std::vector<std::string>{});
}

TEST_F(ArquivosRoteirizadorTest, UnwritableTextFileEndsTheRunAfterTellingTheUser) {
    std::string nome = "anterior";
    const std::string ausente = (folder / "nao-existe").string();
    EXPECT_THROW(GravarArquivoRoteirizador(contexto, ausente, pedidosGenericos(), nome),
                 ExecucaoAbortada);
    // The name is handed back only after a successful write; here the caller keeps the value it
    // had.
    EXPECT_EQ(nome, "anterior");
    ASSERT_EQ(dialogs->log.size(), 1u);
    // rfind with position 0 tests for a prefix. The rest of the message is the system's own error
    // text, which varies between platforms.
    EXPECT_EQ(dialogs->log[0].rfind("error: Não foi possível gerar o arquivo de remessa para "
                                    "pedidos! \rOcorreu o seguinte erro: ",
                                    0),
              0u)
        << dialogs->log[0];
    EXPECT_FALSE(fs::exists(ausente)); // the folder is not created for the text files
    EXPECT_EQ(progress.calls.back(), "hide");
}

class VisilogWorkbookTest : public ArquivosRoteirizadorTest {
protected:
    // The workbooks are read back by an external reader. When it is not available, the skip in
    // SetUp also keeps the test body from running, and the message tells what is missing.
    void SetUp() override {
        if (const std::string missing = korva::test::readersMissing(); !missing.empty())
            GTEST_SKIP() << missing;
    }

    static ListaRegistros<TPedidoRastreador> pedidos() {
        // Two orders that differ in document number and planned date alone, so a difference
        // between their rows can be traced to the empty date. The registration date is left unset
        // in both.
        ListaRegistros<TPedidoRastreador> lista;
        TPedidoRastreador comData;
        comData.Documento = "2001";
        comData.CNPJCliente = "114";
        comData.Nome = "Hotel BH Centro";
        comData.DTPrevistaOperacao = DateTime::fromDate(2026, 12, 15);
        comData.Peso = 12.75;
        comData.Volume = 36;
        comData.Valor = 510.5;
        comData.TempoServico = 120;
        comData.Endereco = "Avenida Afonso Pena, 1500";
        comData.Numero = "1500";
        comData.Bairro = "Centro";
        comData.Cidade = "Belo Horizonte";
        comData.EstadoUF = "MG";
        comData.CEP = "30130005";
        // Neither of these two situation fields has a column in the workbook.
        comData.SituacaoPedido = "L";
        comData.SituacaoIntegracao = "E";
        lista.add(comData.Documento, comData);
        TPedidoRastreador semData = comData;
        semData.Documento = "2002";
        // A default DateTime stands for "no date" and must give an empty cell, not a date at the
        // start of the calendar.
        semData.DTPrevistaOperacao = DateTime();
        lista.add(semData.Documento, semData);
        return lista;
    }
};

TEST_F(VisilogWorkbookTest, OrderWorkbookHasTitlesWidthsAndTypedCells) {
    std::string nome;
    GravarArquivoRoteirizador(contexto, pasta(), pedidos(), nome);
    EXPECT_EQ(nome, "PED13122026_100000.xls");
    EXPECT_TRUE(dialogs->log.empty());

    const auto sheets = korva::test::readWorkbook(folder / nome);
    ASSERT_EQ(sheets.size(), 1u);
    const korva::test::ReadSheet& sheet = sheets[0];
    EXPECT_EQ(sheet.name, "Pedidos_xls");
    // The title row plus one row per order. Rows and columns are counted from zero in at(), so the
    // first order is row 1.
    EXPECT_EQ(sheet.rows, 3);
    EXPECT_EQ(sheet.columns, 24);
    // Titles in column order with their expected widths. A width is the title's length plus three:
    // "Documento" has 9 characters and gets 12, "CEP" has 3 and gets 6. Changing a title therefore
    // changes its width as well.
    const std::vector<std::pair<std::string, double>> titulos = {{"Documento", 12},
                                                                 {"CNPJ Cliente", 15},
                                                                 {"Nome", 7},
                                                                 {"Dt. Registro", 15},
                                                                 {"Dt Prevista de Operacao", 26},
                                                                 {"Peso", 7},
                                                                 {"Volume", 9},
                                                                 {"Valor", 8},
                                                                 {"Tempo Servico", 16},
                                                                 {"Inicio Janela", 16},
                                                                 {"Fim Janela", 13},
                                                                 {"Endereco", 11},
                                                                 {"Numero", 9},
                                                                 {"Bairro", 9},
                                                                 {"Cidade", 9},
                                                                 {"Estado (UF)", 14},
                                                                 {"CEP", 6},
                                                                 {"Complemento", 14},
                                                                 {"Referencia", 13},
                                                                 {"Longitude", 12},
                                                                 {"Latitude", 11},
                                                                 {"Obs.", 7},
                                                                 {"Tipo Trans (D,I)", 19},
                                                                 {"Tipo Operacao", 16}};
    for (int c = 0; c < 24; ++c) {
        SCOPED_TRACE("column " + std::to_string(c + 1));
        EXPECT_EQ(sheet.at(0, c).kind, "text");
        EXPECT_EQ(sheet.at(0, c).value, titulos[c].first);
        // Fatal, because at() on the next line would throw for a column without a stored width.
        ASSERT_TRUE(sheet.widths.count(c));
        // The xls format stores widths in units of 1/256 of a character, so a difference of one
        // unit is accepted.
        EXPECT_NEAR(sheet.widths.at(c), titulos[c].second, 1.0 / 256);
    }
    // Text fields as text (numbers of the ERP included), real fields as numbers.
    const auto cell = [&](int row, int column) { return sheet.at(row, column); };
    // The type is checked along with the value: a document number looks numeric but must stay
    // text, or a spreadsheet would treat it as a quantity.
    EXPECT_EQ(cell(1, 0).kind, "text");
    EXPECT_EQ(cell(1, 0).value, "2001");
    EXPECT_EQ(cell(1, 1).value, "114");
    EXPECT_EQ(cell(1, 2).value, "Hotel BH Centro");
    EXPECT_EQ(cell(1, 3).kind, "none"); // empty registration date
    EXPECT_EQ(cell(1, 4).kind, "date");
    EXPECT_EQ(cell(1, 4).value, "2026-12-15 00:00:00");
    EXPECT_EQ(cell(1, 4).format, "dd/mm/yyyy");
    EXPECT_EQ(cell(1, 5).kind, "number");
    EXPECT_EQ(cell(1, 5).value, "12.75");
    // The reader returns numeric cells as floating point, so a whole volume of 36 reads as "36.0".
    EXPECT_EQ(cell(1, 6).value, "36.0");
    EXPECT_EQ(cell(1, 7).value, "510.5");
    EXPECT_EQ(cell(1, 8).value, "120.0");
    // A real field that was never set is still written, as zero, while an unset date or an empty
    // text such as "Obs." leaves no cell content.
    EXPECT_EQ(cell(1, 9).kind, "number");
    EXPECT_EQ(cell(1, 9).value, "0.0");
    EXPECT_EQ(cell(1, 11).value, "Avenida Afonso Pena, 1500");
    EXPECT_EQ(cell(1, 12).kind, "text");
    EXPECT_EQ(cell(1, 12).value, "1500");
    EXPECT_EQ(cell(1, 15).value, "MG");
    EXPECT_EQ(cell(1, 16).value, "30130005");
    EXPECT_EQ(cell(1, 19).value, "0.0"); // longitude
    EXPECT_EQ(cell(1, 21).kind, "none");
    // The order without delivery date leaves its cell empty.
    EXPECT_EQ(cell(2, 0).value, "2002");
    // Compare with the first order, whose same column holds a date cell; a missing date does not
    // become zero as the numbers do.
    EXPECT_EQ(cell(2, 4).kind, "none");
}

TEST_F(VisilogWorkbookTest, ClientWorkbookHasItsThirtySixColumns) {
    ListaRegistros<TClienteRastreador> lista;
    TClienteRastreador novo;
    // Marks the kind of entry in the first column: "I" for this client and "A" for the copy made
    // from it below. The two rows let the test see that the mark is taken per record.
    novo.IDEntrada = "I";
    novo.CNPJ = "101";
    novo.Nome = "Supermercado Bom Preço Ltda";
    novo.Endereco = "Rua Domingos de Morais, 1234";
    novo.Numero = "1234";
    novo.Bairro = "Vila Mariana";
    novo.Cidade = "São Paulo";
    novo.EstadoUF = "SP";
    novo.CEP = "04010100";
    novo.CodRegiao = "1";
    novo.DescRegiao = "Grande São Paulo";
    // Kept in the record without a column of its own in the workbook.
    novo.SituacaoIntegracao = "E";
    lista.add(novo.CNPJ, novo);
    // The copy is changed in mark and code before it is added, and the code is also its key in the
    // list.
    TClienteRastreador alterado = novo;
    alterado.IDEntrada = "A";
    alterado.CNPJ = "110";
    lista.add(alterado.CNPJ, alterado);
    std::string nome;
    GravarArquivoRoteirizador(contexto, pasta(), lista, nome);
    EXPECT_EQ(nome, "CLI13122026_100000.xls");

    const auto sheets = korva::test::readWorkbook(folder / nome);
    ASSERT_EQ(sheets.size(), 1u);
    const korva::test::ReadSheet& sheet = sheets[0];
    EXPECT_EQ(sheet.name, "Clientes_xls");
    EXPECT_EQ(sheet.rows, 3);
    EXPECT_EQ(sheet.columns, 36);
    // Same width rule as in the order workbook, title length plus three: "Estado (UF) Transp" has
    // 18 characters and gets 21. The order is part of the format, since the cells below are
    // addressed by column index.
    const std::vector<std::pair<std::string, double>> titulos = {{"ID_Entrada", 13},
                                                                 {"CNPJ", 7},
                                                                 {"Nome", 7},
                                                                 {"Endereco", 11},
                                                                 {"Numero", 9},
                                                                 {"Referencia", 13},
                                                                 {"Bairro", 9},
                                                                 {"Cidade", 9},
                                                                 {"Estado (UF)", 14},
                                                                 {"CEP", 6},
                                                                 {"Interface", 12},
                                                                 {"Complemento", 14},
                                                                 {"Latitude", 11},
                                                                 {"Longitude", 12},
                                                                 {"Tipo Transp (D,I)", 20},
                                                                 {"Dt. Registro", 15},
                                                                 {"Inicio Janela", 16},
                                                                 {"Fim Janela", 13},
                                                                 {"Tempo Servico", 16},
                                                                 {"Cod. Setor", 13},
                                                                 {"Descr. Setor", 15},
                                                                 {"Cod. SubSetor", 16},
                                                                 {"Descr. SubSetor", 18},
                                                                 {"Cod Regiao", 13},
                                                                 {"Descr. Regiao", 16},
                                                                 {"Obs.", 7},
                                                                 {"Endere. Transp", 17},
                                                                 {"Num. Transp", 14},
                                                                 {"CEP Transp", 13},
                                                                 {"Bairro Transp", 16},
                                                                 {"Cidade Transp", 16},
                                                                 {"Estado (UF) Transp", 21},
                                                                 {"Complemento Transp", 21},
                                                                 {"Nome Transp", 14},
                                                                 {"Latitude Transp", 18},
                                                                 {"Longitude Transp", 19}};
    for (int c = 0; c < 36; ++c) {
        SCOPED_TRACE("column " + std::to_string(c + 1));
        EXPECT_EQ(sheet.at(0, c).value, titulos[c].first);
        ASSERT_TRUE(sheet.widths.count(c));
        EXPECT_NEAR(sheet.widths.at(c), titulos[c].second, 1.0 / 256);
    }
    EXPECT_EQ(sheet.at(1, 0).value, "I");
    EXPECT_EQ(sheet.at(2, 0).value, "A");
    EXPECT_EQ(sheet.at(2, 1).value, "110");
    EXPECT_EQ(sheet.at(1, 2).value, "Supermercado Bom Preço Ltda");
    EXPECT_EQ(sheet.at(1, 7).value, "São Paulo");
    EXPECT_EQ(sheet.at(1, 12).kind, "number"); // latitude
    EXPECT_EQ(sheet.at(1, 12).value, "0.0");
    // The region code is text even though it is a digit, so it reads as "1" and not "1.0".
    EXPECT_EQ(sheet.at(1, 23).kind, "text");
    EXPECT_EQ(sheet.at(1, 23).value, "1");
    EXPECT_EQ(sheet.at(1, 24).value, "Grande São Paulo");
    // The last column, the carrier's longitude, is a number although nothing was set; the
    // carrier's address in column 26 is text and stays empty.
    EXPECT_EQ(sheet.at(1, 35).kind, "number");
    EXPECT_EQ(sheet.at(1, 26).kind, "none");
}

TEST_F(VisilogWorkbookTest, ExistingWorkbookIsReplacedOnlyWhenTheUserAgrees) {
    const fs::path existente = folder / "PED13122026_100000.xls";
    // Creates an empty file under the name the writer is about to use. Its size of zero is what
    // later shows that a refused run wrote nothing.
    ExportFileWriter(existente).close();
    const char* const pergunta =
        "question: O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?";

    // A client file name, different from what an order export would return, so that an unchanged
    // value can be told from a newly assigned one.
    std::string nome = "CLI13122026_100000.xls";
    dialogs->answers = {false};
    // Refusing is not an error: the call returns normally instead of throwing, with file and name
    // untouched after a single question.
    GravarArquivoRoteirizador(contexto, pasta(), pedidos(), nome);
    EXPECT_EQ(nome, "CLI13122026_100000.xls");
    EXPECT_EQ(fs::file_size(existente), 0u);
    EXPECT_EQ(dialogs->log, std::vector<std::string>{pergunta});

    dialogs->answers = {true};
    GravarArquivoRoteirizador(contexto, pasta(), pedidos(), nome);
    EXPECT_EQ(nome, "PED13122026_100000.xls");
    // Three rows, the titles and two orders, show that the empty file has been replaced by a real
    // workbook.
    EXPECT_EQ(korva::test::readWorkbook(existente).at(0).rows, 3);
}

TEST_F(VisilogWorkbookTest, FailedSaveIsReportedAndTheNameStillReturned) {
    const fs::path ausente = folder / "nao-existe";
    std::string nome;
    // Unlike the text writer, which throws ExecucaoAbortada and keeps the old name, a workbook
    // that cannot be saved leads to a warning and a normal return. A filled name is therefore no
    // proof that the file exists.
    GravarArquivoRoteirizador(contexto, ausente.string(), pedidos(), nome);
    EXPECT_EQ(nome, "PED13122026_100000.xls");
    // Uses the returned name to build the path, so the warning must quote the full path of the
    // file that could not be saved.
    EXPECT_EQ(dialogs->log,
              std::vector<std::string>{"warning: Erro ao Salvar o arquivo no caminho " +
                                       (ausente / nome).string()});
}

} // namespace
} // namespace korva::routing_export::test
