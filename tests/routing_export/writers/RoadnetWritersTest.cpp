// The Roadnet files: the client file (PathFind record, decimal comma in the coordinates), the
// ';'-separated Pedido and Produto files and the initial load's product file.
#include "ExpectedText.h"
#include "Windows1252.h"
#include "WritersFixture.h"

namespace korva::routing_export::test {
namespace {

class RoadnetWritersTest : public WritersFixture {
protected:
    RoadnetWritersTest() { setKey(1, {7001, 7002, 7003, 7004}); }
    ConsultasRemessa consultas{database};
};

TEST_F(RoadnetWritersTest, ExportRunWritesClientOrderAndItemFiles) {
    std::string cliente, pedido;
    GerarRemessaClientesRoadnet(contexto, pasta(), 3, consultas.qryRemessaCliente, cliente);
    GerarRemessaPedidosRoadnet(contexto, pasta(), 3, consultas.qryRemessaPedido, pedido,
                               consultas.qryRemessaItensPedido);

    EXPECT_EQ(cliente, (folder / "REMESSA_CLIENTE-13-12-2026.txt").string());
    EXPECT_EQ(pedido, (folder / "Pedido-13-12-2026.txt").string());
    EXPECT_EQ(bytes(cliente), arquivoClientesEsperado(true));
    // The weights keep the database's text with a comma (.750 -> ,750); the CCO weight takes the
    // regional pattern with thousands separator; a null representative leaves two empty fields.
    EXPECT_EQ(bytes(pedido), crlf({
                                 "7001;701;;;12,750;12,500;12,90",
                                 "7002;702;1;Carlos Eduardo Martins;,750;0,750;1,00",
                                 "7003;702;2;Fernanda Lima Representa\xE7\xF5"
                                 "es Comerciais Ltda;30,000;0,000;42,00",
                                 "7004;703;3;Jo\xE3"
                                 "o Batista Ribeiro;1234,500;1.234,500;1175,71",
                             }));
    // Items numbered across the whole run, not per order.
    EXPECT_EQ(bytes(folder / "Produto-13-12-2026.txt"),
              crlf({
                  "7001;PRC-KG;12,500;12,500;12,00;1",
                  "7001;QMF250;,250;0,000;1,00;2",
                  "7002;PRC-KG;,750;0,750;1,00;3",
                  "7003;QMF250;6,000;0,000;24,00;4",
                  "7003;REF-GUA;12,000;0,000;6,00;5",
                  "7003;SUC-UVA;12,000;0,000;12,00;6",
                  "7004;PRC-KG;1234,500;1.234,500;1176,00;7",
              }));
    // One success box for the run's files.
    EXPECT_EQ(dialogs->log, (std::vector<std::string>{
                                "information: Arquivos gerados com sucesso!",
                            }));
}

TEST_F(RoadnetWritersTest, SecondRunOfTheDayNumbersEachFileKindApart) {
    std::string pedido;
    // A Produto file of the day left by other means shifts only the Produto counter.
    std::filesystem::create_directories(folder);
    ExportFileWriter(folder / "Produto-13-12-2026.txt").close();
    GerarRemessaPedidosRoadnet(contexto, pasta(), 3, consultas.qryRemessaPedido, pedido,
                               consultas.qryRemessaItensPedido);
    GerarRemessaPedidosRoadnet(contexto, pasta(), 3, consultas.qryRemessaPedido, pedido,
                               consultas.qryRemessaItensPedido);
    EXPECT_EQ(pedido, (folder / "Pedido-13-12-2026_1.txt").string());
    EXPECT_EQ(files(folder),
              (std::vector<std::string>{"Pedido-13-12-2026.txt", "Pedido-13-12-2026_1.txt",
                                        "Produto-13-12-2026.txt", "Produto-13-12-2026_1.txt",
                                        "Produto-13-12-2026_2.txt"}));
    EXPECT_EQ(bytes(folder / "Produto-13-12-2026_2.txt"),
              bytes(folder / "Produto-13-12-2026_1.txt"));
}

TEST_F(RoadnetWritersTest, InitialLoadProductFileHasCodeAndDescription) {
    setKey(3, {71, 72});
    setKey(4, {1, 2});
    GerarRemessaProdutosRoadnet(contexto, pasta(), 5, true, consultas.qryCargaInicialProduto);
    EXPECT_EQ(bytes(folder / "REMESSA_PRODUTO-13-12-2026.txt"),
              crlf({"PRC-KG;Presunto Cozido Defumado Extra;", "QMF250;Queijo Minas Frescal 250g;",
                    "SUC-UVA;Suco de Uva Integral 1L;"}));
    EXPECT_EQ(dialogs->log, std::vector<std::string>{"information: Arquivo gerado com sucesso!"});
}

} // namespace
} // namespace korva::routing_export::test
