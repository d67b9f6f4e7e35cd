/*
 * Walks the pending orders row by row, asks the registry about ticked legal entities and passes
 * the outcome to the database, to the caller's callback and, for a refused client, back to the
 * tick in the list. consultarDadosSefaz drives the work: TF_SEFAZ gives the verdict, its
 * XMLCadastro supplies the text that gravaOcorrencia stores, and gravaBloqueio and
 * gravaSituacaoPedido record what follows from the verdict. The three statements are query objects
 * built once and refilled for each order. PrecisaConsulta applies the same row test beforehand
 * without moving the cursor.
 */
#include "registry_lookups/ConsultaClienteSefaz.h"

#include "DateTime.h"
#include "TextoCortado.h"
#include "dialogs/Dialogs.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>

namespace korva::registry {

namespace {

const std::string kSqlOcorrencia =
    "INSERT INTO KORVA_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, "
    "DATA, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, DATA_CRIACAO, USUARIO, NOME_ARQUIVO, "
    "ARQUIVO) VALUES (KORVA_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, 'Z', 0, "
    "'Consulta Automática Sefaz', SYSDATE, USER, :NOME_ARQUIVO, :ARQUIVO)";

const std::string kSqlBloqueio =
    "INSERT INTO KORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, "
    "CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO) VALUES "
    "(KORVA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, SYSDATE, 'NEGATIVADO - INATIVO NA SEFAZ', "
    "'B', :CODIGO_CLIENTE, USER, 7)";

const std::string kSqlSituacaoPedido =
    "UPDATE KORVA_VEN.PEDIDO SET SITUACAO_SINTEGRA = :SITUACAO WHERE SEQUENCIAL_PEDIDO = :PEDIDO";

constexpr const char* kSim = "SIM";
constexpr const char* kNao = "NÃO";
constexpr const char* kVerde = "Green";
constexpr const char* kVermelho = "Red";

// Order numbers are held as doubles; "%.0f" prints them without decimals or an exponent, so
// 12345678 gives "12345678" where a default stream would give "1.23457e+07".
std::string textoNumero(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
}

// The one line of a run whose manager could not be reached.
std::string avisoSemResposta(double pedido, const std::string& erro) {
    return "Atenção! O gerenciador de documentos fiscais não respondeu na consulta do pedido " +
           textoNumero(pedido) + " (" + erro +
           "). Os pedidos seguintes não foram consultados na SEFAZ (salvo clientes consultados há "
           "menos de um dia) e ficaram como ISENTO.";
}

// Puts the query back on the row it was on.
class RestauraPosicao {
public:
    // The row is remembered at construction, so the object must exist before the first moveTo; its
    // destructor then restores the row on every way out of the scope, exceptions included.
    explicit RestauraPosicao(db::Query& query) : query_(query), row_(query.recNo()) {}
    ~RestauraPosicao() {
        // A query that was on no valid row, or that has fewer rows by now, is left where it is.
        if (row_ >= 0 && row_ < query_.recordCount())
            query_.moveTo(row_);
    }
    RestauraPosicao(const RestauraPosicao&) = delete;
    RestauraPosicao& operator=(const RestauraPosicao&) = delete;

private:
    db::Query& query_;
    int row_;
};

} // namespace

// Accepts CR LF, a lone CR or a lone LF as a line end and writes CR LF for each. "a\nb" becomes
// "a\r\nb\r\n"; text that already ends in a break gets no second one, and empty text stays empty.
std::string TextoMemo(const std::string& text) {
    std::string memo;
    memo.reserve(text.size() + 2);
    std::size_t i = 0;
    while (i < text.size()) {
        const auto end = text.find_first_of("\r\n", i);
        if (end == std::string::npos) {
            memo.append(text, i, std::string::npos);
            memo += "\r\n";
            break;
        }
        memo.append(text, i, end - i);
        memo += "\r\n";
        // A CR directly followed by LF counts as one break, so both characters are skipped;
        // otherwise the pair would produce an extra blank line.
        i = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return memo;
}

// The database and the registry object are held by reference and must outlive this object.
ConsultaClienteSefaz::ConsultaClienteSefaz(db::Database& database, TF_SEFAZ& sefaz)
    : database_(database), sefaz_(sefaz), qryOcorrencia_(database, kSqlOcorrencia),
      qryBloqueio_(database, kSqlBloqueio), qrySituacaoPedido_(database, kSqlSituacaoPedido) {}

bool ConsultaClienteSefaz::PrecisaConsulta(const db::Query& pedidos) {
    if (!pedidos.active())
        return false;
    // A list without either column cannot ask for the check, so the answer is false, not an error.
    // Null or non-numeric values count as 0 below.
    const auto consulta = pedidos.findField("CONSULTA_SEFAZ");
    const auto selecionado = pedidos.findField("SELECIONADO");
    if (!consulta || !selecionado)
        return false;
    for (int row = 0; row < pedidos.recordCount(); ++row) {
        if (pedidos.value(row, *consulta).number().value_or(0) > 0 &&
            pedidos.value(row, *selecionado).number().value_or(0) == 1)
            return true;
    }
    return false;
}

void ConsultaClienteSefaz::consultarDadosSefaz(db::Query& pedidos, ProgressSink& progress,
                                               const AoResultado& aoResultado) {
    if (!pedidos.active() || pedidos.recordCount() == 0)
        return;
    // Declared before the loop moves the cursor, so that the list is back on the user's row when
    // the method returns.
    RestauraPosicao posicao(pedidos);
    // Keeps one registry run open until the method ends; a run per order would lose the memory
    // that the manager has stopped answering, and each order would wait for it again.
    const TF_SEFAZ::Rodada rodada(sefaz_);
    std::optional<double> pedidoSemResposta; // where the manager first did not answer
    // The tick is read and cleared by row and column number, so its column index is looked up once
    // before the loop.
    const int selecionado = pedidos.fieldByName("SELECIONADO").index();
    progress.setMaximum(pedidos.recordCount());
    progress.setPosition(0);
    for (int row = 0; row < pedidos.recordCount(); ++row) {
        pedidos.moveTo(row);
        // Progress advances before the row test, so skipped rows count too and the bar reaches its
        // maximum even when the last rows are not ticked.
        progress.setPosition(row + 1);
        progress.processEvents();
        if (pedidos.fieldByName("CONSULTA_SEFAZ").asFloat() <= 0 ||
            pedidos.value(row, selecionado).number().value_or(0) != 1)
            continue;

        const double pedido = pedidos.fieldByName("SEQUENCIAL_PEDIDO").asFloat();
        const double codigoCliente = pedidos.fieldByName("CODIGO_CLIENTE").asFloat();
        progress.setLabel("Consultando o Pedido... " + textoNumero(pedido));
        progress.processEvents();

        ResultadoConsulta resultado;
        resultado.PEDIDO = pedido;
        char cliente[32];
        // The code is rounded to a whole number and right-aligned in eight places: 1234 gives four
        // blanks and "1234", then "-" and the representative. A longer code widens the field and
        // is not cut.
        std::snprintf(cliente, sizeof cliente, "%8lld", std::llround(codigoCliente));
        resultado.CLIENTE = cliente;
        resultado.CLIENTE += "-" + pedidos.fieldByName("REPRESENTANTE").asString();

        try {
            if (pedidos.fieldByName("TIPO_PESSOA").asString() != "J") {
                gravaSituacaoPedido(pedido, "H");
                resultado.SITUACAO = kSituacaoHabilitado;
                resultado.BLOQUEADO = kNao;
                resultado.COR = kVerde;
            } else {
                const std::string cgc = pedidos.fieldByName("CGC").asString();
                const int situacao = sefaz_.ConsultaCNPJ(cgc, pedidos.fieldByName("UF").asString());
                // Only the first unanswered order is kept, because semResposta() can stay filled
                // for the later orders of the run and would otherwise move the number in the
                // warning to the last one.
                if (!pedidoSemResposta && !sefaz_.semResposta().empty())
                    pedidoSemResposta = pedido;
                progress.processEvents();
                // The occurrence is written before the verdict is acted on, so an enabled, a
                // refused and an unanswered client all get one. If this insert throws, the order's
                // status and tick stay as they were and the row is reported as an error.
                gravaOcorrencia(codigoCliente, cgc, sefaz_.XMLCadastro.XML);
                if (situacao == kCadastroNaoHabilitado) {
                    gravaBloqueio(codigoCliente);
                    gravaSituacaoPedido(pedido, "B");
                    // Comes after both writes: if either throws, control goes to the handler and
                    // this line is not reached.
                    pedidos.setLocalValue(row, selecionado, Variant(0));
                    resultado.SITUACAO = kSituacaoBloqueado;
                    resultado.BLOQUEADO = kSim;
                    resultado.COR = kVermelho;
                } else {
                    gravaSituacaoPedido(pedido, "H");
                    resultado.SITUACAO =
                        situacao == kCadastroHabilitado ? kSituacaoHabilitado : kSituacaoIsento;
                    resultado.BLOQUEADO = kNao;
                    resultado.COR = kVerde;
                }
            }
        } catch (const std::exception&) {
            resultado.SITUACAO = kSituacaoErro;
            resultado.BLOQUEADO = kNao;
            resultado.COR = kVermelho;
        }
        // Reached after success and after a caught error alike, so each checked order yields one
        // result row. The callback may be empty; an exception it throws is not caught here and
        // ends the check.
        if (aoResultado)
            aoResultado(resultado);
    }
    if (pedidoSemResposta)
        dialogs().message(MessageKind::Warning,
                          avisoSemResposta(*pedidoSemResposta, sefaz_.semResposta()));
}

void ConsultaClienteSefaz::gravaOcorrencia(double codigoCliente, const std::string& cgc,
                                           const std::string& xml) {
    qryOcorrencia_.setFloat("CODIGO_CLIENTE", codigoCliente);
    // The query is reused, so both parameters are set in either branch; without the nulls, an
    // order with no answer would be stored with the previous client's file.
    if (xml.empty()) {
        qryOcorrencia_.setNull("NOME_ARQUIVO");
        qryOcorrencia_.setNull("ARQUIVO");
    } else {
        const auto hoje = DateTime::now().civil();
        char data[16];
        // Day, month and year without separators: 5 March 2024 gives "05032024", which follows the
        // CNPJ in the file name. The day comes from DateTime::now(), whereas the DATA column is
        // filled by the database's SYSDATE.
        std::snprintf(data, sizeof data, "%02d%02d%04d", hoje.day, hoje.month, hoje.year);
        qryOcorrencia_.setText("NOME_ARQUIVO", cgc + data + ".xml");
        // The answer is bounded by the client's size cap; the occurrence keeps at most
        // kLimiteTextoClob of it, marked when cut.
        qryOcorrencia_.setText("ARQUIVO", cortaTexto(TextoMemo(xml), kLimiteTextoClob));
    }
    qryOcorrencia_.execSql();
}

void ConsultaClienteSefaz::gravaBloqueio(double codigoCliente) {
    qryBloqueio_.setFloat("CODIGO_CLIENTE", codigoCliente);
    qryBloqueio_.execSql();
}

void ConsultaClienteSefaz::gravaSituacaoPedido(double pedido, const char* situacao) {
    qrySituacaoPedido_.setText("SITUACAO", situacao);
    qrySituacaoPedido_.setFloat("PEDIDO", pedido);
    qrySituacaoPedido_.execSql();
}

} // namespace korva::registry
