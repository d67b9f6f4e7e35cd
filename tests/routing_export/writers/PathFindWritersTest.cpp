// The fixed-width files of the PathFind layout, compared byte for byte with files written by
// hand from the record tables (Windows-1252, CR LF).
#include "ExpectedText.h"
#include "Windows1252.h"
#include "WritersFixture.h"

#include <filesystem>
#include <string>

namespace korva::routing_export::test {
namespace {

namespace fs = std::filesystem;

// Client record, 237 characters.
std::string cliente(std::string_view codigo, std::string_view nome, std::string_view endereco,
                    std::string_view municipio, std::string_view bairro, std::string_view estado,
                    std::string_view cep, std::string_view canal, std::string_view situacao,
                    std::string_view latitude, std::string_view longitude, std::string_view cnpj) {
    const std::string linha = "10" + A(codigo, 15) + A(nome, 30) + A(endereco, 50) +
                              A(municipio, 30) + A(bairro, 30) + A(estado, 20) + A(cep, 10) +
                              A(canal, 5) + A(situacao, 1) + A(latitude, 10) + " " +
                              A(longitude, 10) + " " + "0000" + "0000" + A(cnpj, 14);
    EXPECT_EQ(linha.size(), 237u);
    return linha;
}

// The client of order 7001: the comma between street and number removed, 'ã' folded, 'Ê' kept,
// '&' removed. Roadnet writes the coordinates with a decimal comma.
std::string cliente701(bool roadnet) {
    return cliente("701",
                   "Mercearia Sao \xCA"
                   "  Cia",
                   "RUA DAS FLORES12", "Sao Paulo", "Centro", "SP", "01310100", "VAREJ", "0",
                   roadnet ? "-23,5505" : "-23.5505", roadnet ? "-46,6333" : "-46.6333",
                   "12345678000195");
}

} // namespace

std::string arquivoClientesEsperado(bool roadnet) {
    return crlf({
        cliente("702", "Distribuidora Horizonte Azul S",
                "Avenida Engenheiro Luis Carlos Berrini Prolon1500", "Sao Paulo", "Cidade Moncoes",
                "SP", "04571010", "ATACA", "1", roadnet ? "-23,609012" : "-23.609012",
                roadnet ? "-46,6961" : "-46.6961", ""),
        cliente("702", "Distribuidora Horizonte Azul S", "Rua Angelo Vieira", "Osasco", "", "sp",
                "", "ATACA", "1", "", "", ""),
        cliente701(roadnet),
    });
}

namespace {

// Product record, 153 characters.
std::string produto(std::string_view codigo, std::string_view linha, std::string_view descricao,
                    std::string_view caixa, std::string_view bruto, std::string_view liquido) {
    const std::string registro = A(codigo, 15) + A(linha, 10) + A(descricao, 60) + "  " +
                                 N(caixa, 5) + N(bruto, 15) + N(liquido, 15) + N("", 15) +
                                 N("", 15) + "A";
    EXPECT_EQ(registro.size(), 153u);
    return registro;
}

const std::string kPresunto =
    produto("PRC-KG", "30", "Presunto Cozido Defumado Extra", "10.00", "1.55", "1.50");
const std::string kQueijo =
    produto("QMF250", "10", "Queijo Minas Frescal 250g", "12.00", ".27", ".25");
const std::string kSuco =
    produto("SUC-UVA", "40", "Suco de Uva Integral 1L", "6.00", "1.10", "1.00");

// Order header, 118 characters.
std::string cabecalho(std::string_view cliente, std::string_view data, std::string_view pedido,
                      std::string_view representante, std::string_view nome,
                      std::string_view valor) {
    const std::string linha = A("", 19) + A(cliente, 15) + "O" + std::string(data) + N(pedido, 15) +
                              "   " + N(representante, 8) + A(nome, 40) + N(valor, 9);
    EXPECT_EQ(linha.size(), 118u);
    return linha;
}

// Item block, 68 characters.
std::string item(std::string_view produto, std::string_view peso, std::string_view quantidade) {
    const std::string bloco =
        A(produto, 15) + N(peso, 15) + N("0", 15) + N("", 16) + N(quantidade, 7);
    EXPECT_EQ(bloco.size(), 68u);
    return bloco;
}

class PathFindWritersTest : public WritersFixture {
protected:
    PathFindWritersTest() { setKey(1, {7001, 7002, 7003, 7004}); }

