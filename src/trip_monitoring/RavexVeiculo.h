#pragma once
// Ravex 2.0: one vehicle sent to Ravex ("Envia Carga", janela.vCodigoEquipamento): its type when
// Ravex does not know it, its carrier looked up by the owner's CNPJ/CPF, then the vehicle.
//
// The carrier rule: the vehicle names the carrier Ravex answered for the owner's CNPJ/CPF; when
// Ravex has none (the company's own fleet, or an owner not registered there as a carrier) the
// notice "Transportadora não localizada" is written and the vehicle is sent without a carrier
// (transportadoraId null), so the service never receives a carrier id it did not issue.
#include "db/Query.h"

#include <functional>

namespace korva::trip_monitoring {
class MonitoramentoViagens;
}

namespace korva::trip_monitoring::ravex {

void enviaVeiculo(MonitoramentoViagens& janela);

// Walks the vehicle list (column CODIGO) from its first row and calls envia for every row whose
// SELECIONADO is 1, the list positioned on it.
void enviaVeiculosSelecionados(db::Query& veiculos, const std::function<void(double)>& envia);

} // namespace korva::trip_monitoring::ravex
