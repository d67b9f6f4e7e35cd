// The PathFind vehicle file REMESSA_VEICULO of the initial load: one fixed-width record per
// vehicle chosen (key 2 of the IN-list table).
#include "EscritaRemessa.h"
#include "TextRoutines.h"
#include "U_ExportacaoRemessa.h"
#include "dialogs/Dialogs.h"

namespace korva::routing_export {
namespace {

// 71 characters.
std::string RegistroVeiculo(const db::Query& query) {
    std::string linha = CampoFixo(query, "NUMERO_PLACA", 'A', 20);
    linha += CampoFixo(query, "CODIGO", 'N', 15);
    linha += CampoFixo(query, "SITUACAO", 'N', 3);
    linha += CampoFixo(query, "CAPACIDADE_CARGA", 'N', 9);
    // Three numeric fields with no source column, 4 + 3 + 7 = 14 characters wide. They fill
    // columns 48 to 61 and keep CAPACIDADE_M3 at columns 62 to 71; dropping one would shift it.
    linha += FormataCampo("", 'N', 4);
    linha += FormataCampo("", 'N', 3);
    linha += FormataCampo("", 'N', 7);
    linha += CampoFixo(query, "CAPACIDADE_M3", 'N', 10);
    return linha;
}

} // namespace

void GerarRemessaVeiculos(ContextoRemessa& contexto, const std::string& pasta, db::Query& query) {
    EscritaRemessa escrita(contexto, "veículos", {&query});
    // The result of executa is not passed on, so the caller cannot tell from this method whether
    // the file was written.
    escrita.executa([&] {
        // No company code is passed: the rows depend on the vehicles stored for the run, not on a
        // company.
        EscritaRemessa::abre(query, std::nullopt);
        ExportFileWriter& arquivo = escrita.criaArquivo(pasta, "\\REMESSA_VEICULO");
        escrita.iniciaProgresso(query.recordCount(), arquivo.path());
        escrita.gravaLinhas(query, arquivo, RegistroVeiculo);
        escrita.fechaArquivos();
        contexto.progress.hidePanel();
        dialogs().message(MessageKind::Information, "Arquivo gerado com sucesso!");
    });
}

} // namespace korva::routing_export
