#pragma once
// korva-planner: the command line of the route planner stand-in. It reads the files of a
// PathFind or Roadnet export, plans the routes and writes the return file the ERP imports.
//
//   korva-planner pathfind|roadnet (--folder DIR | --clients FILE --orders FILE)
//                 [--vehicles FILE | --db DB [--user USER]] --out FILE
//                 [--origin LAT,LON] [--toll-per-km VALUE] [--version 14.6 [--route-id ID]]
//                 [--date YYYY-MM-DD]
#include "ArquivoRotas.h"
#include "PlannerTypes.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace korva::planner {

enum class LayoutPlanejador { PathFind, Roadnet };

struct OpcoesPlanejador {
    LayoutPlanejador layout = LayoutPlanejador::PathFind;
    std::filesystem::path pasta; // the export folder: its newest file of each kind
    std::filesystem::path clientes;
    std::filesystem::path pedidos;
    std::filesystem::path veiculos;
    std::filesystem::path banco;
    std::string usuario = "KORVA";
    std::filesystem::path saida;
    std::optional<Coordenada> origem;
    OpcoesPathFind pathFind;
    std::string dataRota; // Roadnet; today when empty
    bool ajuda = false;
};

// Bad usage (exit code 2); the message says what is wrong.
class UsoInvalido : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

extern const char* const kUsoPlanejador;

OpcoesPlanejador lerOpcoesPlanejador(const std::vector<std::string>& argumentos);

// The newest file of the folder whose name starts with the stem and ends with ".txt" (the newest
// by modification time, then by name); none when there is none.
std::optional<std::filesystem::path> arquivoMaisRecente(const std::filesystem::path& pasta,
                                                        const std::string& prefixo);

// Reads the export, plans and writes the return file; prints one line per route and the file's
// path on resumo. Errors in the files or the plan raise Error.
std::vector<Rota> executarPlanejador(const OpcoesPlanejador& opcoes, std::ostream& resumo);

} // namespace korva::planner
