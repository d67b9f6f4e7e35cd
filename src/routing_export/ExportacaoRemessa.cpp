/*
 * Sends the ticked orders to a route planner's files and records in the database what was sent.
 * Both public calls go through executar, which asks for confirmation, collects the ticked rows and
 * picks a branch by layout code. A branch turns rows into keyed record lists, has the files
 * written and then calls registrar, which stores the statuses in one transaction and repeats the
 * list search. Recording has to follow writing because each status row carries the name of the
 * written file. ExecucaoAbortada leaves the run once the user has seen the reason.
 */
#include "ExportacaoRemessa.h"

#include "Errors.h"
#include "FormatSettings.h"
#include "LayoutRules.h"
#include "RotinasBanco.h"
#include "Selecao.h"
#include "TextRoutines.h"
#include "U_ArquivosRoteirizador.h"
#include "db/Transacao.h"
#include "dialogs/Dialogs.h"

#include <cmath>
#include <unordered_set>

namespace korva::routing_export {
namespace {

// The status given to every record built here; visilog reads a client's stored status later to
// decide whether that client is sent again.
constexpr const char* kSituacaoEnviado = "E";

// A text cut to its first `count` characters.
std::string primeiros(const std::string& text, std::size_t count) {
    // Counts characters, not bytes: in UTF-8 a "ç" takes two bytes but uses up one of the places.
    return std::string(utf8::left(text, count));
}

// The whole number a record's code text holds (leading and trailing blanks ignored).
double numeroInteiro(const std::string& text, const char* what) {
    // Undoes the blank padding of the record keys: eleven blanks and "1234" give 1234, while a
    // value with a fraction is refused. The result is a double because the queries bind it with
    // setFloat; whole numbers are exact in it up to 2^53.
    const std::string_view trimmed = Trim(text);
    const auto value = tryStrToFloat(trimmed);
    if (!value || *value != std::floor(*value))
        throw Error(std::string(what) + " inválido: \"" + std::string(trimmed) + "\".");
    return *value;
}

double numeroPedido(const std::string& text) {
    return numeroInteiro(text, "Número de pedido");
}

// A number read from a Variant: numbers as they are, text parsed with either separator, Null 0.
double numeroDe(const Variant& value) {
    if (const auto number = value.number())
        return *number;
    if (value.type() == Variant::Type::String) {
        const std::string& text = value.get<std::string>();
        // The point is tried first, on a copy of the settings, so the regional ones stay as they
        // are. "1234.50" is read at once, and "1234,50" fails here and is read by the second
        // attempt where the regional separator is a comma. "1.234" therefore means a little over
        // one, not one thousand two hundred and thirty-four.
        FormatSettings point = formatSettings();
        point.decimalSeparator = '.';
        if (const auto parsed = tryStrToFloat(text, point))
            return *parsed;
        if (const auto parsed = tryStrToFloat(text))
            return *parsed;
        throw Error("Valor numérico inválido: \"" + text + "\".");
    }
    if (value.isNull())
        return 0;
    throw Error("Valor numérico inválido.");
}

// Runs the search after the run's recording, also when recording failed (that error wins).
template <class Step> void depoisRegistrar(const std::function<void()>& localizar, Step step) {
    // A search error is swallowed only when the step has already failed. The inner handler has
    // ended by the time of the bare throw, so that throw passes on the step's own exception. After
    // a successful step, an error in the search reaches the caller.
    try {
        step();
    } catch (...) {
        if (localizar) {
            try {
                localizar();
            } catch (...) {
            }
        }
        throw;
    }
    if (localizar)
        localizar();
}

} // namespace

// ---- parameters and rows ----

ParametrosRemessa ParametrosRemessa::ler(const db::Query& qParametros, int codigoEmpresa) {
    ParametrosRemessa parametros;
    parametros.codigoEmpresa = codigoEmpresa;
    // With no parameter row to read, only the company code is filled; layout and folder keep the
    // defaults of the struct.
    if (!qParametros.active() || qParametros.eof())
        return parametros;
    parametros.layout = layoutCode(qParametros.fieldByName("LAYOUT_EXPORTACAO_DADOS").value());
    parametros.pasta = qParametros.fieldByName("CAMINHO_GRAVACAO_ARQUIVO_EXP").asString();
    return parametros;
}

// Keeps a reference to the query, which must outlive this object.
LinhasPedido::LinhasPedido(const db::Query& query) : query_(query) {}

// Each field name is resolved once and its index kept, which spares a search by name for every
// row. The kept index holds only as long as the query's columns do not change, so an instance
// should not be carried over to a different result.
int LinhasPedido::column(const char* field) const {
    const auto found = columns_.find(field);
    if (found != columns_.end())
        return found->second;
    const int index = query_.fieldByName(field).index();
    columns_.emplace(field, index);
    return index;
}

// Addresses a cell by row number instead of through the query's current row, so selected rows can
// be read in any order.
const Variant& LinhasPedido::valor(int row, const char* field) const {
    return query_.value(row, column(field));
}

std::string LinhasPedido::texto(int row, const char* field) const {
    return variantToStr(valor(row, field));
}

double LinhasPedido::numero(int row, const char* field) const {
    return numeroDe(valor(row, field));
}

// ---- records ----

TPedidoRoteirizador pedidoRoteirizador(const LinhasPedido& linhas, int row) {
    TPedidoRoteirizador pedido;
    // The 15-character padding is part of the record and of the list key: order 1234 becomes
    // eleven blanks and "1234". numeroPedido trims it again when the order is recorded.
    pedido.IdCliente = PreencheEsquerda(linhas.texto(row, "CODIGO_CLIENTE"), 15, ' ');
    pedido.NumeroPedido = PreencheEsquerda(linhas.texto(row, "SEQUENCIAL_PEDIDO"), 15, ' ');
    pedido.PedidoInativo = PreencheDireita(linhas.texto(row, "PEDIDO_INATIVO"), 1, ' ');
    // The pattern gives a fixed width: 12.5 becomes nine integer digits, 000000012, the decimal
    // separator and 500000, 16 characters in all.
    pedido.Peso = formatFloat("000000000.000000", linhas.numero(row, "TOTAL_PESO"));
    // Volume carries the order's total quantity, in this record and in the Rastreador one.
    pedido.Volume = formatFloat("000000000.000000", linhas.numero(row, "TOTAL_QTDE"));
    pedido.SituacaoPedido = linhas.texto(row, "SITUACAO");
    pedido.SituacaoIntegracao = kSituacaoEnviado;
    return pedido;
}

TClienteRoteirizador clienteRoteirizador(const LinhasPedido& linhas, int row) {
    TClienteRoteirizador cliente;
    cliente.Id = PreencheEsquerda(linhas.texto(row, "CODIGO_CLIENTE"), 15, ' ');
    cliente.Nome = PreencheDireita(linhas.texto(row, "RAZAO_SOCIAL"), 60, ' ');
    cliente.Endereco = PreencheDireita(linhas.texto(row, "ENDERECO"), 50, ' ');
    cliente.Cidade = PreencheDireita(linhas.texto(row, "CIDADE"), 30, ' ');
    cliente.Estado = PreencheDireita(linhas.texto(row, "ESTADO"), 20, ' ');
    cliente.Cep = PreencheEsquerda(linhas.texto(row, "CEP"), 10, ' ');
    cliente.Telefone = PreencheEsquerda(linhas.texto(row, "TELEFONE"), 20, ' ');
    cliente.Fax = PreencheEsquerda(linhas.texto(row, "FAX"), 20, ' ');
    return cliente;
}

TPedidoRoadnet pedidoRoadnet(const LinhasPedido& linhas, int row) {
    TPedidoRoadnet pedido;
    pedido.NumeroPedido = PreencheEsquerda(linhas.texto(row, "SEQUENCIAL_PEDIDO"), 15, ' ');
    pedido.CodigoCliente = PreencheEsquerda(linhas.texto(row, "CODIGO_CLIENTE"), 15, ' ');
    // No leading zeros here, unlike pedidoRoteirizador: a weight of 12.5 gets three decimals and a
    // quantity of 12.5 gets two.
    pedido.Peso = formatFloat("0.000", linhas.numero(row, "TOTAL_PESO"));
    pedido.Quantidade = formatFloat("0.00", linhas.numero(row, "TOTAL_QTDE"));
    pedido.Valor = formatFloat("0.00", linhas.numero(row, "VALOR_TOTAL"));
    pedido.DataEntrega = linhas.texto(row, "DATA_ENTREGA");
    pedido.SituacaoPedido = linhas.texto(row, "SITUACAO");
    pedido.SituacaoIntegracao = kSituacaoEnviado;
    return pedido;
}

TPedidoRastreador pedidoRastreador(const LinhasPedido& linhas, int row, bool regerar) {
    TPedidoRastreador pedido;
    pedido.Documento = linhas.texto(row, "SEQUENCIAL_PEDIDO");
    // The field holds the client code. clienteRastreador fills its CNPJ from the same column, so
    // the order and its client carry the same value.
    pedido.CNPJCliente = linhas.texto(row, "CODIGO_CLIENTE");
    pedido.Nome = primeiros(linhas.texto(row, "NOME_FANTAZIA"), 50);
    const Variant& entrega = linhas.valor(row, "DATA_ENTREGA");
    // A date is taken as it is, a number or numeric text is converted to a DateTime, and Null
    // leaves the field at its default. Text that is not a number throws and stops the run before
    // any file is written.
    if (entrega.type() == Variant::Type::Date)
        pedido.DTPrevistaOperacao = entrega.get<DateTime>();
    else if (!entrega.isNull())
        pedido.DTPrevistaOperacao = DateTime(numeroDe(entrega));
    pedido.Peso = linhas.numero(row, "TOTAL_PESO");
    pedido.Volume = linhas.numero(row, "TOTAL_QTDE");
    pedido.Valor = linhas.numero(row, "VALOR_TOTAL");
    pedido.TempoServico = linhas.numero(row, "TEMPO_SERVICO");
    pedido.Endereco = primeiros(linhas.texto(row, "ENDERECO"), 50);
    pedido.Numero = linhas.texto(row, "NUMERO");
    // The house number is cut to 15 characters only when a shipment is generated again; a first
    // shipment keeps the full text. clienteRastreador follows the same rule.
    if (regerar)
        pedido.Numero = primeiros(pedido.Numero, 15);
    pedido.Bairro = primeiros(linhas.texto(row, "BAIRRO"), 30);
    pedido.Cidade = primeiros(linhas.texto(row, "CIDADE"), 30);
    pedido.EstadoUF = linhas.texto(row, "UF");
    pedido.CEP = linhas.texto(row, "CEP");
    pedido.SituacaoPedido = linhas.texto(row, "SITUACAO");
    pedido.SituacaoIntegracao = kSituacaoEnviado;
    return pedido;
}

TClienteRastreador clienteRastreador(const LinhasPedido& linhas, int row, bool regerar,
                                     const std::string& idEntrada) {
    TClienteRastreador cliente;
    cliente.IDEntrada = idEntrada;
    // Must stay the plain client code: RegistrarClientesIntegrados parses this field as a whole
    // number, so punctuation in it would make the recording fail.
    cliente.CNPJ = linhas.texto(row, "CODIGO_CLIENTE");
    cliente.Nome = primeiros(linhas.texto(row, "RAZAO_SOCIAL"), 50);
    cliente.Endereco = primeiros(linhas.texto(row, "ENDERECO"), 50);
    cliente.Numero = linhas.texto(row, "NUMERO");
    if (regerar)
        cliente.Numero = primeiros(cliente.Numero, 15);
    cliente.Bairro = primeiros(linhas.texto(row, "BAIRRO"), 30);
    cliente.Cidade = primeiros(linhas.texto(row, "CIDADE"), 30);
    cliente.EstadoUF = linhas.texto(row, "UF");
    cliente.CEP = linhas.texto(row, "CEP");
    cliente.CodRegiao = linhas.texto(row, "SEQUENCIAL_REGIAO_VENDA");
    cliente.DescRegiao = primeiros(linhas.texto(row, "NOME"), 30);
    cliente.SituacaoIntegracao = kSituacaoEnviado;
    return cliente;
}

// ---- the run ----

ExportacaoRemessa::ExportacaoRemessa(ContextoRemessa& contexto, ConsultasRemessa& consultas)
    : contexto_(contexto), consultas_(consultas),
      qAtualizaPedidoIntegracao_(contexto.database, kAtualizaPedidoIntegracao),
      qAtualizaClienteIntegracao_(contexto.database, kAtualizaClienteIntegracao),
      qVerificaClienteIntegrado_(contexto.database, kVerificaClienteIntegrado) {}

bool ExportacaoRemessa::GerarRemessa(const ParametrosRemessa& parametros, db::Query& pedidos,
                                     const std::vector<int>& rows) {
    return executar(false, parametros, pedidos, rows);
}

bool ExportacaoRemessa::RegerarRemessa(const ParametrosRemessa& parametros, db::Query& pedidos,
                                       const std::vector<int>& rows) {
    return executar(true, parametros, pedidos, rows);
}

// Returns false only when the user declines the question. True means that the branch returned,
// even if nothing was ticked or the order file was not written; refusals and failed recordings
// leave as ExecucaoAbortada. regerar changes the question and the Visilog branch, nothing else.
bool ExportacaoRemessa::executar(bool regerar, const ParametrosRemessa& parametros,
                                 db::Query& pedidos, const std::vector<int>& rows) {
    if (!dialogs().question(regerar ? kConfirmaRegerarRemessa : kConfirmaGerarRemessa))
        return false;

    // The rows ticked in the view, in display order.
    const LinhasPedido linhas(pedidos);
    std::vector<int> selecionadas;
    // A closed query gives an empty selection instead of a cell access, and each branch then
    // handles that case itself.
    if (pedidos.active())
        for (int row : rows)
            if (linhas.valor(row, kSelecionado).number() == 1.0)
                selecionadas.push_back(row);
    // Every code other than 1, 2 and 5 ends in the PathFind branch.
    switch (parametros.layout) {
    case 1:
        roteirizador(parametros, linhas, selecionadas);
        break;
    case 2:
        visilog(regerar, parametros, linhas, selecionadas);
        break;
    case 5:
        roadnet(parametros, pedidos, linhas, selecionadas);
        break;
    default:
        pathFind(parametros, pedidos, linhas, selecionadas);
        break;
    }
    return true;
}

void ExportacaoRemessa::roteirizador(const ParametrosRemessa& parametros,
                                     const LinhasPedido& linhas,
                                     const std::vector<int>& selecionadas) {
    // An empty selection ends quietly here and in visilog, whereas roadnet and pathFind go through
    // exigirSelecao, which can refuse with a message.
    if (selecionadas.empty())
        return;
    ListaRegistros<TPedidoRoteirizador> pedidosLista;
    ListaRegistros<TClienteRoteirizador> clientes;
    std::unordered_set<std::string> chavesClientes;
    for (int row : selecionadas) {
        auto pedido = pedidoRoteirizador(linhas, row);
        // The key is copied out first because the record itself is moved in the same call.
        std::string chave = pedido.NumeroPedido;
        pedidosLista.add(std::move(chave), std::move(pedido));
        const std::string idCliente =
            PreencheEsquerda(linhas.texto(row, "CODIGO_CLIENTE"), 15, ' ');
        // insert reports true only for a code not met before, so three ticked orders from two
        // clients give three order records and two client records. The client's data comes from
        // its first ticked row.
        if (chavesClientes.insert(idCliente).second) {
            auto cliente = clienteRoteirizador(linhas, row);
            std::string id = cliente.Id;
            clientes.add(std::move(id), std::move(cliente));
        }
    }
    // One name for both files: the client file's name stays when the order file is not written.
    std::string nomeArquivo;
    if (!clientes.empty())
        GravarArquivoRoteirizador(contexto_, parametros.pasta, clientes, nomeArquivo);
    if (!pedidosLista.empty()) {
        // A text file that cannot be written ends the run before anything is recorded.
        GravarArquivoRoteirizador(contexto_, parametros.pasta, pedidosLista, nomeArquivo);
        // registrar throws when the recording fails, so the message below appears only after the
        // commit.
        registrar([&] { RegistrarPedidosIntegrados(pedidosLista, nomeArquivo); });
        dialogs().message(MessageKind::Information, kArquivoGerado);
    }
}

void ExportacaoRemessa::visilog(bool regerar, const ParametrosRemessa& parametros,
                                const LinhasPedido& linhas, const std::vector<int>& selecionadas) {
    if (selecionadas.empty())
        return;
    ListaRegistros<TPedidoRastreador> pedidosLista;
    ListaRegistros<TClienteRastreador> clientes;
    std::unordered_set<std::string> chavesClientes;
    for (int row : selecionadas) {
        auto pedido = pedidoRastreador(linhas, row, regerar);
        std::string chave = pedido.Documento;
        pedidosLista.add(std::move(chave), std::move(pedido));

        const std::string codigoCliente = linhas.texto(row, "CODIGO_CLIENTE");
        // Holds only clients already accepted for this shipment, so a second order of the same
        // client adds no second client record.
        if (chavesClientes.contains(codigoCliente))
            continue;
        // When generating again, every client goes out as an alteration and the stored status is
        // not consulted.
        std::string idEntrada = "A";
        if (!regerar) {
            // A client Visilog knows ('E') is left out; one to be sent again ('P') is an
            // alteration; one never sent an inclusion.
            qVerificaClienteIntegrado_.close();
            // Binds the cell's own Variant, not its text, so the lookup receives the value in the
            // type the row holds.
            qVerificaClienteIntegrado_.setParam("CODIGO_CLIENTE",
                                                linhas.valor(row, "CODIGO_CLIENTE"));
            qVerificaClienteIntegrado_.open();
            const bool encontrado = !qVerificaClienteIntegrado_.eof();
            // The test for a missing row comes first, so the status field is not read from an
            // empty result. Not found gives "I", found with "P" gives "A", and found with another
            // status leaves the client out.
            const bool enviar =
                !encontrado ||
                qVerificaClienteIntegrado_.fieldByName("SITUACAO_INTEGRACAO").asString() == "P";
            qVerificaClienteIntegrado_.close();
            if (!enviar)
                continue;
            idEntrada = encontrado ? "A" : "I";
        }
        // Reached only by accepted clients; one left out is not remembered and is looked up again
        // for its next order.
        chavesClientes.insert(codigoCliente);
        clientes.add(codigoCliente, clienteRastreador(linhas, row, regerar, idEntrada));
    }
    // Only what was written is recorded: the clients when their workbook was saved, the orders
    // when theirs was (a workbook the user chose not to replace, or one that could not be saved,
    // records nothing), all in one transaction.
    std::string nomeClientes;
    // With no clients to send the writer is not called and this stays false. False alone thus does
    // not mean a failure, which is why the messages below also test clientes.empty().
    const bool clientesGravados =
        !clientes.empty() &&
        GravarArquivoRoteirizador(contexto_, parametros.pasta, clientes, nomeClientes);
    if (pedidosLista.empty())
        return;
    std::string nomePedidos;
    const bool pedidosGravados =
        GravarArquivoRoteirizador(contexto_, parametros.pasta, pedidosLista, nomePedidos);
    // Called even when neither workbook was saved: no status is then written, but the list search
    // still runs.
    registrar([&] {
        if (clientesGravados)
            RegistrarClientesIntegrados(clientes, nomeClientes);
        if (pedidosGravados)
            RegistrarPedidosIntegrados(pedidosLista, nomePedidos);
    });
    // The order workbook decides first. If it was not saved the user is warned about the orders,
    // with the clients added when theirs failed too; if only the client workbook failed, the
    // warning names the clients alone. The success message needs the orders saved and the clients
    // either saved or absent.
    if (!pedidosGravados)
        dialogs().message(MessageKind::Warning, clientes.empty() || clientesGravados
                                                    ? std::string(kPedidosNaoRegistrados)
                                                    : std::string(kPedidosNaoRegistrados) + " " +
                                                          kClientesNaoRegistrados);
    else if (!clientes.empty() && !clientesGravados)
        dialogs().message(MessageKind::Warning, kClientesNaoRegistrados);
    else
        dialogs().message(MessageKind::Information, kArquivoGerado);
}

void ExportacaoRemessa::roadnet(const ParametrosRemessa& parametros, db::Query& pedidos,
                                const LinhasPedido& linhas, const std::vector<int>& selecionadas) {
    // The folder is checked before anything else, so a missing setting stops the run before orders
    // are marked or files created.
    exigirPasta(parametros);
    // This list does not feed the file: the writers below take their rows from the queries in
    // consultas_. It supplies the order numbers and statuses that are recorded at the end.
    ListaRegistros<TPedidoRoadnet> pedidosLista;
    for (int row : selecionadas) {
        auto pedido = pedidoRoadnet(linhas, row);
        std::string chave = pedido.NumeroPedido;
        pedidosLista.add(std::move(chave), std::move(pedido));
    }
    // Comes after the list is built, so a row with an unreadable number throws before any order
    // has been marked.
    exigirSelecao(pedidos, selecionadas);
    if (pedidosLista.empty())
        return;
    std::string arquivoClientes;
    GerarRemessaClientesRoadnet(contexto_, parametros.pasta, parametros.codigoEmpresa,
                                consultas_.qryRemessaCliente, arquivoClientes);
    std::string nomeArquivo;
    // On false nothing is recorded, so the orders keep the status they had. The client file was
    // written in an earlier step and is not removed here.
    if (!GerarRemessaPedidosRoadnet(contexto_, parametros.pasta, parametros.codigoEmpresa,
                                    consultas_.qryRemessaPedido, nomeArquivo,
                                    consultas_.qryRemessaItensPedido)) {
        pedidosNaoGerados();
        return;
    }
    registrar([&] { RegistrarPedidosIntegrados(pedidosLista, nomeArquivo); });
}

// Follows the same order as roadnet, with a product file between clients and orders. As there, the
// list serves the recording and the files are written from the queries.
void ExportacaoRemessa::pathFind(const ParametrosRemessa& parametros, db::Query& pedidos,
                                 const LinhasPedido& linhas, const std::vector<int>& selecionadas) {
    exigirPasta(parametros);
    ListaRegistros<TPedidoRoteirizador> pedidosLista;
    for (int row : selecionadas) {
        auto pedido = pedidoRoteirizador(linhas, row);
        std::string chave = pedido.NumeroPedido;
        pedidosLista.add(std::move(chave), std::move(pedido));
    }
    exigirSelecao(pedidos, selecionadas);
    if (pedidosLista.empty())
        return;
    std::string arquivoClientes;
    GerarRemessaClientes(contexto_, parametros.pasta, parametros.codigoEmpresa,
                         consultas_.qryRemessaCliente, arquivoClientes);
    GerarRemessaProdutos(contexto_, parametros.pasta, parametros.codigoEmpresa, false,
                         consultas_.qryRemessaProduto);
    std::string nomeArquivo;
    if (!GerarRemessaPedidos(contexto_, parametros.pasta, parametros.codigoEmpresa,
                             consultas_.qryRemessaPedido, nomeArquivo,
                             consultas_.qryRemessaItensPedido)) {
        pedidosNaoGerados();
        return;
    }
    registrar([&] { RegistrarPedidosIntegrados(pedidosLista, nomeArquivo); });
}

void ExportacaoRemessa::exigirPasta(const ParametrosRemessa& parametros) {
    // A folder made up only of blanks counts as not configured.
    if (Trim(parametros.pasta).empty())
        recusar(kPastaNaoConfigurada);
}

void ExportacaoRemessa::exigirSelecao(db::Query& pedidos, const std::vector<int>& selecionadas) {
    // The count returned by the marking decides, not the size of the selection, so the call is
    // made for an empty selection too.
    if (MarcarPedidosSelecionados(contexto_.database, pedidos, selecionadas) < 1)
        recusar(kNenhumPedidoSelecionado);
}

// This path does not reach registrar, which otherwise repeats the search, so the search is run
// here.
void ExportacaoRemessa::pedidosNaoGerados() {
    // The writer told why; the list is searched again all the same.
    if (localizarNovamente)
        localizarNovamente();
    dialogs().message(MessageKind::Warning, kPedidosNaoRegistrados);
}

// Does not return: the throw ends the run, so callers need no return after it. The message comes
// first because ExecucaoAbortada tells its catcher that the user already knows the reason.
void ExportacaoRemessa::recusar(const char* mensagem) {
    dialogs().message(MessageKind::Error, mensagem);
    contexto_.progress.hidePanel();
    throw ExecucaoAbortada();
}

// ---- integration status ----

void ExportacaoRemessa::registrar(const std::function<void()>& upserts) {
    // The search wraps the whole transaction block, so it runs only after transacao has been
    // destroyed, whether the commit went through or not.
    depoisRegistrar(localizarNovamente, [&] {
        try {
            db::Transacao transacao(contexto_.database);
            upserts();
            // Reached only when every update succeeded: if the seventh of ten orders throws, the
            // commit is skipped for the first six as well.
            transacao.commit();
        } catch (const std::exception& erro) {
            // transacao is already destroyed when this handler starts, so it is not held while the
            // dialog waits for the user.
            contexto_.progress.hidePanel();
            dialogs().message(MessageKind::Error, kRegistroNaoGravado + std::string(erro.what()));
            // Replaces the original error, whose text has just been shown, so that it is not
            // reported twice.
            throw ExecucaoAbortada();
        }
    });
}

void ExportacaoRemessa::registrarPedido(double sequencialPedido, const std::string& situacaoPedido,
                                        const std::string& situacaoIntegracao,
                                        const std::string& nomeArquivo) {
    // A fresh id is drawn for each order. Sequence numbers are not handed back by a rollback, so
    // gaps in the ids are normal.
    const double id = ProximoValorSequence(contexto_.database, "KORVA_VEN.SQ_PEDIDO_INTEGRACAO");
    // One query object serves all orders of a run, so each of its parameters is set on every call;
    // one left out could carry over the previous order's value.
    auto& q = qAtualizaPedidoIntegracao_;
    q.setFloat("ID_PEDIDO_INTEGRACAO", id);
    q.setText("NOME_ARQUIVO", nomeArquivo);
    q.setFloat("SEQUENCIAL_PEDIDO", sequencialPedido);
    q.setText("SITUACAO_PEDIDO", situacaoPedido);
    q.setText("SITUACAO_INTEGRACAO", situacaoIntegracao);
    q.execSql();
}

// The overloads differ only in the record type and in the field that holds the order number. They
// open no transaction of their own and rely on registrar for it.
void ExportacaoRemessa::RegistrarPedidosIntegrados(const ListaRegistros<TPedidoRoteirizador>& lista,
                                                   const std::string& nomeArquivo) {
    for (std::size_t i = 0; i < lista.size(); ++i)
        registrarPedido(numeroPedido(lista[i].NumeroPedido), lista[i].SituacaoPedido,
                        lista[i].SituacaoIntegracao, nomeArquivo);
}

void ExportacaoRemessa::RegistrarPedidosIntegrados(const ListaRegistros<TPedidoRoadnet>& lista,
                                                   const std::string& nomeArquivo) {
    for (std::size_t i = 0; i < lista.size(); ++i)
        registrarPedido(numeroPedido(lista[i].NumeroPedido), lista[i].SituacaoPedido,
                        lista[i].SituacaoIntegracao, nomeArquivo);
}

void ExportacaoRemessa::RegistrarPedidosIntegrados(const ListaRegistros<TPedidoRastreador>& lista,
                                                   const std::string& nomeArquivo) {
    // Documento holds the order number as the query gave it, without padding; numeroPedido accepts
    // both forms.
    for (std::size_t i = 0; i < lista.size(); ++i)
        registrarPedido(numeroPedido(lista[i].Documento), lista[i].SituacaoPedido,
                        lista[i].SituacaoIntegracao, nomeArquivo);
}

void ExportacaoRemessa::RegistrarClientesIntegrados(const ListaRegistros<TClienteRastreador>& lista,
                                                    const std::string& nomeArquivo) {
    auto& q = qAtualizaClienteIntegracao_;
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const double id =
            ProximoValorSequence(contexto_.database, "KORVA_VEN.SQ_CLIENTE_INTEGRACAO");
        q.setFloat("ID_CLIENTE_INTEGRACAO", id);
        q.setText("NOME_ARQUIVO", nomeArquivo);
        // CNPJ holds the client code here. A code that is not a whole number throws out of
        // registrar's transaction before the commit, so the orders of the same shipment are not
        // recorded either.
        q.setFloat("CODIGO_CLIENTE", numeroInteiro(lista[i].CNPJ, "Código de cliente"));
        q.setText("SITUACAO_INTEGRACAO", lista[i].SituacaoIntegracao);
        q.execSql();
    }
}

} // namespace korva::routing_export
