/*
 * Reads the export files into clients, orders and vehicles. Each reader gets the whole file from
 * lerLinhas, skips empty lines, checks the shape of a record before cutting fields out of it, and
 * converts the fields with the helpers at the top. Those helpers report a bad value as an empty
 * optional, and the reader decides whether that stops the import with ArquivoInvalido or, as for
 * client coordinates, only leaves the position unset. The first bad record ends the reading, so no
 * partial list is returned.
 */
#include "ArquivosRemessa.h"

#include "Geografia.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string_view>

namespace korva::planner {
namespace {

constexpr std::size_t kTamanhoCliente = 237;
// An order line is this header plus whole item blocks: two items make 118 + 2 * 68 = 254
// characters.
constexpr std::size_t kTamanhoCabecalhoPedido = 118;
constexpr std::size_t kTamanhoItemPedido = 68;
constexpr std::size_t kTamanhoVeiculo = 71;

std::string_view aparado(std::string_view texto) {
    while (!texto.empty() && texto.front() == ' ')
        texto.remove_prefix(1);
    while (!texto.empty() && texto.back() == ' ')
        texto.remove_suffix(1);
    return texto;
}

// Columns counted from 1, as the layouts list them.
std::string_view colunas(const std::string& linha, std::size_t inicio, std::size_t largura) {
    return std::string_view(linha).substr(inicio - 1, largura);
}

// Blanks are trimmed because from_chars does not skip them. The whole field must be used up: 00012
// gives 12, while 12A, an empty field or a number beyond 64 bits gives none.
std::optional<std::int64_t> inteiro(std::string_view texto) {
    texto = aparado(texto);
    std::int64_t valor = 0;
    const auto [resto, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (texto.empty() || erro != std::errc() || resto != texto.data() + texto.size())
        return std::nullopt;
    return valor;
}

// A decimal number with a point or a comma; an empty field is none.
std::optional<double> decimal(std::string_view texto) {
    std::string normalizado(aparado(texto));
    // from_chars knows only the point, whatever the locale. Thousands separators are not
    // supported: 1.234,5 becomes 1.234.5, parsing stops at the second point and the result is
    // none.
    for (char& c : normalizado)
        if (c == ',')
            c = '.';
    double valor = 0;
    const char* fim = normalizado.data() + normalizado.size();
    const auto [resto, erro] = std::from_chars(normalizado.data(), fim, valor);
    // from_chars also accepts the words inf and nan, so finiteness needs its own test.
    if (normalizado.empty() || erro != std::errc() || resto != fim || !std::isfinite(valor))
        return std::nullopt;
    return valor;
}

} // namespace

// Builds the message as file:line: reason, with lines counted from 1.
ArquivoInvalido::ArquivoInvalido(const std::filesystem::path& arquivo, int linha,
                                 const std::string& motivo)
    : Error(arquivo.string() + ":" + std::to_string(linha) + ": " + motivo) {}

// Empty lines stay in the result so that index + 1 remains the line number in the file, which the
// readers use in their errors. An empty file gives an empty list.
std::vector<std::string> lerLinhas(const std::filesystem::path& arquivo) {
    // Binary mode hands over the bytes unchanged on every platform; the CR of a CR LF end is
    // removed below.
    std::ifstream entrada(arquivo, std::ios::binary);
    if (!entrada)
        throw Error("cannot open the file " + arquivo.string());
    std::ostringstream conteudo;
    conteudo << entrada.rdbuf();
    if (entrada.bad())
        throw Error("cannot read the file " + arquivo.string());
    const std::string texto = conteudo.str();
    std::vector<std::string> linhas;
    std::size_t inicio = 0;
    // A line end at the very end of the file does not produce an extra empty line, and a last line
    // without one is still returned.
    while (inicio < texto.size()) {
        std::size_t fim = texto.find('\n', inicio);
        if (fim == std::string::npos)
            fim = texto.size();
        std::string linha = texto.substr(inicio, fim - inicio);
        if (!linha.empty() && linha.back() == '\r')
            linha.pop_back();
        linhas.push_back(std::move(linha));
        inicio = fim + 1;
    }
    return linhas;
}

std::vector<Cliente> lerClientes(const std::filesystem::path& arquivo) {
    std::vector<Cliente> clientes;
    const auto linhas = lerLinhas(arquivo);
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const std::string& linha = linhas[i];
        const int numeroLinha = static_cast<int>(i + 1);
        if (linha.empty())
            continue;
        // The exact width is what makes the fixed column numbers below valid; a single missing
        // byte would shift the fields after it.
        if (linha.size() != kTamanhoCliente)
            throw ArquivoInvalido(arquivo, numeroLinha,
                                  "client record of " + std::to_string(linha.size()) +
                                      " characters, expected 237");
        if (colunas(linha, 1, 2) != "10")
            throw ArquivoInvalido(arquivo, numeroLinha, "client record does not start with 10");
        Cliente cliente;
        cliente.codigo = std::string(aparado(colunas(linha, 3, 15)));
        if (cliente.codigo.empty())
            throw ArquivoInvalido(arquivo, numeroLinha, "client without a code");
        cliente.latitudeTexto = std::string(aparado(colunas(linha, 194, 10)));
        cliente.longitudeTexto = std::string(aparado(colunas(linha, 205, 10)));
        const auto latitude = lerGrau(cliente.latitudeTexto, 90);
        const auto longitude = lerGrau(cliente.longitudeTexto, 180);
        // Both coordinates must be readable and in range for a position. Otherwise the client is
        // still returned, with the texts as found, so callers must check posicao before using it.
        if (latitude && longitude)
            cliente.posicao = Coordenada{*latitude, *longitude};
        clientes.push_back(std::move(cliente));
    }
    return clientes;
}

std::vector<Pedido> lerPedidosPathFind(const std::filesystem::path& arquivo) {
    std::vector<Pedido> pedidos;
    const auto linhas = lerLinhas(arquivo);
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const std::string& linha = linhas[i];
        const int numeroLinha = static_cast<int>(i + 1);
        if (linha.empty())
            continue;
        // The minimum is tested first because the unsigned subtraction would wrap for a shorter
        // line. A line of 254 characters passes, one of 250 is refused, and a bare header without
        // items is accepted.
        if (linha.size() < kTamanhoCabecalhoPedido ||
            (linha.size() - kTamanhoCabecalhoPedido) % kTamanhoItemPedido != 0)
            throw ArquivoInvalido(arquivo, numeroLinha,
                                  "order record of " + std::to_string(linha.size()) +
                                      " characters, expected 118 plus 68 per item");
        Pedido pedido;
        pedido.linha = numeroLinha;
        // Client code (20-34) and order number (44-58) sit in the same columns as in the basic
        // PathFind delivery line.
        pedido.cliente = std::string(aparado(colunas(linha, 20, 15)));
        const auto numero = inteiro(colunas(linha, 44, 15));
        if (!numero || *numero <= 0)
            throw ArquivoInvalido(arquivo, numeroLinha, "invalid order number");
        pedido.numero = *numero;
        if (pedido.cliente.empty())
            throw ArquivoInvalido(arquivo, numeroLinha, "order without a client");
        // item is an offset from 0 while colunas counts from 1, so item + 16 is the 16th column of
        // the block: for the first item, at offset 118, the weight is read from columns 134-148.
        for (std::size_t item = kTamanhoCabecalhoPedido; item < linha.size();
             item += kTamanhoItemPedido) {
            const auto peso = decimal(colunas(linha, item + 16, 15));
            if (!peso || *peso < 0)
                throw ArquivoInvalido(arquivo, numeroLinha,
                                      "invalid weight in the item at column " +
                                          std::to_string(item + 1));
            pedido.peso += *peso;
        }
        pedidos.push_back(std::move(pedido));
    }
    return pedidos;
}

