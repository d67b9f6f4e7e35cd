// The generic route planner's text files and the Visilog workbooks, written from the record
// lists of an export run into the export folder under a name stamped with the server's clock.
#include "U_ArquivosRoteirizador.h"

#include "EscritaRemessa.h"
#include "FormatSettings.h"
#include "RotinasBanco.h"
#include "TextRoutines.h"
#include "dialogs/Dialogs.h"
#include "spreadsheet/XlsWriter.h"

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace korva::routing_export {

// Turns the date and time text into something usable in a file name, since Windows allows neither
// '/' nor ':' there. Those two are dropped and a space becomes an underscore, so a time written
// 08:05:09 ends as 080509. Other characters pass unchanged, so the order and width of the parts
// come from dateTimeToStr.
std::string CarimboArquivoRoteirizador(DateTime agora) {
    std::string carimbo;
    for (char c : dateTimeToStr(agora))
        if (c == ' ')
            carimbo += '_';
        else if (c != '/' && c != ':')
            carimbo += c;
    return carimbo;
}

namespace {

namespace fs = std::filesystem;

// The export folder must be configured; otherwise the run ends after the message.
void exigePasta(ContextoRemessa& contexto, const std::string& pasta) {
    // A folder setting made only of blanks counts as not configured.
    if (!Trim(pasta).empty())
        return;
    dialogs().message(
        MessageKind::Error,
        "OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo "
        "Exportação\" nos Parâmetros Venda aba \"Roteirização\". Por favor verifique.");
    // The panel is hidden before the throw because nothing after it in this function runs.
    contexto.progress.hidePanel();
    throw ExecucaoAbortada();
}

// Steps shared by the four kinds: the folder check, the progress and the stamped name.
std::string preparaArquivo(ContextoRemessa& contexto, const std::string& pasta, std::size_t total,
                           std::string_view prefixo, std::string_view extensao) {
    // The check comes first, so a missing folder ends the run before the progress is changed or
    // the server's clock is read.
    exigePasta(contexto, pasta);
    contexto.progress.setLabel("...");
    contexto.progress.setMaximum(static_cast<int>(total));
    contexto.progress.processEvents();
    // The clock is read once and the finished name is returned, so the label, the path and the
    // name given to the caller agree. Prefix PED and extension .txt give PED, the stamp, then
    // .txt.
    const std::string nome = std::string(prefixo) +
                             CarimboArquivoRoteirizador(DataHoraServidor(contexto.database)) +
                             std::string(extensao);
    contexto.progress.setLabel("Gerando Arquivo " + nome + "...");
    return nome;
}

// Kinds 0 and 1: one line per record, replacing a file of the same name. The folder is not
// created. A file that cannot be written ends the run after telling the user.
template <class Record>
bool gravaTexto(ContextoRemessa& contexto, const std::string& pasta,
                const ListaRegistros<Record>& lista, std::string_view prefixo,
                std::string_view assunto, const std::function<std::string(const Record&)>& linha,
                std::string& nomeArquivo) {
    // Called outside the try, so an exception from the folder check or the clock is not reported
    // as a failure to write the file.
    const std::string nome = preparaArquivo(contexto, pasta, lista.size(), prefixo, ".txt");
    const fs::path caminho = fs::path(pasta) / nome;
    try {
        std::error_code ignorado;
        // With the error code a failed lookup counts as no regular file instead of throwing. The
        // removal has no error code, so when the old file cannot be deleted it throws and ends in
        // the handler below.
        if (fs::is_regular_file(caminho, ignorado))
            fs::remove(caminho);
        ExportFileWriter arquivo(caminho);
        for (std::size_t i = 0; i < lista.size(); ++i) {
            contexto.progress.setPosition(static_cast<int>(i));
            arquivo.writeLine(linha(lista[i]));
            contexto.progress.processEvents();
        }
        // Closed inside the try, so an exception raised while finishing the file is handled like a
        // failed line.
        arquivo.close();
    } catch (const std::exception& error) {
        dialogs().message(MessageKind::Error, MensagemFalhaRemessa(assunto, error.what()));
        contexto.progress.hidePanel();
        throw ExecucaoAbortada();
    }
    // Set only after the file is closed; when the run is aborted the caller's name keeps its
    // former value.
    nomeArquivo = nome;
    // Failures leave by exception, so a normal return is true.
    return true;
}

// One column of a workbook: its title, its width and how a record fills its cell.
template <class Record> struct Coluna {
    // Only the pointer is kept, so the title text must outlive the column; the tables below pass
    // string literals.
    const char* titulo;
    double largura;
    // Receives its position from gravaPlanilha, so a column does not know its own place and can be
    // moved in the table without other changes.
    std::function<void(XlsWriter&, int linha, int coluna, const Record&)> celula;
};

// Makes a text column from a pointer to a string member. The member is chosen here and the record
// only when the cell is written; the pointer is captured by value because the function outlives
// this call.
template <class Record>
Coluna<Record> texto(const char* titulo, double largura, std::string Record::*campo) {
    return {titulo, largura, [campo](XlsWriter& planilha, int linha, int coluna, const Record& r) {
                planilha.writeText(linha, coluna, r.*campo);
            }};
}

// The counterpart of texto for double members: the value goes out through writeNumber, as a number
// and not as formatted text.
template <class Record>
Coluna<Record> numero(const char* titulo, double largura, double Record::*campo) {
    return {titulo, largura, [campo](XlsWriter& planilha, int linha, int coluna, const Record& r) {
                planilha.writeNumber(linha, coluna, r.*campo);
            }};
}

// Kinds 2 and 3: the title row with the column widths, then one row per record. The user is asked
// before an existing workbook is replaced; a failed save is reported and the name is returned
// all the same. False when the workbook was not written.
template <class Record>
bool gravaPlanilha(ContextoRemessa& contexto, const std::string& pasta,
                   const ListaRegistros<Record>& lista, std::string_view prefixo,
                   const char* nomePlanilha, const std::vector<Coluna<Record>>& colunas,
                   std::string& nomeArquivo) {
    const std::string nome = preparaArquivo(contexto, pasta, lista.size(), prefixo, ".xls");
    const fs::path caminho = fs::path(pasta) / nome;
    std::error_code ignorado;
    // The question is asked only when the file is found; a failed lookup counts as not found and
    // goes on to the write. A refusal returns before nomeArquivo is set, so the caller can tell it
    // from a failed save only if it looks at the name as well as the result.
    if (fs::exists(caminho, ignorado) &&
        !dialogs().question("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo "
                            "existente?"))
        return false;
    try {
        XlsWriter planilha(caminho);
        planilha.addSheet(nomePlanilha);
        contexto.progress.setPosition(0);
        // Titles take row 0 and share the column index with the cells below, so the order of the
        // vector is the order of the sheet. An empty list still gives a workbook with its title
        // row.
        for (std::size_t c = 0; c < colunas.size(); ++c) {
            planilha.setColumnWidth(static_cast<int>(c), colunas[c].largura);
            planilha.writeText(0, static_cast<int>(c), colunas[c].titulo);
        }
        for (std::size_t i = 0; i < lista.size(); ++i) {
            // Row 0 holds the titles, so record 0 goes to row 1 and record 4 to row 5.
            for (std::size_t c = 0; c < colunas.size(); ++c)
                colunas[c].celula(planilha, static_cast<int>(i) + 1, static_cast<int>(c), lista[i]);
            contexto.progress.processEvents();
        }
        planilha.close();
    } catch (const std::exception&) {
        // Unlike gravaTexto, a failure here shows a warning and returns false instead of throwing,
        // so it does not end the run by itself.
        dialogs().message(MessageKind::Warning,
                          "Erro ao Salvar o arquivo no caminho " + caminho.string());
        nomeArquivo = nome;
        return false;
    }
    nomeArquivo = nome;
    return true;
}

// The columns of the order workbook, from left to right in the order of the entries. The table is
// built on the first call and kept until the program ends, so the returned reference stays valid;
// its functions hold no record data and can serve every export.
const std::vector<Coluna<TPedidoRastreador>>& colunasPedidos() {
    using R = TPedidoRastreador;
    static const std::vector<Coluna<R>> colunas = {
        texto("Documento", 12, &R::Documento),
        texto("CNPJ Cliente", 15, &R::CNPJCliente),
        texto("Nome", 7, &R::Nome),
        texto("Dt. Registro", 15, &R::DTRegistro),
        // A date only when the order has one, shown day/month/year.
        {"Dt Prevista de Operacao", 26,
         [](XlsWriter& planilha, int linha, int coluna, const R& r) {
             // A day count of 0 stands for no date. The cell is then left unwritten, and the later
             // columns keep their places because the index comes from the caller.
             if (r.DTPrevistaOperacao.days() != 0)
                 planilha.writeDate(linha, coluna, r.DTPrevistaOperacao,
                                    planilha.addStyle(CellStyle{"dd/mm/yyyy", false}));
         }},
        numero("Peso", 7, &R::Peso),
        numero("Volume", 9, &R::Volume),
        numero("Valor", 8, &R::Valor),
        numero("Tempo Servico", 16, &R::TempoServico),
        numero("Inicio Janela", 16, &R::InicioJanela),
        numero("Fim Janela", 13, &R::FimJanela),
        texto("Endereco", 11, &R::Endereco),
        texto("Numero", 9, &R::Numero),
        texto("Bairro", 9, &R::Bairro),
        texto("Cidade", 9, &R::Cidade),
        texto("Estado (UF)", 14, &R::EstadoUF),
        texto("CEP", 6, &R::CEP),
        texto("Complemento", 14, &R::Complemento),
        texto("Referencia", 13, &R::Referencia),
        numero("Longitude", 12, &R::Longitude),
        numero("Latitude", 11, &R::Latitude),
        texto("Obs.", 7, &R::Obs),
        texto("Tipo Trans (D,I)", 19, &R::TipoTrans),
        texto("Tipo Operacao", 16, &R::TipoOperacao),
    };
    return colunas;
}

// The columns of the client workbook, built once and kept like those of colunasPedidos. The two
// layouts are not interchangeable: here Latitude comes before Longitude, in the order workbook
// after it, and some titles differ slightly. A title, its width and its member belong to one entry
// and must be moved together.
const std::vector<Coluna<TClienteRastreador>>& colunasClientes() {
    using R = TClienteRastreador;
    static const std::vector<Coluna<R>> colunas = {
        texto("ID_Entrada", 13, &R::IDEntrada),
        texto("CNPJ", 7, &R::CNPJ),
        texto("Nome", 7, &R::Nome),
        texto("Endereco", 11, &R::Endereco),
        texto("Numero", 9, &R::Numero),
        texto("Referencia", 13, &R::Referencia),
        texto("Bairro", 9, &R::Bairro),
        texto("Cidade", 9, &R::Cidade),
        texto("Estado (UF)", 14, &R::EstadoUF),
        texto("CEP", 6, &R::CEP),
        texto("Interface", 12, &R::Interface),
        texto("Complemento", 14, &R::Complemento),
        numero("Latitude", 11, &R::Latitude),
        numero("Longitude", 12, &R::Longitude),
        texto("Tipo Transp (D,I)", 20, &R::TipoTransp),
        texto("Dt. Registro", 15, &R::DTRegistro),
        numero("Inicio Janela", 16, &R::InicioJanela),
        numero("Fim Janela", 13, &R::FimJanela),
        numero("Tempo Servico", 16, &R::TempoServico),
        texto("Cod. Setor", 13, &R::CodSetor),
        texto("Descr. Setor", 15, &R::DescSetor),
        texto("Cod. SubSetor", 16, &R::CodSubSetor),
        texto("Descr. SubSetor", 18, &R::DescSubSetor),
        texto("Cod Regiao", 13, &R::CodRegiao),
        texto("Descr. Regiao", 16, &R::DescRegiao),
        texto("Obs.", 7, &R::Obs),
        texto("Endere. Transp", 17, &R::EnderecoTransp),
        texto("Num. Transp", 14, &R::NumTransp),
        texto("CEP Transp", 13, &R::CepTransp),
        texto("Bairro Transp", 16, &R::BairroTransp),
        texto("Cidade Transp", 16, &R::CidadeTransp),
        texto("Estado (UF) Transp", 21, &R::EstadoUFTransp),
        texto("Complemento Transp", 21, &R::ComplemTransp),
        texto("Nome Transp", 14, &R::NomeTransp),
        numero("Latitude Transp", 18, &R::LatitudeTransp),
        numero("Longitude Transp", 19, &R::LongitudeTransp),
    };
    return colunas;
}

} // namespace

// The type of the record list picks the overload, and with it the file format, the prefix and the
// layout.
bool GravarArquivoRoteirizador(ContextoRemessa& contexto, const std::string& pasta,
                               const ListaRegistros<TPedidoRoteirizador>& lista,
                               std::string& nomeArquivo) {
    // The record type is written out because it cannot be deduced from a lambda passed where a
    // std::function is expected.
    return gravaTexto<TPedidoRoteirizador>(
        contexto, pasta, lista, "PED", "pedidos",
        [](const TPedidoRoteirizador& r) {
            // The fields are joined without separators or padding, so where each one starts
            // depends on the widths of the strings already in the record. With a client of 6
            // characters the order number starts at the 7th. Changing the order here changes the
            // file layout.
            return r.IdCliente + r.NumeroPedido + r.PedidoInativo + r.Peso + r.Volume;
        },
        nomeArquivo);
}

bool GravarArquivoRoteirizador(ContextoRemessa& contexto, const std::string& pasta,
                               const ListaRegistros<TClienteRoteirizador>& lista,
                               std::string& nomeArquivo) {
    return gravaTexto<TClienteRoteirizador>(
        contexto, pasta, lista, "CLI", "clientes",
        [](const TClienteRoteirizador& r) {
            // Joined the same way as the order line: a field that is shorter or longer than
            // planned shifts all those after it.
            return r.Id + r.Nome + r.Endereco + r.Cidade + r.Estado + r.Cep + r.Telefone + r.Fax;
        },
        nomeArquivo);
}

bool GravarArquivoRoteirizador(ContextoRemessa& contexto, const std::string& pasta,
                               const ListaRegistros<TPedidoRastreador>& lista,
                               std::string& nomeArquivo) {
    // The record type is deduced here, since the list and the column table both name it. A false
    // result can mean a refused overwrite or a failed save.
    return gravaPlanilha(contexto, pasta, lista, "PED", "Pedidos_xls", colunasPedidos(),
                         nomeArquivo);
}

bool GravarArquivoRoteirizador(ContextoRemessa& contexto, const std::string& pasta,
                               const ListaRegistros<TClienteRastreador>& lista,
                               std::string& nomeArquivo) {
    // Uses the same CLI prefix as the text file of clients; the extension, .xls against .txt,
    // keeps the two names apart even with equal stamps.
    return gravaPlanilha(contexto, pasta, lista, "CLI", "Clientes_xls", colunasClientes(),
                         nomeArquivo);
}

} // namespace korva::routing_export
