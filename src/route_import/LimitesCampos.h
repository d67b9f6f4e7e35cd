#pragma once
// The sizes of the host's columns that a route's fields are written into, checked before any
// statement: a plate (PLACA, PLACA_VEICULO VARCHAR2(10)), an order number (SEQUENCIAL_PEDIDO
// NUMBER(10)), a stop sequence (ORDEM_CARREGAMENTO, ORDEM_ENTREGA NUMBER(5)) and a distance
// (KM_FINAL NUMBER(10,2)) past its column end the import with a message that names the field
// and its value and line, instead of the database refusing a statement half-way. Each throws
// Error "Linha N: ...".
#include <cstddef>
#include <string_view>

namespace korva::route_import {

inline constexpr std::size_t kTamanhoPlaca = 10;
inline constexpr int kDigitosPedido = 10;
inline constexpr int kDigitosOrdem = 5;
inline constexpr int kDigitosDistancia = 8; // NUMBER(10,2): 8 digits before the decimals

void conferePlaca(std::string_view placa, std::size_t linha);
void conferePedido(double pedido, std::size_t linha);
void confereOrdem(double ordem, std::size_t linha);
void confereDistancia(double distancia, std::size_t linha);

} // namespace korva::route_import
