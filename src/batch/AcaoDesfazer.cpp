// desfazer RETURN_ID: the undo of a return of the company, with the window's question and
// closing messages.
#include "Acoes.h"
#include "route_import/RetornoRoteirizador.h"

namespace korva::batch {

int acaoDesfazer(ContextoAcao& contexto) {
    SessaoRotas& sessao = contexto.sessao;
    const double id = contexto.opcoes.idRetorno;
    // The window offers only the returns of the chosen company.
    if (!sessao.retornoDaEmpresa(id)) {
        contexto.erros << "korva-rotas: a empresa " << sessao.empresa() << " não tem o retorno "
                       << static_cast<long long>(id) << '\n';
        return kFalha;
    }
    switch (route_import::desfazerRetorno(sessao.database(), id, sessao.layout())) {
    case route_import::ResultadoDesfazer::Cancelado:
    case route_import::ResultadoDesfazer::Desfeito:
        return kSucesso;
    case route_import::ResultadoDesfazer::NaoPermitido:
    case route_import::ResultadoDesfazer::Recusado:
        break;
    }
    return kFalha;
}

} // namespace korva::batch
