#pragma once
// Reading the files of an export as the planner receives them (Windows-1252, CR LF or LF, widths
// in bytes): the fixed-width client file of both layouts, the PathFind order file with its item
// blocks, the fixed-width vehicle file, and the Roadnet ';'-separated order file. A record that
// does not have the layout's shape raises ArquivoInvalido naming the file and the line.
#include "Errors.h"
#include "PlannerTypes.h"

#include <filesystem>
#include <string>
#include <vector>

namespace korva::planner {

class ArquivoInvalido : public Error {
public:
    ArquivoInvalido(const std::filesystem::path& arquivo, int linha, const std::string& motivo);
};

// REMESSA_CLIENTE (237 characters a line). Coordinates with a decimal point (PathFind) or comma
// (Roadnet); a client may appear once per delivery address, every line is returned.
std::vector<Cliente> lerClientes(const std::filesystem::path& arquivo);

// REMESSA_PEDIDO: a 118-character order header followed by 68-character item blocks; the weight
// of an order is the sum of its items' weights.
std::vector<Pedido> lerPedidosPathFind(const std::filesystem::path& arquivo);

// Roadnet Pedido: SEQUENCIAL_PEDIDO;CODIGO_CLIENTE;CODIGO_REPRESENTANTE;NOME_REPRESENTANTE;
// TOTAL_PESO;PESO_CCO;TOTAL_QTDE with the weight in a decimal comma.
std::vector<Pedido> lerPedidosRoadnet(const std::filesystem::path& arquivo);

// REMESSA_VEICULO (71 characters a line): active vehicles only. The capacity has a decimal point
// when the database wrote one; without it, it is in hundredths (the export removes the decimal
// comma of the database's format). The plate comes without blanks.
std::vector<Veiculo> lerVeiculos(const std::filesystem::path& arquivo);

// The lines of a text file without their line ends; a file that cannot be read raises Error.
std::vector<std::string> lerLinhas(const std::filesystem::path& arquivo);

} // namespace korva::planner
