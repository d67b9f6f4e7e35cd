// Values that would break a record: line breaks and tabs inside a name or address, ';' inside a
// field of a ';'-separated Roadnet line, letters outside the files' code page. Every record
// stays one intact line with its columns in place.
#include "ExpectedText.h"
#include "WritersFixture.h"

#include <string>

namespace korva::routing_export::test {
namespace {

class HostileTextTest : public WritersFixture {
protected:
    HostileTextTest() {
        setKey(1, {7001, 7002});
        // Client 701 with a line break and a tab in its name and letters of other code pages
        // in its street; representative 1 with ';' and a line break in the name.
        rawExec("UPDATE KORVA_FIN.CLIENTE SET RAZAO_SOCIAL = 'Mercearia' || char(13, 10) || "
                "'São' || char(9) || 'Ê & Cia', ENDERECO = 'Rua Łódź Ő' WHERE CODIGO_CLIENTE = 701;"
                "UPDATE KORVA_FIN.REPRESENTANTE SET RAZAO_SOCIAL = 'Carlos;Eduardo' || char(10) || "
                "'Martins' WHERE CODIGO_REPRESENTANTE = 1");
    }
    ConsultasRemessa consultas{database};
};

TEST_F(HostileTextTest, FixedWidthClientRecordStaysOneLineOfItsWidth) {
    std::string caminho;
    GerarRemessaClientes(contexto, pasta(), 3, consultas.qryRemessaCliente, caminho);
    // CR, LF and TAB as blanks, '&' removed, 'ã' and 'Ł' folded, 'Ê' kept.
    const std::string esperado = "10" + A("701", 15) + A("Mercearia  Sao \xCA  Cia", 30) +
                                 A("Rua Lodz O12", 50) + A("Sao Paulo", 30) + A("Centro", 30) +
                                 A("SP", 20) + A("01310100", 10) + A("VAREJ", 5) + A("0", 1) +
                                 A("-23.5505", 10) + " " + A("-46.6333", 10) + " " + "0000" +
                                 "0000" + A("12345678000195", 14);
    ASSERT_EQ(esperado.size(), 237u);
    const std::string arquivo = bytes(caminho);
    const std::size_t inicio = arquivo.find("10" + A("701", 15));
    ASSERT_NE(inicio, std::string::npos) << arquivo;
    ASSERT_TRUE(inicio == 0 || arquivo.compare(inicio - 2, 2, "\r\n") == 0);
    EXPECT_EQ(arquivo.substr(inicio, 239), esperado + "\r\n");
    EXPECT_EQ(arquivo.find('\t'), std::string::npos);
}

TEST_F(HostileTextTest, RoadnetOrderLineKeepsItsColumns) {
    std::string pedido;
    ASSERT_TRUE(GerarRemessaPedidosRoadnet(contexto, pasta(), 3, consultas.qryRemessaPedido, pedido,
                                           consultas.qryRemessaItensPedido));
    EXPECT_EQ(bytes(pedido), crlf({
                                 "7001;701;;;12,750;12,500;12,90",
                                 "7002;702;1;Carlos Eduardo Martins;,750;0,750;1,00",
                             }));
}

TEST_F(HostileTextTest, PathFindOrderLineStaysOneLine) {
    rawExec("UPDATE KORVA_FIN.REPRESENTANTE SET RAZAO_SOCIAL = 'Carlos' || char(13, 10) || "
            "'Martins' WHERE CODIGO_REPRESENTANTE = 1");
    std::string pedido;
    ASSERT_TRUE(GerarRemessaPedidos(contexto, pasta(), 3, consultas.qryRemessaPedido, pedido,
                                    consultas.qryRemessaItensPedido));
    const std::string arquivo = bytes(pedido);
    std::size_t linhas = 0;
    for (std::size_t at = arquivo.find("\r\n"); at != std::string::npos;
         at = arquivo.find("\r\n", at + 2))
        ++linhas;
    EXPECT_EQ(linhas, 2u);
    EXPECT_EQ(arquivo.find('\n'), arquivo.find("\r\n") + 1);
    EXPECT_NE(arquivo.find(A("Carlos  Martins", 40)), std::string::npos);
}

} // namespace
} // namespace korva::routing_export::test
