#pragma once
// The picture of a load as a PNG file: its name (by route, else by load number) and its
// writing, whole or not at all.
#include "route_import/MapaRomaneio.h"

#include <QImage>

#include <string>

namespace korva::route_picture {

// "rota-ABC-1234.png" for a route named by the planner, else "romaneio-301.png"; only letters,
// digits, '-' and '_' (anything else becomes '_').
std::string nomeArquivoMapa(const std::string& rota, double romaneio);

// Writes the image as PNG through a temporary file in the same folder, renamed over the path
// at the end (the folder is created when missing). Throws std::runtime_error with the system's
// message when it cannot; no partial file stays behind.
void gravaPng(const QImage& imagem, const std::string& caminho);

} // namespace korva::route_picture
