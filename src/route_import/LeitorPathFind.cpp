/*
 * Recognises the kinds of PathFind line and turns a header or delivery line into a struct by fixed
 * columns. The functions keep no state between lines: the caller tests the first line, classifies
 * each line and picks the delivery reader of the file's version. Numeric fields must convert, so a
 * blank one throws ErroCampo naming its columns, while text fields may be empty.
 */
#include "LeitorPathFind.h"

#include "LeitorLinhas.h"
#include "TextRoutines.h"
#include "Windows1252.h"

namespace korva::route_import {
namespace {

// The toll, the header's last field, starts at column 84 and is 7 wide, so it ends at column 90.
constexpr std::size_t kTamanhoPrimeiroCabecalho = 90;

} // namespace

bool ehCabecalhoPathFind(std::string_view linha) {
    // Seven columns are compared, not six: "HEADER " passes after trimming, "HEADERS" does not.
    return Trim(colunas(linha, 1, 7)) == "HEADER";
}

bool ehPolylinePathFind(std::string_view linha) {
    return linha.find("POLY") != std::string_view::npos;
}

std::optional<std::string> recusaPrimeiraLinhaPathFind(std::string_view linha) {
    // Length is tested first and in raw bytes, so trailing blanks count and the line end must
    // already be cut off.
    if (linha.size() != kTamanhoPrimeiroCabecalho)
        return std::string("Não foi possível importar o arquivo!\nO arquivo selecionado não é "
                           "válido. Cabeçalho com tamanho diferente de 90");
    if (!ehCabecalhoPathFind(linha))
        return std::string("Não foi possível importar o arquivo!\nO arquivo selecionado não é um "
                           "arquivo de retorno. Cabeçalho não inicia como HEADER");
    return std::nullopt;
}

CabecalhoPathFind lerCabecalhoPathFind(std::string_view linha, const FormatSettings& settings) {
    CabecalhoPathFind cabecalho;
    cabecalho.placa = campoTexto(colunas(linha, 8, 8));
    // The numbers convert in the order distance, toll, deliveries; with several bad fields the
    // error names the first of these.
    cabecalho.distancia =
        campoNumero(colunas(linha, 76, 8), settings, "a distância (colunas 76 a 83)");
    cabecalho.pedagio = campoNumero(colunas(linha, 84, 7), settings, "o pedágio (colunas 84 a 90)");
    cabecalho.quantidadeEntregas =
        campoNumero(colunas(linha, 25, 2), settings, "a quantidade de entregas (colunas 25 e 26)");
    return cabecalho;
}

std::string lerPolylinePathFind(std::string_view linha) {
    // Not trimmed, unlike the other text fields; a line shorter than 17 bytes gives an empty text.
    return fromWindows1252(colunasAteFim(linha, 17));
}

EntregaPathFind lerEntregaPathFind(std::string_view linha, const FormatSettings& settings) {
    EntregaPathFind entrega;
    entrega.placa = campoTexto(colunas(linha, 8, 8));
    entrega.ordemCarregamento =
        campoNumero(colunas(linha, 17, 3), settings, "a ordem de carregamento (colunas 17 a 19)");
    entrega.codigoCliente =
        campoNumero(colunas(linha, 20, 15), settings, "o código do cliente (colunas 20 a 34)");
    entrega.pedido = campoNumero(colunas(linha, 44, 15), settings, "o pedido (colunas 44 a 58)");
    // Coordinates stay text, so a blank or odd one does not refuse the line.
    entrega.latitude = campoTexto(colunas(linha, 62, 10));
    entrega.longitude = campoTexto(colunas(linha, 73, 10));
    return entrega;
}

// Same rules as the basic reader at other positions. Columns 43, 62 to 70, 86, 102 to 104 and 115
// lie between the fields and are not read.
EntregaPathFind lerEntregaPathFind14_6(std::string_view linha, const FormatSettings& settings) {
    EntregaPathFind entrega;
    entrega.rotaCodigo = campoTexto(colunas(linha, 1, 9));
    entrega.rotaId = campoTexto(colunas(linha, 10, 25));
    entrega.placa = campoTexto(colunas(linha, 35, 8));
    entrega.ordemCarregamento =
        campoNumero(colunas(linha, 44, 3), settings, "a ordem de carregamento (colunas 44 a 46)");
    entrega.codigoCliente =
        campoNumero(colunas(linha, 47, 15), settings, "o código do cliente (colunas 47 a 61)");
    entrega.pedido = campoNumero(colunas(linha, 71, 15), settings, "o pedido (colunas 71 a 85)");
    entrega.pontoInteresse = campoTexto(colunas(linha, 87, 15));
    entrega.latitude = campoTexto(colunas(linha, 105, 10));
    entrega.longitude = campoTexto(colunas(linha, 116, 10));
    return entrega;
}

} // namespace korva::route_import
