/*
 * Supplies vehicles and client coordinates from the database in the same types the file readers
 * produce. Banco opens the host database and lends its handle to a db::Database, which the two
 * query functions take as a parameter; a Banco must therefore outlive the use of the reference it
 * gives out.
 */
#include "CadastroBanco.h"

#include "Errors.h"
#include "Geografia.h"
#include "db/Query.h"

#include <hostdb/HostDatabase.h>

#include <charconv>

namespace korva::planner {
namespace {

// A missing capacity is read as 0, so such a vehicle stays in the list with no load capacity.
const char* const kVeiculosAtivos =
    "SELECT E.CODIGO_EQUIPAMENTO, TRIM(E.NUMERO_PLACA) NUMERO_PLACA,"
    " NVL(E.CAPACIDADE_CARGA, 0) CAPACIDADE_CARGA"
    " FROM KORVA_FRO.EQUIPAMENTO E"
    " WHERE E.ATIVO_INATIVO = 'A' AND E.NUMERO_PLACA IS NOT NULL"
    " ORDER BY E.CODIGO_EQUIPAMENTO";

const char* const kCoordenadasCliente = "SELECT C.LATITUDE, C.LONGITUDE FROM KORVA_FIN.CLIENTE C"
                                        " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE";

} // namespace

Banco::Banco(const std::filesystem::path& caminho, const std::string& usuario) {
    if (!std::filesystem::is_regular_file(caminho))
        throw Error("no database at " + caminho.string());
    host_ = std::make_unique<hostdb::HostDatabase>(caminho.string(), usuario);
    database_.attach(db::HandleKind::Sqlite, host_->handle());
}

Banco::~Banco() {
    // The body runs before the members are destroyed, so database_ lets go of the handle while
    // host_, which owns the connection, still exists.
    database_.detach();
}

std::vector<Veiculo> veiculosAtivos(db::Database& database) {
    db::Query query(database, kVeiculosAtivos);
    query.open();
    std::vector<Veiculo> veiculos;
    for (; !query.eof(); query.next()) {
        Veiculo veiculo;
        veiculo.codigo = query.fieldByName("CODIGO_EQUIPAMENTO").asInteger();
        veiculo.placa = query.fieldByName("NUMERO_PLACA").asString();
        veiculo.capacidade = query.fieldByName("CAPACIDADE_CARGA").asFloat();
        veiculos.push_back(std::move(veiculo));
    }
    return veiculos;
}

// One query is reused for all codes. The result follows the order of codigos, and a repeated code
// gives a repeated client.
std::vector<Cliente> clientesDoBanco(db::Database& database,
                                     const std::vector<std::string>& codigos) {
    db::Query query(database, kCoordenadasCliente);
    std::vector<Cliente> clientes;
    for (const auto& codigo : codigos) {
        long long numero = 0;
        const auto [resto, erro] =
            std::from_chars(codigo.data(), codigo.data() + codigo.size(), numero);
        // Codes that are not entirely numeric cannot be bound to the integer parameter and are
        // skipped without an error.
        if (erro != std::errc() || resto != codigo.data() + codigo.size())
            continue;
        // Ends the previous pass's result before a new code is bound, including when that pass
        // left early at eof.
        query.close();
        query.setInteger("CODIGO_CLIENTE", numero);
        query.open();
        if (query.eof())
            continue;
        Cliente cliente;
        // The code is kept as the caller wrote it: 000123 is looked up as 123 but returned as
        // 000123, so it still matches the caller's order.
        cliente.codigo = codigo;
        // The client file keeps the first ten characters of each coordinate.
        cliente.latitudeTexto = query.fieldByName("LATITUDE").asString().substr(0, 10);
        cliente.longitudeTexto = query.fieldByName("LONGITUDE").asString().substr(0, 10);
        const auto latitude = lerGrau(cliente.latitudeTexto, 90);
        const auto longitude = lerGrau(cliente.longitudeTexto, 180);
        // As in the client file, a client without a usable pair of coordinates is returned without
        // a position.
        if (latitude && longitude)
            cliente.posicao = Coordenada{*latitude, *longitude};
        clientes.push_back(std::move(cliente));
    }
    return clientes;
}

} // namespace korva::planner
