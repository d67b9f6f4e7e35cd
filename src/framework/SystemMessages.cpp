/*
 * Maps errno values to fixed Portuguese sentences, with related codes sharing one. The error_code
 * overload feeds the integer one when its number is an errno.
 */
#include "SystemMessages.h"

#include <cerrno>

namespace korva {

std::string MensagemSistema(int codigo) {
    switch (codigo) {
    case ENOENT:
        return "O sistema não pode encontrar o caminho especificado.";
    case EACCES:
    case EPERM:
        return "Acesso negado.";
    case EEXIST:
        return "O arquivo já existe.";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "Não há espaço suficiente no disco.";
    case EROFS:
        return "A mídia está protegida contra gravação.";
    case EISDIR:
        return "O caminho especificado é uma pasta.";
    case ENOTDIR:
        return "O nome do diretório é inválido.";
    case ENAMETOOLONG:
        return "O nome do arquivo ou a extensão é muito grande.";
    case EIO:
        return "A solicitação não pôde ser executada devido a um erro de dispositivo de E/S.";
    case EBUSY:
    case ETXTBSY:
        return "O arquivo já está sendo usado por outro processo.";
    case EMFILE:
    case ENFILE:
        return "O sistema não pode abrir o arquivo.";
    case ELOOP:
        return "O nome do arquivo não pode ser resolvido pelo sistema.";
    case EINVAL:
        return "O parâmetro está incorreto.";
    case 0:
        return "Erro desconhecido.";
    // The number stays in the text, so an unmapped code can still be identified.
    default:
        return "Erro do sistema " + std::to_string(codigo) + ".";
    }
}

std::string MensagemSistema(const std::error_code& erro) {
    // Only these two categories carry errno numbers here. Another category counts its values in
    // its own way, so the same number could pick an unrelated sentence; its own message is used
    // instead.
    if (erro.category() == std::generic_category() || erro.category() == std::system_category())
        return MensagemSistema(erro.value());
    return erro.message();
}

} // namespace korva