    // The three files of an export run; returns the order file's path.
    std::string exporta() {
        std::string cliente, pedido;
        GerarRemessaClientes(contexto, pasta(), 3, consultas.qryRemessaCliente, cliente);
        GerarRemessaProdutos(contexto, pasta(), 3, false, consultas.qryRemessaProduto);
        GerarRemessaPedidos(contexto, pasta(), 3, consultas.qryRemessaPedido, pedido,
                            consultas.qryRemessaItensPedido);
        return pedido;
    }

    ConsultasRemessa consultas{database};
};

TEST_F(PathFindWritersTest, ExportRunWritesClientProductAndOrderFiles) {
    std::string cliente, pedido;
    GerarRemessaClientes(contexto, pasta(), 3, consultas.qryRemessaCliente, cliente);
    GerarRemessaProdutos(contexto, pasta(), 3, false, consultas.qryRemessaProduto);
    GerarRemessaPedidos(contexto, pasta(), 3, consultas.qryRemessaPedido, pedido,
                        consultas.qryRemessaItensPedido);

    EXPECT_EQ(cliente, (folder / "REMESSA_CLIENTE-13-12-2026.txt").string());
    EXPECT_EQ(pedido, (folder / "REMESSA_PEDIDO-13-12-2026.txt").string());
    EXPECT_EQ(bytes(cliente), arquivoClientesEsperado(false));
    // One product line per item of an active product, by order and description.
    EXPECT_EQ(bytes(folder / "REMESSA_PRODUTO-13-12-2026.txt"),
              crlf({kPresunto, kQueijo, kPresunto, kQueijo, kSuco, kPresunto}));
    // A null representative gives zeros and blanks; a weight under 1 arrives as .250; an order
    // without delivery date takes its issue date; the inactive product's item is still sent.
    EXPECT_EQ(bytes(pedido),
              crlf({
                  cabecalho("701", "20261215", "7001", "", "", "510.50") +
                      item("PRC-KG", "12.500", "12.00") + item("QMF250", ".250", "1.00"),
                  cabecalho("702", "20261214", "7002", "1", "Carlos Eduardo Martins", "30.00") +
                      item("PRC-KG", ".750", "1.00"),
                  cabecalho("702", "20261211", "7003", "2",
                            "Fernanda Lima Representa\xE7\xF5"
                            "es Comerciais ",
                            "439.80") +
                      item("QMF250", "6.000", "24.00") + item("REF-GUA", "12.000", "6.00") +
                      item("SUC-UVA", "12.000", "12.00"),
                  cabecalho("703", "20261220", "7004", "3",
                            "Jo\xE3"
                            "o Batista Ribeiro",
                            "2469.00") +
                      item("PRC-KG", "1234.500", "1176.00"),
              }));
    // Only the order writer closes the run with a message.
    EXPECT_EQ(dialogs->log, std::vector<std::string>{"information: Arquivos gerados com sucesso!"});
    EXPECT_FALSE(consultas.qryRemessaPedido.active());
    EXPECT_FALSE(consultas.qryRemessaItensPedido.active());
}

TEST_F(PathFindWritersTest, OrderWriterReportsProgressAndHidesThePanel) {
    std::string pedido;
    GerarRemessaPedidos(contexto, pasta(), 3, consultas.qryRemessaPedido, pedido,
                        consultas.qryRemessaItensPedido);
    std::vector<std::string> expected = {"label: ...", "maximum: 4", "events",
                                         "label: Gerando arquivo " + pedido + "..."};
    for (int row = 0; row < 4; ++row) {
        expected.push_back("position: " + std::to_string(row));
        expected.push_back("events");
    }
    expected.push_back("hide");
    EXPECT_EQ(progress.calls, expected);
}

TEST_F(PathFindWritersTest, SecondExportOfTheDayCountsEachKindApart) {
    const std::string primeiro = exporta();
    // A second order file of the day left by other means shifts only that kind's counter.
    ExportFileWriter(folder / "REMESSA_PEDIDO-13-12-2026_1.txt").close();
    const std::string segundo = exporta();

    EXPECT_EQ(segundo, (folder / "REMESSA_PEDIDO-13-12-2026_2.txt").string());
    EXPECT_EQ(files(folder), (std::vector<std::string>{
                                 "REMESSA_CLIENTE-13-12-2026.txt",
                                 "REMESSA_CLIENTE-13-12-2026_1.txt",
                                 "REMESSA_PEDIDO-13-12-2026.txt",
                                 "REMESSA_PEDIDO-13-12-2026_1.txt",
                                 "REMESSA_PEDIDO-13-12-2026_2.txt",
                                 "REMESSA_PRODUTO-13-12-2026.txt",
                                 "REMESSA_PRODUTO-13-12-2026_1.txt",
                             }));
    EXPECT_EQ(bytes(segundo), bytes(primeiro));
    EXPECT_EQ(bytes(folder / "REMESSA_CLIENTE-13-12-2026_1.txt"), arquivoClientesEsperado(false));
}

TEST_F(PathFindWritersTest, ValuesLongerThanTheirFieldLoseTheirRightEnd) {
    // 1,234,567,890,123 units of one kilo each: the weight has 17 characters in a field of 15,
    // the value and the units are cut too.
    rawExec("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA,"
            " CODIGO_CLIENTE, FECHADO, SITUACAO, DATA_EMISSAO, DATA_ENTREGA) VALUES (7005, 37005,"
            " 3, 701, 1, 'L', '2026-12-12 09:00:00', '2026-12-15 00:00:00');"
            "INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO,"
            " SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA, EXPEDIDO)"
            " VALUES (70051, 7005, 7103, 1234567890123, 0.001, 'U', 0)");
    setKey(1, {7005});
    std::string pedido;
    GerarRemessaPedidos(contexto, pasta(), 3, consultas.qryRemessaPedido, pedido,
                        consultas.qryRemessaItensPedido);
    EXPECT_EQ(bytes(pedido), crlf({cabecalho("701", "20261215", "7005", "", "", "123456789") +
                                   item("SUC-UVA", "1234567890123.0", "1234567")}));
}

TEST_F(PathFindWritersTest, InitialLoadWritesProductsOfTickedFamiliesAndGroups) {
    // Family 71 group 1 and family 72 group 2 were ticked: the lists are tested apart, so the
    // products of family 72 group 1 come too; the inactive product of 71/1 does not.
    setKey(3, {71, 72});
    setKey(4, {1, 2});
    GerarRemessaProdutos(contexto, pasta(), 3, true, consultas.qryCargaInicialProduto);
    EXPECT_EQ(bytes(folder / "REMESSA_PRODUTO-13-12-2026.txt"), crlf({kPresunto, kQueijo, kSuco}));
    EXPECT_EQ(dialogs->log, std::vector<std::string>{"information: Arquivo gerado com sucesso!"});
    EXPECT_EQ(progress.calls.back(), "hide");
}

TEST_F(PathFindWritersTest, VehicleFileHoldsTheActiveTickedVehicles) {
    setKey(2, {7201, 7202, 7203});
    GerarRemessaVeiculos(contexto, pasta(), consultas.qryRemessaVeiculo);
    // Plates without blanks, ordered; capacities in hundredths; 7203 is inactive.
    const auto veiculo = [](std::string_view placa, std::string_view codigo, std::string_view carga,
                            std::string_view m3) {
        const std::string linha = A(placa, 20) + N(codigo, 15) + "000" + N(carga, 9) + "0000" +
                                  "000" + "0000000" + N(m3, 10);
        EXPECT_EQ(linha.size(), 71u);
        return linha;
    };
    EXPECT_EQ(bytes(folder / "REMESSA_VEICULO-13-12-2026.txt"),
              crlf({veiculo("TST-9Z99", "7202", "", "50"),
                    veiculo("TST1A23", "7201", "1200000", "4550")}));
    EXPECT_EQ(dialogs->log, std::vector<std::string>{"information: Arquivo gerado com sucesso!"});
}

TEST_F(PathFindWritersTest, ClientWriterSetsOnlyTheCompanyOfTheQueryItIsGiven) {
    // The initial load hands its own client query; its other parameters keep their values.
    db::Query lista(database, "SELECT * FROM (" + consultas.qryRemessaCliente.sql() +
                                  ") WHERE CODIGO_CLIENTE = :CLIENTE");
    lista.setInteger("CLIENTE", 701);
    std::string cliente;
    GerarRemessaClientes(contexto, pasta(), 3, lista, cliente);
    EXPECT_EQ(bytes(cliente), crlf({cliente701(false)}));
}

} // namespace
} // namespace korva::routing_export::test
