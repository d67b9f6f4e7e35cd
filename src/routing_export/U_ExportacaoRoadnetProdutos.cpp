// The Roadnet product file of the initial load: product code and description, ';'-separated.
#include "EscritaRemessa.h"
#include "U_ExportacaoRemessa.h"
#include "dialogs/Dialogs.h"

namespace korva::routing_export {

void GerarRemessaProdutosRoadnet(ContextoRemessa& contexto, const std::string& pasta,
                                 int codigoEmpresa, bool cargaInicial, db::Query& query) {
    EscritaRemessa escrita(contexto, "produtos", {&query});
    escrita.executa([&] {
        EscritaRemessa::abre(query,
                             cargaInicial ? std::nullopt : std::optional<int>(codigoEmpresa));
        // The same stem as the PathFind product file: the two share the name pattern.
        ExportFileWriter& arquivo = escrita.criaArquivo(pasta, "\\REMESSA_PRODUTO");
        escrita.iniciaProgresso(query.recordCount(), arquivo.path());
        escrita.gravaLinhas(query, arquivo, [](const db::Query& row) {
            return CampoDelimitado(row, "CODIGO_PRODUTO") + ";" +
                   CampoDelimitado(row, "DESCRICAO") + ";";
        });
        escrita.fechaArquivos();
        contexto.progress.hidePanel();
        dialogs().message(MessageKind::Information, "Arquivo gerado com sucesso!");
    });
}

} // namespace korva::routing_export
