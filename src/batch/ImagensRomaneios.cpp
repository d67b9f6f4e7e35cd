/*
 * Draws each load's map and saves it under a name unique within the call, reporting the path and
 * then the notes of the drawing. Images are handled in order, and the first one that cannot be
 * written ends the run.
 */
#include "ImagensRomaneios.h"

#include "route_picture/ArquivoMapa.h"
#include "route_picture/DesenhoMapa.h"

#include <QDir>
#include <QFileInfo>

#include <set>

namespace korva::batch {

int gravaImagensRomaneios(ContextoAcao& contexto, const std::vector<ImagemRomaneio>& imagens) {
    std::ostream& saida =
        contexto.opcoes.formato == Formato::Json ? contexto.erros : contexto.saida;
    if (contexto.opcoes.formato != Formato::Json && !imagens.empty())
        saida << '\n';
    const QDir pasta(QString::fromStdString(contexto.opcoes.pastaImagens));
    std::set<std::string> usados;
    for (const auto& imagem : imagens) {
        // The suffix handling below cuts four characters, so it counts on this name ending in
        // ".png".
        std::string nome = route_picture::nomeArquivoMapa(imagem.rota, imagem.mapa.romaneio);
        // Two routes of the same name (or names that differ only in dropped characters).
        const std::string base = nome.substr(0, nome.size() - 4);
        // Tries names until one is new: three loads named A.png become A.png, A-2.png and A-3.png.
        // Files already in the folder are not looked at.
        for (int n = 2; !usados.insert(nome).second; ++n)
            nome = base + "-" + std::to_string(n) + ".png";
        const std::string caminho = QFileInfo(pasta.filePath(QString::fromStdString(nome)))
                                        .absoluteFilePath()
                                        .toStdString();
        const auto desenho = route_picture::desenhaMapa(imagem.mapa);
        try {
            route_picture::gravaPng(desenho.imagem, caminho);
        } catch (const std::exception& erro) {
            contexto.erros << "korva-rotas: " << erro.what() << '\n';
            return kFalha;
        }
        saida << "imagem: " << caminho << '\n';
        for (const auto& nota : desenho.analise.notas)
            saida << "  nota: " << nota << '\n';
    }
    return kSucesso;
}

} // namespace korva::batch
