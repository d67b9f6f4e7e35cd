/*
 * Carries one export file from query to disk: opens the query, creates the dated file, reports
 * progress and builds each line from fixed-width or separated fields. A run goes abre,
 * criaArquivo, iniciaProgresso, gravaLinhas, fechaArquivos, and GravaArquivoClientes shows that
 * order in full. The explicit close comes last so that a failed flush still throws while the body
 * runs under executa, which turns it into a message. The destructor cleans up whatever the body
 * did not reach.
 */
#include "EscritaRemessa.h"

#include "FormatSettings.h"
#include "RotinasBanco.h"
#include "TextRoutines.h"
#include "dialogs/Dialogs.h"

namespace korva::routing_export {

std::string MensagemFalhaRemessa(std::string_view assunto, std::string_view erro) {
    return "Não foi possível gerar o arquivo de remessa para " + std::string(assunto) + "! \r" +
           "Ocorreu o seguinte erro: " + std::string(erro);
}

EscritaRemessa::EscritaRemessa(ContextoRemessa& contexto, std::string assunto,
                               std::initializer_list<db::Query*> consultas)
    : contexto_(contexto), assunto_(std::move(assunto)), consultas_(consultas) {}

// The queries are borrowed: they are closed here but not freed, so they must outlive this object.
EscritaRemessa::~EscritaRemessa() {
    arquivos_.clear(); // closes quietly what a failure left open
    for (db::Query* query : consultas_)
        query->close();
}

// Closing first makes the new parameter value take effect on the reopening. An empty codigoEmpresa
// leaves the parameter untouched, while 0 counts as a value and is bound.
void EscritaRemessa::abre(db::Query& query, std::optional<int> codigoEmpresa) {
    query.close();
    if (codigoEmpresa)
        query.setInteger("CODIGO_EMPRESA", *codigoEmpresa);
    query.open();
}

ExportFileWriter& EscritaRemessa::criaArquivo(const std::string& pasta, std::string_view stem) {
    const std::filesystem::path caminho =
        CaminhoArquivoExportacao(pasta, stem, DataHoraServidor(contexto_.database));
    // Each writer sits behind its own pointer, so the reference returned here stays valid when a
    // later file makes the vector grow.
    arquivos_.push_back(std::make_unique<ExportFileWriter>(caminho));
    return *arquivos_.back();
}

void EscritaRemessa::iniciaProgresso(int maximo, const std::filesystem::path& caminho) {
    ProgressSink& progress = contexto_.progress;
    progress.setLabel("...");
    progress.setMaximum(maximo);
    progress.processEvents();
    progress.setLabel("Gerando arquivo " + caminho.string() + "...");
}

// gravaLinhas passes the count before each write: for three rows the bar receives 0, 1 and 2.
void EscritaRemessa::avanca(int posicao) {
    contexto_.progress.setPosition(posicao);
}

void EscritaRemessa::fechaArquivos() {
    for (const auto& arquivo : arquivos_)
        arquivo->close();
}

void EscritaRemessa::falha(const std::exception& error) {
    dialogs().message(MessageKind::Error, MensagemFalhaRemessa(assunto_, error.what()));
}

std::string CampoFixo(const db::Query& query, const char* campo, char tipo, int largura) {
    const db::Field field = query.fieldByName(campo);
    // valor is a reference obtained through field, so field stays a named local until the text has
    // been formatted.
    const Variant& valor = field.value();
    if (valor.type() == Variant::Type::String) // text as it stands, without a copy
        return FormataCampo(valor.get<std::string>(), tipo, largura);
    return FormataCampo(field.asString(), tipo, largura);
}

std::string CampoDelimitado(const db::Query& query, const char* campo) {
    return TextoRegistro(query.fieldByName(campo).asString(), ";");
}

std::string ComVirgula(std::string_view texto) {
    return TrocaCaractere(texto, ".", ",");
}

std::string FormataMilhar(double valor) {
    return formatFloat(",0.000", valor);
}

namespace {

std::string texto(const db::Query& query, const char* campo) {
    return query.fieldByName(campo).asString();
}

// A text field of the client record: accents folded and the characters the planners refuse
// removed.
std::string normalizado(const db::Query& query, const char* campo, int largura) {
    return FormataCampo(NormalizaTexto(texto(query, campo), true), 'A', largura);
}

} // namespace

// Order and widths are the layout, since nothing in the line names a field: the code fills columns
// 3 to 17, the name 18 to 47, the latitude 194 to 203, the longitude 205 to 214 and the CNPJ 224
// to 237. Changing one width shifts every field after it.
std::string RegistroCliente(const db::Query& query, bool coordenadasComVirgula) {
    auto coordenada = [&](const char* campo) {
        const std::string valor = texto(query, campo);
        // The comma replaces the dot one for one and before the field is sized, so both variants
        // keep the same columns.
        return FormataCampo(coordenadasComVirgula ? ComVirgula(valor) : valor, 'A', 10);
    };
    std::string linha = "10";
    linha += normalizado(query, "CODIGO_CLIENTE", 15);
    linha += normalizado(query, "RAZAO_SOCIAL", 30);
    linha += normalizado(query, "ENDERECO", 50);
    linha += normalizado(query, "MUNICIPIO", 30);
    linha += normalizado(query, "BAIRRO", 30);
    linha += normalizado(query, "ESTADO", 20);
    linha += FormataCampo(texto(query, "CEP"), 'A', 10);
    linha += FormataCampo(texto(query, "CANAL"), 'A', 5);
    linha += FormataCampo(texto(query, "SITUACAO"), 'A', 1);
    linha += coordenada("LATITUDE");
    linha += ' ';
    linha += coordenada("LONGITUDE");
    linha += ' ';
    linha += FormataCampo(texto(query, "HORA_INICIAL"), 'A', 4);
    linha += FormataCampo(texto(query, "HORA_FINAL"), 'A', 4);
    linha += FormataCampo(texto(query, "CNPJ"), 'A', 14);
    return linha;
}

void GravaArquivoClientes(EscritaRemessa& escrita, const std::string& pasta, int codigoEmpresa,
                          db::Query& query, std::string& caminho, bool roadnet) {
    EscritaRemessa::abre(query, codigoEmpresa);
    ExportFileWriter& arquivo = escrita.criaArquivo(pasta, "\\REMESSA_CLIENTE");
    // The path is handed back before any row is written, so after a failure it can name a partial
    // file; a filled caminho does not prove success.
    caminho = arquivo.path().string();
    escrita.iniciaProgresso(query.recordCount(), arquivo.path());
    escrita.gravaLinhas(query, arquivo,
                        [roadnet](const db::Query& row) { return RegistroCliente(row, roadnet); });
    escrita.fechaArquivos();
}

} // namespace korva::routing_export
