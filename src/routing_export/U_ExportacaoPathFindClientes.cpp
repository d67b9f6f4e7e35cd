// The PathFind client file REMESSA_CLIENTE: one fixed-width record per client address.
#include "EscritaRemessa.h"
#include "U_ExportacaoRemessa.h"

namespace korva::routing_export {

void GerarRemessaClientes(ContextoRemessa& contexto, const std::string& pasta, int codigoEmpresa,
                          db::Query& query, std::string& arquivoSaida) {
    std::string caminho;
    {
        EscritaRemessa escrita(contexto, "clientes", {&query});
        // No message on success: the order writer's message closes the export run.
        escrita.executa(
            [&] { GravaArquivoClientes(escrita, pasta, codigoEmpresa, query, caminho, false); });
    }
    arquivoSaida = caminho;
}

} // namespace korva::routing_export
