// The Roadnet client file: the PathFind client record with a decimal comma in the coordinates.
#include "EscritaRemessa.h"
#include "U_ExportacaoRemessa.h"
#include "dialogs/Dialogs.h"

namespace korva::routing_export {

void GerarRemessaClientesRoadnet(ContextoRemessa& contexto, const std::string& pasta,
                                 int codigoEmpresa, db::Query& query, std::string& arquivoSaida) {
    std::string caminho;
    {
        EscritaRemessa escrita(contexto, "clientes", {&query});
        escrita.executa([&] {
            GravaArquivoClientes(escrita, pasta, codigoEmpresa, query, caminho, true);
            dialogs().message(MessageKind::Information, "Arquivo gerado com sucesso!");
        });
    }
    arquivoSaida = caminho;
}

} // namespace korva::routing_export
