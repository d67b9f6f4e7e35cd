/*
 * Turns planned routes into the lines of the two return files and writes them out. Small
 * formatters pad each PathFind value to its column width and throw Error instead of cutting it,
 * and the line builders append these fields in turn, so the order of the appends is the layout.
 * Both writing functions collect the lines of all routes in memory before handing them to gravar,
 * so a value that does not fit raises Error before a writer exists. Roadnet lines use separators
 * and need no widths.
 */
#include "ArquivoRotas.h"

#include "Errors.h"
#include "Geografia.h"
#include "Windows1252.h"

#include <cmath>
#include <cstdio>

namespace korva::planner {
namespace {

// Text left-aligned in its width; longer text is refused (a cut plate or code would name
// something else).
std::string texto(const std::string& valor, std::size_t largura, const char* campo) {
    // This check also guards the padding below: for a longer text the unsigned subtraction would
    // wrap round to a huge count.
    if (valor.size() > largura)
        throw Error(std::string(campo) + " \"" + valor + "\" does not fit in " +
                    std::to_string(largura) + " characters");
    return valor + std::string(largura - valor.size(), ' ');
}

// Whole number right-aligned with zeros.
std::string zeros(long long valor, std::size_t largura, const char* campo) {
    std::string digitos = std::to_string(valor);
    // A minus sign would land among the padding zeros, so negatives are refused; 42 in a width of
    // 7 gives 0000042.
    if (valor < 0 || digitos.size() > largura)
        throw Error(std::string(campo) + " " + digitos + " does not fit in " +
                    std::to_string(largura) + " digits");
    return std::string(largura - digitos.size(), '0') + digitos;
}

// Decimal number with a point and two decimals, right-aligned with zeros.
std::string decimal(double valor, std::size_t largura, const char* campo) {
    char buffer[64];
    // The width is only a minimum for snprintf: 12.5 in 8 gives 00012.50, while a longer number
    // comes out whole and is caught by the size check. A number too long for the buffer is cut to
    // 63 characters, still wider than the fields used here.
    std::snprintf(buffer, sizeof buffer, "%0*.2f", static_cast<int>(largura), valor);
    const std::string resultado = buffer;
    if (valor < 0 || resultado.size() > largura)
        throw Error(std::string(campo) + " " + resultado + " does not fit in " +
                    std::to_string(largura) + " characters");
    return resultado;
}

// The blanks cover columns 42-75, the distance 76-83 and the toll 84-90. Two digits for the
// deliveries limit a route to 99 stops; one more raises Error.
std::string cabecalho(const Rota& rota, double pedagio) {
    std::string linha = "HEADER ";
    linha += texto(rota.veiculo.placa, 8, "plate");
    linha += zeros(rota.numero, 9, "route number"); // 16-24, not read by the ERP
    linha += zeros(static_cast<long long>(rota.paradas.size()), 2, "number of deliveries");
    linha += decimal(rota.peso, 15, "route weight"); // 27-41, not read by the ERP
    linha += std::string(34, ' ');
    linha += decimal(rota.distanciaKm, 8, "distance");
    linha += decimal(pedagio, 7, "toll");
    return linha;
}

// The line has 82 columns. The route number gets 7 digits here against 9 in the header, so a route
// above 9999999 passes the header and raises Error at its first delivery.
std::string entrega(const Rota& rota, const Parada& parada, int sequencia) {
    std::string linha = zeros(rota.numero, 7, "route number"); // 1-7, not read by the ERP
    linha += texto(rota.veiculo.placa, 8, "plate");
    linha += ' ';
    linha += zeros(sequencia, 3, "loading order");
    // Client codes are filled with zeros on the left, 123 becoming twelve zeros and 123. The min
    // keeps the subtraction from wrapping for a code over 15 characters, which texto then refuses.
    linha += texto(std::string(15 - std::min<std::size_t>(15, parada.pedido.cliente.size()), '0') +
                       parada.pedido.cliente,
                   15, "client code");
    linha += std::string(9, ' ');
    linha += zeros(parada.pedido.numero, 15, "order number");
    linha += std::string(3, ' ');
    linha += texto(parada.latitudeTexto, 10, "latitude");
    linha += ' ';
    linha += texto(parada.longitudeTexto, 10, "longitude");
    return linha;
}

// The longer route code and the route id push plate through order number 27 columns to the right
// of the basic line (plate in 35-42, not 8-15); the point of interest then moves the coordinates
// to 105-114 and 116-125.
std::string entrega14_6(const Rota& rota, const Parada& parada, int sequencia,
                        const std::string& idRota) {
    std::string linha = zeros(rota.numero, 9, "route code");
    linha += texto(idRota, 25, "route id");
    linha += texto(rota.veiculo.placa, 8, "plate");
    linha += ' ';
    linha += zeros(sequencia, 3, "loading order");
    linha += texto(std::string(15 - std::min<std::size_t>(15, parada.pedido.cliente.size()), '0') +
                       parada.pedido.cliente,
                   15, "client code");
    linha += std::string(9, ' ');
    linha += zeros(parada.pedido.numero, 15, "order number");
    linha += ' ';
    // The prefix takes three of the 15 characters, so in this version a client code may have at
    // most 12, although its own field above holds 15.
    linha += texto("CLI" + parada.pedido.cliente, 15, "point of interest");
    linha += std::string(3, ' ');
    linha += texto(parada.latitudeTexto, 10, "latitude");
    linha += ' ';
    linha += texto(parada.longitudeTexto, 10, "longitude");
    return linha;
}

// A decimal comma, as the planner's Brazilian installation writes it.
std::string distanciaRoadnet(double km) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", km);
    std::string resultado = buffer;
    for (char& c : resultado)
        if (c == '.')
            c = ',';
    return resultado;
}

void gravar(const std::vector<std::string>& linhas, const std::filesystem::path& arquivo) {
    ExportFileWriter saida(arquivo);
    for (const auto& linha : linhas)
        saida.writeLine(linha);
    saida.close();
}

} // namespace

