#pragma once
// --picture FOLDER: the picture of each load as a PNG file in the folder (route_picture), one
// line "imagem: PATH" per file and one "  nota: TEXT" per note of the picture (wrong or missing
// data), after the action's own output; under --format json on standard error, so that
// standard output stays one JSON document. Nothing else of the action depends on the pictures.
#include "Acoes.h"
#include "route_import/MapaRomaneio.h"

#include <string>
#include <vector>

namespace korva::batch {

struct ImagemRomaneio {
    route_import::MapaRomaneio mapa;
    std::string rota; // names the file when given, else the load number does
};

// kSucesso, or kFalha when a file could not be written (the reason is printed; the files
// written before stay).
int gravaImagensRomaneios(ContextoAcao& contexto, const std::vector<ImagemRomaneio>& imagens);

} // namespace korva::batch
