#pragma once
// The queries of the Ravex invoiced trip (host dialect), bound to the load
// (:sequencial_romaneio) and the company (:codigo_empresa, 0 matches any company); the item
// query also to the invoice (:id_nota_fiscal).
namespace korva::trip_monitoring::ravex {

// The trip: one row, none for a load that is cancelled, carries transshipment, has a returned
// invoice, or does not exist. id_monitoramento is the trip's Ravex id, "0" before it is sent.
extern const char* const kViagemFaturada;
// One row per order of the load (a delivery), the highest loading order first.
extern const char* const kEntregas;
// One row per authorised invoice of the load and its transport document, with the Ravex ids of
// the trip (id_viagem_monitoramento), of its order's delivery (numeroPedido) and its own
// (id_monitoramento_nota).
extern const char* const kNotasFiscais;
// The items of one invoice of the load.
extern const char* const kItensNotasFiscais;

} // namespace korva::trip_monitoring::ravex
