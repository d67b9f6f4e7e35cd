#pragma once
// What the planner stand-in may take from the ERP's database instead of the files: the active
// vehicles with their plates exactly as stored (the PathFind import compares plates with their
// blanks, which the vehicle file drops), and the clients' coordinates for addresses the client
// file lacks (clients abroad are left out of it), as a planner's geocoder would find them.
#include "PlannerTypes.h"
#include "db/Database.h"

#include <vector>

namespace korva::planner {

// Active equipment (ATIVO_INATIVO 'A') with its load capacity in kg, by code.
std::vector<Veiculo> veiculosAtivos(db::Database& database);

// The clients of the codes with the coordinates the ERP keeps (client lines in the shape of the
// client file's); codes unknown to the database are left out.
std::vector<Cliente> clientesDoBanco(db::Database& database,
                                     const std::vector<std::string>& codigos);

} // namespace korva::planner
