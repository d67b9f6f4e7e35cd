/*
 * Reads a route file whole into memory, as bytes, and derives the name and hash that identify it,
 * plus the text refusing a second import. The functions share no state, and a path that cannot be
 * opened ends in Error.
 */
#include "ArquivoRetorno.h"
#include "SystemMessages.h"

#include "Errors.h"
#include "FormatSettings.h"
#include "Sha256.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace korva::route_import {

std::string leArquivoRetorno(const std::string& caminho) {
    std::error_code erro;
    // Asked first because on some platforms a folder opens as a stream and fails only when read.
    // With the error_code overload nothing is thrown here: a path that cannot be examined goes on
    // to the open below.
    if (std::filesystem::is_directory(caminho, erro))
        throw Error("Não foi possível abrir o arquivo \"" + caminho + "\": é uma pasta.");
    std::ifstream arquivo(caminho, std::ios::binary);
    if (!arquivo)
        throw Error("Não foi possível abrir o arquivo \"" + caminho +
                    "\": " + MensagemSistema(errno));
    std::string conteudo((std::istreambuf_iterator<char>(arquivo)),
                         std::istreambuf_iterator<char>());
    if (arquivo.bad())
        throw Error("Não foi possível ler o arquivo \"" + caminho + "\".");
    return conteudo;
}

std::string nomeArquivoRetorno(const std::string& caminho) {
    return std::filesystem::path(caminho).filename().string();
}

std::string hashArquivoRetorno(const std::string& conteudo) {
    return sha256Hex(conteudo);
}

std::string mensagemArquivoJaImportado(double idRetorno, DateTime dataImportacao) {
    return "Atenção! Este arquivo já foi importado no retorno " + floatToStr(idRetorno) + " em " +
           formatDateTime("dd/mm/yyyy hh:nn", dataImportacao) +
           ". Desfaça esse retorno para importá-lo novamente.";
}

} // namespace korva::route_import
