#pragma once
// What the export file writers share: one writer run (open the query, create the folder and a new
// day-counted file, report progress, tell the user about a failure and clean up on every path),
// the conversions of the planners' number fields, and the client record common to the PathFind
// and Roadnet client files.
#include "ContextoRemessa.h"
#include "Windows1252.h"
#include "db/Query.h"

#include <exception>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korva::routing_export {

// The failure message of a writer: "Não foi possível gerar o arquivo de remessa para <assunto>! "
// followed by a carriage return and "Ocorreu o seguinte erro: <message>".
std::string MensagemFalhaRemessa(std::string_view assunto, std::string_view erro);

// One run of a writer. The queries given are closed when the run ends, however it ends; the
// files created stay open until then (a failed run leaves what was written on disk).
class EscritaRemessa {
public:
    EscritaRemessa(ContextoRemessa& contexto, std::string assunto,
                   std::initializer_list<db::Query*> consultas);
    ~EscritaRemessa();
    EscritaRemessa(const EscritaRemessa&) = delete;
    EscritaRemessa& operator=(const EscritaRemessa&) = delete;

    // Runs the writer's body; an error is shown to the user with the writer's message and the
    // run returns normally. True when the body ran to its end.
    template <class Body> bool executa(Body&& body) {
        try {
            body();
            return true;
        } catch (const std::exception& error) {
            falha(error);
            return false;
        }
    }

    // Closes the query, sets :CODIGO_EMPRESA when a company is given and opens it.
    static void abre(db::Query& query, std::optional<int> codigoEmpresa);

    // Creates the folder with its missing parents, names a new file after the stem and the
    // server's date (with the day counter) and creates it empty.
    ExportFileWriter& criaArquivo(const std::string& pasta, std::string_view stem);

    // Label "...", the maximum, a repaint, then "Gerando arquivo <path>...".
    void iniciaProgresso(int maximo, const std::filesystem::path& caminho);
    // Sets the bar's position.
    void avanca(int posicao);
    // Writes one line per row of the query, from the first; the bar shows the rows written before
    // each line, and the window repaints after it.
    template <class Registro>
    void gravaLinhas(db::Query& query, ExportFileWriter& arquivo, Registro&& registro) {
        int gravados = 0;
        for (query.first(); !query.eof(); query.next()) {
            avanca(gravados++);
            arquivo.writeLine(registro(query));
            contexto_.progress.processEvents();
        }
    }
    // Closes the files (reporting a failed flush).
    void fechaArquivos();

    ContextoRemessa& contexto() { return contexto_; }

private:
    void falha(const std::exception& error);

    ContextoRemessa& contexto_;
    std::string assunto_;
    std::vector<db::Query*> consultas_;
    std::vector<std::unique_ptr<ExportFileWriter>> arquivos_;
};

// A fixed-width field from the current row of the query (FormataCampo of its text).
std::string CampoFixo(const db::Query& query, const char* campo, char tipo, int largura);

// A field of a Roadnet ';'-separated line from the current row of the query: its text with a ';'
// (and any control character) as a blank, since the format has no quoting.
std::string CampoDelimitado(const db::Query& query, const char* campo);

// The query's text of a decimal number ("1234.50", ".750") with every '.' replaced by ','.
std::string ComVirgula(std::string_view texto);
// A number with the regional pattern ",0.000" (thousands separator, three decimals).
std::string FormataMilhar(double valor);

// The stamp of the generic planner's and Visilog's file names: the date and time as text in the
// library's formats without '/' and ':', the space as '_' (13122026_234510; the date alone at
// midnight).
std::string CarimboArquivoRoteirizador(DateTime agora);

// The 237-character client record of the PathFind and Roadnet client files, from the current
// row of a client query. coordenadasComVirgula: the Roadnet variant (decimal comma in the
// coordinates).
std::string RegistroCliente(const db::Query& query, bool coordenadasComVirgula);

// Writes a client file (both layouts) from the query; shared by the two client writers.
void GravaArquivoClientes(EscritaRemessa& escrita, const std::string& pasta, int codigoEmpresa,
                          db::Query& query, std::string& caminho, bool roadnet);

} // namespace korva::routing_export