// Scaling by 100 before rounding keeps whole cents: 10.4 km at 0.12 is 1.248, rounded as 125 cents
// to 1.25.
double pedagioDaRota(const Rota& rota, const OpcoesPathFind& opcoes) {
    return std::round(rota.distanciaKm * opcoes.pedagioPorKm * 100) / 100;
}

std::vector<std::string> linhasPathFind(const Rota& rota, const OpcoesPathFind& opcoes) {
    std::vector<std::string> linhas{cabecalho(rota, pedagioDaRota(rota, opcoes))};
    int sequencia = 0;
    for (const auto& parada : rota.paradas) {
        ++sequencia;
        linhas.push_back(opcoes.versao14_6 ? entrega14_6(rota, parada, sequencia, opcoes.idRota)
                                           : entrega(rota, parada, sequencia));
        // Testing the finished line covers plate, client code and route id at once; the real
        // polyline is appended after the loop and is not tested.
        if (linhas.back().find("POLY") != std::string::npos)
            throw Error("the delivery line of order " + std::to_string(parada.pedido.numero) +
                        " contains POLY and would be read as a polyline");
    }
    linhas.push_back("POLYLINE" + std::string(8, ' ') + codificarPolyline(rota.trajeto));
    return linhas;
}

void gravarRetornoPathFind(const std::vector<Rota>& rotas, const std::filesystem::path& arquivo,
                           const OpcoesPathFind& opcoes) {
    // Only this function checks the id; linhasPathFind called directly with an empty one fills the
    // field with 25 blanks.
    if (opcoes.versao14_6 && opcoes.idRota.empty())
        throw Error("version 14.6 needs a route id");
    std::vector<std::string> linhas;
    for (const auto& rota : rotas)
        for (auto& linha : linhasPathFind(rota, opcoes))
            linhas.push_back(std::move(linha));
    gravar(linhas, arquivo);
}

// The distance is that of the whole route, repeated on each stop's line. A route without stops
// gives no line here, whereas PathFind still gets its header and polyline.
std::vector<std::string> linhasRoadnet(const Rota& rota, const std::string& dataRota) {
    std::vector<std::string> linhas;
    int sequencia = 0;
    for (const auto& parada : rota.paradas) {
        ++sequencia;
        linhas.push_back(rota.veiculo.placa + ";" + distanciaRoadnet(rota.distanciaKm) + ";" +
                         std::to_string(sequencia) + ";" + dataRota + ";" +
                         std::to_string(parada.pedido.numero) + ";" + std::to_string(rota.numero));
    }
    return linhas;
}

void gravarRetornoRoadnet(const std::vector<Rota>& rotas, const std::filesystem::path& arquivo,
                          const std::string& dataRota) {
    std::vector<std::string> linhas;
    for (const auto& rota : rotas)
        for (auto& linha : linhasRoadnet(rota, dataRota))
            linhas.push_back(std::move(linha));
    gravar(linhas, arquivo);
}

} // namespace korva::planner
