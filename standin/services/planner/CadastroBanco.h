#pragma once
// What the planner stand-in may take from the ERP's database instead of the files: the active
// vehicles with their plates exactly as stored (the PathFind import compares plates with their
// blanks, which the vehicle file drops), and the clients' coordinates for addresses the client
// file lacks (clients abroad are left out of it), as a planner's geocoder would find them.
#include "PlannerTypes.h"
#include "db/Database.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hostdb {
class HostDatabase;
}

namespace korva::planner {

// The stand-in database opened as the host opens it (its schemas, session and routines), on the
// library's connection. Throws Error when there is no database file at the path.
class Banco {
public:
    Banco(const std::filesystem::path& caminho, const std::string& usuario);
    ~Banco();
    Banco(const Banco&) = delete;
    Banco& operator=(const Banco&) = delete;
    db::Database& database() { return database_; }

private:
    std::unique_ptr<hostdb::HostDatabase> host_;
    db::Database database_;
};

// Active equipment (ATIVO_INATIVO 'A') with its load capacity in kg, by code.
std::vector<Veiculo> veiculosAtivos(db::Database& database);

// The clients of the codes with the coordinates the ERP keeps (client lines in the shape of the
// client file's); codes unknown to the database are left out.
std::vector<Cliente> clientesDoBanco(db::Database& database,
                                     const std::vector<std::string>& codigos);

} // namespace korva::planner