std::vector<Pedido> lerPedidosRoadnet(const std::filesystem::path& arquivo) {
    std::vector<Pedido> pedidos;
    const auto linhas = lerLinhas(arquivo);
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const std::string& linha = linhas[i];
        const int numeroLinha = static_cast<int>(i + 1);
        if (linha.empty())
            continue;
        std::vector<std::string_view> campos;
        std::size_t inicio = 0;
        for (;;) {
            const std::size_t fim = linha.find(';', inicio);
            // For the last field fim is npos and the count becomes huge; substr limits it to the
            // rest of the line.
            campos.push_back(std::string_view(linha).substr(inicio, fim - inicio));
            if (fim == std::string::npos)
                break;
            inicio = fim + 1;
        }
        // The representative's name may hold a ';': the weight is counted from the end.
        if (campos.size() < 7)
            throw ArquivoInvalido(arquivo, numeroLinha,
                                  "order line of " + std::to_string(campos.size()) +
                                      " fields, expected 7");
        Pedido pedido;
        pedido.linha = numeroLinha;
        const auto numero = inteiro(campos[0]);
        if (!numero || *numero <= 0)
            throw ArquivoInvalido(arquivo, numeroLinha, "invalid order number");
        pedido.numero = *numero;
        pedido.cliente = std::string(aparado(campos[1]));
        if (pedido.cliente.empty())
            throw ArquivoInvalido(arquivo, numeroLinha, "order without a client");
        // With 7 fields this is index 4; a ';' in the name makes 8 fields and index 5, again the
        // total weight.
        const auto peso = decimal(campos[campos.size() - 3]);
        if (!peso || *peso < 0)
            throw ArquivoInvalido(arquivo, numeroLinha, "invalid order weight");
        pedido.peso = *peso;
        pedidos.push_back(std::move(pedido));
    }
    return pedidos;
}

std::vector<Veiculo> lerVeiculos(const std::filesystem::path& arquivo) {
    std::vector<Veiculo> veiculos;
    const auto linhas = lerLinhas(arquivo);
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const std::string& linha = linhas[i];
        const int numeroLinha = static_cast<int>(i + 1);
        if (linha.empty())
            continue;
        if (linha.size() != kTamanhoVeiculo)
            throw ArquivoInvalido(arquivo, numeroLinha,
                                  "vehicle record of " + std::to_string(linha.size()) +
                                      " characters, expected 71");
        Veiculo veiculo;
        veiculo.placa = std::string(aparado(colunas(linha, 1, 20)));
        const auto codigo = inteiro(colunas(linha, 21, 15));
        const auto situacao = inteiro(colunas(linha, 36, 3));
        const std::string_view capacidadeTexto = aparado(colunas(linha, 39, 9));
        auto capacidade = decimal(capacidadeTexto);
        // This runs before the status filter, so a malformed record of an inactive vehicle also
        // stops the import.
        if (veiculo.placa.empty() || !codigo || !situacao || !capacidade)
            throw ArquivoInvalido(arquivo, numeroLinha, "invalid vehicle record");
        // Without a point 000125000 means 1250.00, while 1250.50 is taken as written. The test
        // needs the original text, since the parsed number no longer shows which form it had.
        if (capacidadeTexto.find('.') == std::string_view::npos)
            *capacidade /= 100;
        veiculo.codigo = *codigo;
        veiculo.capacidade = *capacidade;
        // Status 0 marks the vehicles that are kept; others are dropped silently.
        if (*situacao == 0)
            veiculos.push_back(std::move(veiculo));
    }
    return veiculos;
}

} // namespace korva::planner
