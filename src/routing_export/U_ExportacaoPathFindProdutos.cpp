// The PathFind product file REMESSA_PRODUTO: one fixed-width record per product row of the query
// (the products of the exported orders, or the product groups chosen for the initial load).
#include "EscritaRemessa.h"
#include "TextRoutines.h"
#include "U_ExportacaoRemessa.h"
#include "dialogs/Dialogs.h"

namespace korva::routing_export {
namespace {

// 153 characters.
std::string RegistroProduto(const db::Query& query) {
    std::string linha = CampoFixo(query, "CODIGO_PRODUTO", 'A', 15);
    linha += CampoFixo(query, "SEQUENCIAL_LINHA", 'A', 10);
    linha += CampoFixo(query, "DESCRICAO", 'A', 60);
    linha += Espacos(2);
    linha += CampoFixo(query, "QUANTIDADE_CAIXA", 'N', 5);
    linha += CampoFixo(query, "PESO_BRUTO", 'N', 15);
    linha += CampoFixo(query, "PESO_LIQUIDO", 'N', 15);
    linha += FormataCampo("", 'N', 15);
    linha += FormataCampo("", 'N', 15);
    linha += CampoFixo(query, "SITUACAO", 'A', 1);
    return linha;
}

} // namespace

void GerarRemessaProdutos(ContextoRemessa& contexto, const std::string& pasta, int codigoEmpresa,
                          bool cargaInicial, db::Query& query) {
    EscritaRemessa escrita(contexto, "produtos", {&query});
    escrita.executa([&] {
        // The initial load's query has no parameter.
        EscritaRemessa::abre(query,
                             cargaInicial ? std::nullopt : std::optional<int>(codigoEmpresa));
        ExportFileWriter& arquivo = escrita.criaArquivo(pasta, "\\REMESSA_PRODUTO");
        escrita.iniciaProgresso(query.recordCount(), arquivo.path());
        escrita.gravaLinhas(query, arquivo, RegistroProduto);
        escrita.fechaArquivos();
        contexto.progress.hidePanel();
        if (cargaInicial)
            dialogs().message(MessageKind::Information, "Arquivo gerado com sucesso!");
    });
}

} // namespace korva::routing_export
