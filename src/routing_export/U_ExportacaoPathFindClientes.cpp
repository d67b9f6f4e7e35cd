// The PathFind client file REMESSA_CLIENTE: one fixed-width record per client address.
#include "EscritaRemessa.h"
#include "U_ExportacaoRemessa.h"

namespace korva::routing_export {

void GerarRemessaClientes(ContextoRemessa& contexto, const std::string& pasta, int codigoEmpresa,
                          db::Query& query, std::string& arquivoSaida) {
    std::string caminho;
    bool gravado = false;
    {
        // No message on success: the export's order files or the initial load say it once.
        EscritaRemessa escrita(contexto, "clientes", {&query});
        gravado = escrita.executa(
            [&] { GravaArquivoClientes(escrita, pasta, codigoEmpresa, query, caminho, false); });
    }
    arquivoSaida = gravado ? caminho : std::string();
}

} // namespace korva::routing_export
