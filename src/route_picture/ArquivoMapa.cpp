/*
 * Builds the file name for a load's picture and writes the picture to disk as a PNG. The two
 * functions share no state, and a failure at any step of the writing ends in a std::runtime_error.
 */
#include "ArquivoMapa.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <stdexcept>

namespace korva::route_picture {

std::string nomeArquivoMapa(const std::string& rota, double romaneio) {
    if (rota.empty())
        return "romaneio-" + std::to_string(std::llround(romaneio)) + ".png";
    std::string nome = "rota-";
    // Goes byte by byte, so an accented letter in UTF-8 gives one '_' per byte: "São 1" becomes
    // "rota-S__o_1.png".
    for (unsigned char c : rota) {
        const bool simples = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '-' || c == '_';
        nome.push_back(simples ? static_cast<char>(c) : '_');
    }
    return nome + ".png";
}

void gravaPng(const QImage& imagem, const std::string& caminho) {
    const QString arquivo = QString::fromStdString(caminho);
    const QString pasta = QFileInfo(arquivo).absolutePath();
    if (!QDir().mkpath(pasta))
        throw std::runtime_error("Não foi possível criar a pasta " + pasta.toStdString());
    QSaveFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly))
        throw std::runtime_error("Não foi possível gravar a imagem " + caminho + ": " +
                                 saida.errorString().toStdString());
    if (!imagem.save(&saida, "PNG")) {
        // Marks the temporary file to be discarded, so a half-encoded PNG cannot replace a picture
        // already at that path.
        saida.cancelWriting();
        throw std::runtime_error("Não foi possível gravar a imagem " + caminho);
    }
    if (!saida.commit())
        throw std::runtime_error("Não foi possível gravar a imagem " + caminho + ": " +
                                 saida.errorString().toStdString());
}

} // namespace korva::route_picture
