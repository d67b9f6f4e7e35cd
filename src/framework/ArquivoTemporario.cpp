#include "ArquivoTemporario.h"

#include "Errors.h"
#include "SystemMessages.h"

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>

namespace korva {

std::filesystem::path PastaTemporariaPrivada() {
    // QTemporaryDir: a new folder with a random name, mode 0700, removed with its files when
    // the object goes at the end of the process.
    static std::unique_ptr<QTemporaryDir> pasta;
    static QString base;
    static std::mutex guarda;
    const std::lock_guard lock(guarda);
    // A new one when the temporary folder changed or the folder was removed meanwhile.
    if (!pasta || !pasta->isValid() || base != QDir::tempPath() || !QDir(pasta->path()).exists()) {
        base = QDir::tempPath();
        pasta = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/korva-XXXXXX"));
        if (!pasta->isValid())
            throw Error("Não foi possível criar a pasta temporária: " +
                        pasta->errorString().toStdString());
    }
    return std::filesystem::path(pasta->path().toStdString());
}

std::filesystem::path GravaArquivoTemporario(const std::string& nome, std::string_view bytes) {
    const std::filesystem::path caminho = PastaTemporariaPrivada() / nome;
    if (caminho.parent_path() != PastaTemporariaPrivada() || nome.empty())
        throw Error("Nome de arquivo inválido: \"" + nome + "\".");
    std::error_code ignorado;
    std::filesystem::remove(caminho, ignorado); // the earlier copy of the same file
    // "x": created new (O_CREAT | O_EXCL), so nothing that exists under the name is followed.
    errno = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> arquivo(
        std::fopen(caminho.c_str(), "wbx"), &std::fclose);
    if (!arquivo)
        throw Error("Não foi possível criar o arquivo \"" + caminho.string() + "\". " +
                    MensagemSistema(errno));
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), arquivo.get()) != bytes.size() ||
        std::fflush(arquivo.get()) != 0)
        throw Error("Não foi possível gravar o arquivo \"" + caminho.string() + "\". " +
                    MensagemSistema(errno));
    return caminho;
}

} // namespace korva
