/*
 * Registers the selected orders in Ravex, together with the records they refer to there. For each
 * order EnvioPedidos sends or looks up, in turn, the customer type, state, city, customer,
 * products, the order and its items, because later documents carry ids returned by earlier steps.
 * A returned id is written to the database at once, and a step whose id is already there is
 * skipped, so a run stopped halfway can be repeated. The queries are reopened between steps to
 * pick up the new ids. A step that returns false ends the run.
 */
#include "RavexPedidos.h"

#include "MonitoramentoViagens.h"

#include "FormatSettings.h"
#include "RotinasBanco.h"
#include "TextRoutines.h"

#include <set>

namespace korva::trip_monitoring::ravex {

namespace {

// The selection is read from KORVA.CLAUSULA_IN under CHAVE 1, which has to be filled before the
// run. The company is not tested here but in the order query, where an order of another company
// finds no row and openQuerys throws.
const char* const kPedidosClausula =
    "SELECT SEQUENCIAL_PEDIDO FROM KORVA_VEN.PEDIDO WHERE EXISTS (SELECT 1 FROM KORVA.CLAUSULA_IN"
    " WHERE CHAVE = 1 AND NUMERO = PEDIDO.SEQUENCIAL_PEDIDO) ORDER BY SEQUENCIAL_PEDIDO";

// The customer is codigo_cliente_remessa when set, otherwise codigo_cliente. Street, district and
// postal code come from the delivery place as a block if the order has one, while coordinates,
// state, city and their Ravex ids fall back to the customer column by column. A number follows a
// comma: Rua A with number 10 gives "Rua A, 10", and without a number "Rua A". The customer type
// is an inner join, so a customer without one yields no row.
const char* const kPedido =
    "select pedido.sequencial_pedido, pedido.data_entrega, pedido.data_emissao, pedido.valor,"
    " pedido.observacao, cliente.codigo_cliente, cliente.cgc, cliente.inscricao_estadual,"
    " cliente.razao_social,"
    " SUBSTR(KORVA.SO_NUMERO(KORVA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE(cliente.id_entidade,"
    " NULL)), 1, 20) TELEFONE, cliente.e_mail, cliente.contato,"
    " DECODE(NVL(local_entrega.sequencial_local_entrega,0), 0, cliente.endereco ||"
    " DECODE(cliente.numero, NULL, NULL, ', ' || cliente.numero), local_entrega.endereco ||"
    " DECODE(local_entrega.numero, NULL, NULL, ', ' || local_entrega.numero)) ENDERECO,"
    " DECODE(NVL(local_entrega.sequencial_local_entrega,0), 0, NVL(cliente.bairro, ' '),"
    " NVL(local_entrega.bairro, ' ')) BAIRRO,"
    " DECODE(NVL(local_entrega.sequencial_local_entrega,0), 0,"
    " SUBSTR(KORVA.SO_NUMERO(cliente.cep), 1, 10),"
    " SUBSTR(KORVA.SO_NUMERO(local_entrega.cep), 1, 10)) CEP,"
    " nvl(nvl(local_entrega.longitude, cliente.longitude),0) longitude,"
    " nvl(nvl(local_entrega.latitude, cliente.latitude),0) latitude,"
    " nvl(local_entrega.uf, cliente.uf) UF, nvl(local_entrega.cidade, cliente.cidade) cidade,"
    " case when local_entrega.uf is not null then 'localEntrega' else 'cliente' end"
    " identificaUF,"
    " nvl(local_entrega.id_cidade_ravex, cliente.id_cidade_ravex) id_cidade_Ravex,"
    " nvl(local_entrega.id_uf_ravex, cliente.id_uf_ravex) id_uf_ravex,"
    " local_entrega.sequencial_local_entrega,"
    " tipo_cliente.id_integracao_ravex grupoReferenciaId,"
    " cliente.id_integracao_ravex pontoReferenciaId,"
    " pedido.id_integracao_ravex ped_integracao_ravex"
    " from korva_ven.pedido pedido, korva_fin.local_entrega local_entrega,"
    " korva_fin.cliente cliente, korva_fin.tipo_cliente tipo_cliente"
    " where tipo_cliente.sequencial_tipo_cliente = cliente.sequencial_tipo_cliente"
    " and cliente.codigo_cliente = nvl(pedido.codigo_cliente_remessa, pedido.codigo_cliente)"
    " and local_entrega.sequencial_local_entrega(+) = pedido.sequencial_local_entrega"
    " and pedido.codigo_empresa = :codigo_empresa and pedido.sequencial_pedido = "
    ":sequencial_pedido";

// Holds the Ravex ids of the customer and of its type side by side, so enviaPedido can tell which
// of the two is still to be registered.
const char* const kValidaClienteRavex =
    "select cliente.codigo_cliente, tipo_cliente.sequencial_tipo_cliente,"
    " cliente.id_integracao_ravex cliente_integracao_ravex,"
    " tipo_cliente.id_integracao_ravex tipo_cliente_integracao_ravex, tipo_cliente.descricao"
    " from korva_fin.cliente cliente, korva_fin.tipo_cliente tipo_cliente"
    " where tipo_cliente.sequencial_tipo_cliente = cliente.sequencial_tipo_cliente"
    " and cliente.codigo_cliente = :codigo_cliente";

// Picks the customer by the same rule as kPedido. If the two differed, ids would be stored on a
// customer other than the one sent.
const char* const kCodigoClientePedido =
    "select nvl(p.codigo_cliente_remessa, p.codigo_cliente) codigo_cliente"
    " from korva_ven.pedido p where p.sequencial_pedido = :sequencial_pedido";

// Each row carries the Ravex ids of the order, the item and the product, so one query serves both
// the product loop and the item loop. count(1) over() repeats the number of rows on each of them,
// which gives enviaPedido the total before it walks them.
const char* const kItemPedido =
    "select i.quantidade, i.valor_unitario, i.sequencial_item_pedido,"
    " i.id_integracao_ravex item_integracao_ravex, p.id_integracao_ravex ped_integracao_ravex,"
    " pr.id_integracao_ravex prod_integracao_ravex, pr.codigo_produto, pr.sequencial_produto,"
    " pr.descricao, pr.unidade_medida_indea, pr.peso_bruto, pr.peso_liquido, pr.preco_venda,"
    " count(1) over() total_registro"
    " from korva_ven.pedido p, korva_ven.item_pedido i, korva_ven.produto pr"
    " where p.sequencial_pedido = i.sequencial_pedido"
    " and pr.sequencial_produto = i.sequencial_produto and p.codigo_empresa = :codigo_empresa"
    " and p.sequencial_pedido = :sequencial_pedido order by i.sequencial_item_pedido";

// Units and shipping modes are stored upper-case ('U', 'B'): compared without regard to case so
// that an item sold in units weighs its quantity times its weight, as in the order lists.
const char* const kPeso =
    "select pr.codigo_produto,"
    " replace(to_char(sum(case when i.expedido = 1 and upper(i.modo_embarque) <> 'B'"
    " then decode(nvl(i.quantidade_peso,0),0,i.quantidade, nvl(i.quantidade_peso,0))"
    " else decode(upper(i.tipo_unidade_medida), 'U',"
    " (i.quantidade * nvl(i.peso_medio_estoque,nvl(pr.peso_liquido,0))), nvl(i.quantidade,0))"
    " end), 'FM9999999999999d00'),',','.') peso_bruto, 0 volume"
    " from korva_ven.pedido p, korva_ven.item_pedido i, korva_ven.produto pr"
    " where p.sequencial_pedido = i.sequencial_pedido"
    " and i.sequencial_produto = pr.sequencial_produto (+)"
    " and p.codigo_empresa = :codigo_empresa and i.sequencial_pedido = :sequencial_pedido"
    " group by pr.codigo_produto, pr.peso_bruto, pr.volume, pr.quantidade_caixa"
    " order by pr.codigo_produto";

// marcaIntegrado updates the row found here, or inserts one when there is none.
const char* const kPedidoIntegracao =
    "select t.id_pedido_integracao, t.situacao_integracao from korva_ven.pedido_integracao t"
    " where sequencial_pedido = :sequencial_pedido";
// Keyed by the row's own id and not by the order, so one integration row changes even if the order
// had several.
const char* const kMarcaIntegracao =
    "update korva_ven.pedido_integracao set situacao_integracao = 'E'"
    " where id_pedido_integracao = :id_pedido_integracao";
const char* const kInsereIntegracao =
    "insert into korva_ven.pedido_integracao (id_pedido_integracao, sequencial_pedido,"
    " situacao_pedido, situacao_integracao, nome_arquivo) values(:id_pedido_integracao,"
    " :sequencial_pedido, :situacao_pedido, :situacao_integracao, :nome_arquivo)";

// The nine updates from here on share the parameter names :id and :chave, so gravaId can run any
// of them; a new one has to keep both names.
const char* const kGravaGrupo = "update korva_fin.tipo_cliente set id_integracao_ravex = :id"
                                " where sequencial_tipo_cliente = :chave";
// State and city ids can live on the delivery place or on the customer, hence the pairs of
// updates; localEntrega() chooses between them.
const char* const kGravaUfLocal = "update korva_fin.local_entrega set id_uf_ravex = :id"
                                  " where sequencial_local_entrega = :chave";
const char* const kGravaUfCliente = "update korva_fin.cliente set id_uf_ravex = :id"
                                    " where codigo_cliente = :chave";
const char* const kGravaCidadeLocal = "update korva_fin.local_entrega set id_cidade_ravex = :id"
                                      " where sequencial_local_entrega = :chave";
const char* const kGravaCidadeCliente = "update korva_fin.cliente set id_cidade_ravex = :id"
                                        " where codigo_cliente = :chave";
const char* const kGravaCliente = "update korva_fin.cliente set id_integracao_ravex = :id"
                                  " where codigo_cliente = :chave";
const char* const kGravaProduto = "update korva_ven.produto set id_integracao_ravex = :id"
                                  " where sequencial_produto = :chave";
const char* const kGravaPedido = "update korva_ven.pedido set id_integracao_ravex = :id"
                                 " where sequencial_pedido = :chave";
const char* const kGravaItem = "update korva_ven.item_pedido set id_integracao_ravex = :id"
                               " where sequencial_item_pedido = :chave";

// Trimmed, so a field of blanks counts as empty. enviaPedido relies on this when it takes an empty
// id to mean not registered yet.
std::string texto(const db::Query& query, const char* campo) {
    return std::string(Trim(query.fieldByName(campo).asString()));
}

std::string numero(double valor) {
    return floatToStr(valor);
}

// The id is bound as text, in the form the service call returned it, while chave is the numeric
// key of the local row.
void gravaId(db::Database& database, const char* sql, const std::string& id, double chave) {
    db::Query query(database, sql);
    query.setText("id", id);
    query.setFloat("chave", chave);
    query.execSql();
}

// oque brings its own preposition: "no Envio do Pedido" gives "Atenção! Falha no Envio do Pedido -
// ". dureza decides whether a failing call aborts the operation or comes back to the step.
FalhaChamada falhaPadrao(const char* passo, const char* identificador, const char* oque,
                         Dureza dureza, const char* sufixo = kSufixoVerifique) {
    return {passo,  identificador, std::string("Atenção! Falha ") + oque + " - ",
            sufixo, dureza,        true};
}

// The queries of one order ("EnviaPedidoRavex").
class EnvioPedidos {
public:
    // db_ is used to build the queries, so it has to stay declared before them in the class. They
    // are opened later, once an order is chosen.
    explicit EnvioPedidos(MonitoramentoViagens& janela)
        : j_(janela), c_(janela.cliente), db_(janela.database()), qPedido_(db_, kPedido),
          qValidaCliente_(db_, kValidaClienteRavex), qItem_(db_, kItemPedido), qPeso_(db_, kPeso),
          qPedidoIntegracao_(db_, kPedidoIntegracao) {}

    void executa();

private:
    void openQuerys();
    // From here to enviarItensPedido, false means stop the run. ObterEstado and ObterCidade also
    // return true when the place was not found, so true does not promise a stored id.
    bool enviaPedido();
    bool enviarGrupoReferencia(int idApi);
    bool ObterEstado(int idApi);
    bool ObterCidade(int idApi);
    bool enviarPontoReferencia(int idApi);
    bool enviarProdutos(int idApi);
    bool enviarPedido(int idApi);
    bool enviarItensPedido(int idApi);
    void marcaIntegrado();
    // Decides which table gets the state and city ids. It follows the state: a delivery place with
    // no uf of its own counts as the customer, because the state used in the lookup was then the
    // customer's.
    bool localEntrega() const {
        return texto(qPedido_, "identificaUF") == "localEntrega" &&
               !qPedido_.fieldByName("sequencial_local_entrega").isNull();
    }

    MonitoramentoViagens& j_;
    ClienteMonitoramento& c_;
    db::Database& db_;
    db::Query qPedido_;
    db::Query qValidaCliente_;
    db::Query qItem_;
    db::Query qPeso_;
    db::Query qPedidoIntegracao_;
};

// Called again after steps that stored an id which a later step reads. It also sets vCodigoCliente
// and vSequencialTipoCliente, the keys under which returned ids are saved. It throws unless both
// queries find a row, so the steps can read fields without testing for eof.
void EnvioPedidos::openQuerys() {
    qPedido_.close();
    qPedido_.setInteger("codigo_empresa", j_.vCodigoEmpresa);
    qPedido_.setFloat("sequencial_pedido", j_.vSequencialPedido);
    qPedido_.open();
    db::Query cliente(db_, kCodigoClientePedido);
    cliente.setFloat("sequencial_pedido", j_.vSequencialPedido);
    cliente.open();
    qValidaCliente_.close();
    // With no such order the code 0 is bound, and the eof test on qPedido_ below reports the miss.
    qValidaCliente_.setFloat("codigo_cliente",
                             cliente.eof() ? 0 : cliente.fieldByName("codigo_cliente").asFloat());
    qValidaCliente_.open();
    if (qPedido_.eof() || qValidaCliente_.eof())
        throw Error("Pedido " + numero(j_.vSequencialPedido) +
                    " não encontrado na empresa, ou seu cliente não tem tipo de cliente.");
    j_.vCodigoCliente = qValidaCliente_.fieldByName("codigo_cliente").asFloat();
    j_.vSequencialTipoCliente = qValidaCliente_.fieldByName("sequencial_tipo_cliente").asFloat();
}

// Orders go one at a time in number order, and the first that fails ends the loop: of orders 10,
// 11 and 12, a failure in 11 leaves 10 done and 12 untried.
void EnvioPedidos::executa() {
    db::Query pedidos(db_, kPedidosClausula);
    pedidos.open();
    // An empty selection is a notice and not a failure, so its line is not red.
    if (pedidos.eof()) {
        c_.exibirLog("Nenhum pedido selecionado para envio.", CorLog::Destaque);
        return;
    }
    for (; !pedidos.eof(); pedidos.next()) {
        j_.vSequencialPedido = pedidos.fieldByName("sequencial_pedido").asFloat();
        if (!enviaPedido())
            return;
    }
}

// Runs the steps for vSequencialPedido, guarding them with tests for an empty id. On a repeat
// after a failure among the items, the registrations that succeeded are passed over and sending
// resumes at the first item without an id.
bool EnvioPedidos::enviaPedido() {
    const int idApi = j_.vIdApi;
    const std::string pedido = numero(j_.vSequencialPedido);
    c_.exibirLog("Integrando Pedido " + pedido + "...");
    openQuerys();
    if (texto(qValidaCliente_, "tipo_cliente_integracao_ravex").empty()) {
        if (!enviarGrupoReferencia(idApi))
            return false;
        // Without this, qPedido_ would still hold an empty grupoReferenciaId when the reference
        // point is built from it.
        openQuerys();
    }
    // The city lookup needs the state's id in its address, so the state is resolved first. If the
    // city id is already there, neither lookup is made.
    if (texto(qPedido_, "id_cidade_Ravex").empty()) {
        if (texto(qPedido_, "id_uf_ravex").empty()) {
            if (!ObterEstado(idApi))
                return false;
            // Makes the id just stored by ObterEstado visible to ObterCidade, which reads it from
            // qPedido_.
            openQuerys();
        }
        if (texto(qPedido_, "id_cidade_Ravex").empty() && !ObterCidade(idApi))
            return false;
    } else {
        c_.exibirLog("Cidade e Estado já parametrizados...");
    }
    if (texto(qValidaCliente_, "cliente_integracao_ravex").empty()) {
        // Picks up the city id that ObterCidade may have just written, as enviarPontoReferencia
        // sends it.
        openQuerys();
        if (!enviarPontoReferencia(idApi))
            return false;
    }

    qItem_.close();
    qItem_.setInteger("codigo_empresa", j_.vCodigoEmpresa);
    qItem_.setFloat("sequencial_pedido", j_.vSequencialPedido);
    qItem_.open();
    // A product on two items of the order is registered once.
    std::set<double> produtosEnviados;
    for (; !qItem_.eof(); qItem_.next()) {
        j_.vSequencialProduto = qItem_.fieldByName("sequencial_produto").asFloat();
        // The open rows still show a product as unregistered after its id is stored, hence the
        // set. With two items of product 50, the first sends it and the second finds 50 in the
        // set.
        if (texto(qItem_, "prod_integracao_ravex").empty() &&
            !produtosEnviados.contains(j_.vSequencialProduto)) {
            if (!enviarProdutos(idApi))
                return false;
            produtosEnviados.insert(j_.vSequencialProduto);
        }
    }

    // enviarPedido sends pontoReferenciaId, which the customer step may have stored since the last
    // read.
    openQuerys();
    if (texto(qPedido_, "ped_integracao_ravex").empty() && !enviarPedido(idApi))
        return false;

    // Reopened with the parameters bound above, so that the rows carry the order and product ids
    // stored since: enviarItensPedido puts the first in the address and the second in the
    // document.
    qItem_.close();
    qItem_.open();
    int contador = 0;
    // Taken from the first row, where the window count is already complete.
    const int total =
        qItem_.eof() ? 0 : static_cast<int>(qItem_.fieldByName("total_registro").asInteger());
    for (; !qItem_.eof(); qItem_.next()) {
        j_.vSequencialItemPedido = qItem_.fieldByName("sequencial_item_pedido").asFloat();
        if (texto(qItem_, "item_integracao_ravex").empty() && !enviarItensPedido(idApi))
            return false;
        // Items that already had an id count too: with 3 items of which 2 were sent in an earlier
        // run, contador still reaches 3 and the order is marked.
        ++contador;
    }
    if (contador == total) {
        marcaIntegrado();
        c_.exibirLog("Pedido " + pedido + " integrado com sucesso...", CorLog::Verde);
    }
    c_.exibirLog("....................................");
    return true;
}

// Leaves the order's integration row at situacao_integracao 'E', by update if a row exists and by
// insert if not, so a repeated run adds no second row.
void EnvioPedidos::marcaIntegrado() {
    qPedidoIntegracao_.close();
    qPedidoIntegracao_.setFloat("sequencial_pedido", j_.vSequencialPedido);
    qPedidoIntegracao_.open();
    if (!qPedidoIntegracao_.eof()) {
        // A row already at 'E' is not written again.
        if (texto(qPedidoIntegracao_, "situacao_integracao") != "E") {
            db::Query marca(db_, kMarcaIntegracao);
            marca.setFloat("id_pedido_integracao",
                           qPedidoIntegracao_.fieldByName("id_pedido_integracao").asFloat());
            marca.execSql();
        }
        return;
    }
    db::Query insere(db_, kInsereIntegracao);
    // The new key is drawn from the database sequence first; if that fails, its error leaves the
    // method before anything is inserted.
    insere.setFloat("id_pedido_integracao", j_.Sequence("KORVA_VEN.SQ_PEDIDO_INTEGRACAO"));
    insere.setFloat("sequencial_pedido", j_.vSequencialPedido);
    insere.setText("situacao_pedido", "F");
    insere.setText("situacao_integracao", "E");
    insere.setText("nome_arquivo", "API");
    insere.execSql();
}

// Registers the customer type. Customers of one type share the id, so later orders of that type
// skip this step.
bool EnvioPedidos::enviarGrupoReferencia(int idApi) {
    c_.exibirLog("Enviando Tipo de Cliente...");
    nlohmann::ordered_json documento;
    documento["nome"] = texto(qValidaCliente_, "descricao");
    ChamadaServico chamada;
    chamada.recurso = "enviarGrupoReferencia";
    chamada.documento = documento;
    chamada.falha = falhaPadrao("enviarGrupoReferencia", "Envio de Grupo de Referência Pendente",
                                "no Envio do Grupo de Referência", Dureza::Aborta);
    auto resposta = c_.executaRavex(chamada, idApi);
    if (!resposta)
        return false;
    // The sending steps find the new id under "data", the two lookups under "id". An answer
    // without it ends the step before anything is stored.
    const auto id = c_.idObrigatorio(chamada.falha, *resposta, "data");
    if (!id)
        return false;
    // Stored at once, because the type exists in Ravex from this point and a later failure must
    // not lead to a second registration.
    gravaId(db_, kGravaGrupo, *id, j_.vSequencialTipoCliente);
    c_.exibirLog("Tipo de Cliente enviado com sucesso...", CorLog::Verde);
    c_.gravaLog({"enviarGrupoReferencia", TipoLog::Inclusao,
                 "Confirmação de Envio do Grupo de Referência Concluído", resposta->corpo,
                 resposta->envio, "", resposta->status, idApi});
    return true;
}

bool EnvioPedidos::ObterEstado(int idApi) {
    c_.exibirLog("Buscando Estado...");
    // preparaOperacao cleared vErro at the start, so a set flag comes from the same operation. The
    // lookup is then skipped without stopping the order.
    if (j_.estado.vErro) {
        c_.exibirLog("Estado não encontrada", CorLog::Destaque);
        return true;
    }
    ChamadaServico chamada;
    chamada.recurso = "obterEstado";
    chamada.metodo = http::Method::Get;
    chamada.falha = falhaPadrao("ObterEstado", "Localiza ObterEstado Pendente", "no ObterEstado",
                                Dureza::Retorna);
    // The placeholders in the configured address are filled from the order's UF and a fixed
    // country.
    chamada.endereco.marcadores = {{":sigla", texto(qPedido_, "UF")}, {":pais", "Brasil"}};
    auto resposta = c_.executa(chamada, idApi);
    if (!resposta)
        return false;
    // The lookups go through executa and test for success here, so that a state unknown to Ravex
    // gives a notice and lets the order go on instead of ending the run.
    if (!resposta->sucessoRavex()) {
        c_.exibirLog("Estado não encontrada", CorLog::Destaque);
        return true;
    }
    const auto id = c_.idObrigatorio(chamada.falha, *resposta, "id");
    if (!id)
        return false;
    // Stored where the UF was read from, so the next openQuerys finds the id through the nvl in
    // kPedido.
    if (localEntrega())
        gravaId(db_, kGravaUfLocal, *id,
                qPedido_.fieldByName("sequencial_local_entrega").asFloat());
    else
        gravaId(db_, kGravaUfCliente, *id, j_.vCodigoCliente);
    c_.exibirLog("Estado encontrado com sucesso...", CorLog::Verde);
    c_.gravaLog({"obterEstado", TipoLog::Inclusao, "ObterEstado", resposta->corpo, resposta->envio,
                 numero(j_.vSequencialPedido), resposta->status, idApi});
    return true;
}

// Same shape as ObterEstado with two differences: its failures are declared Dureza::Aborta, and
// its address needs the state id, so qPedido_ must have been reopened since that id was stored.
bool EnvioPedidos::ObterCidade(int idApi) {
    c_.exibirLog("Buscando Cidade...");
    if (j_.estado.vErro) {
        c_.exibirLog("Cidade não encontrada", CorLog::Destaque);
        return true;
    }
    ChamadaServico chamada;
    chamada.recurso = "obterCidade";
    chamada.metodo = http::Method::Get;
    chamada.falha = falhaPadrao("ObterCidade", "Localiza ObterCidade Pendente", "no ObterCidade",
                                Dureza::Aborta);
    chamada.endereco.marcadores = {{":estadoId", texto(qPedido_, "id_uf_ravex")},
                                   {":nome", texto(qPedido_, "cidade")}};
    auto resposta = c_.executa(chamada, idApi);
    if (!resposta)
        return false;
    if (!resposta->sucessoRavex()) {
        c_.exibirLog("Cidade não encontrada", CorLog::Destaque);
        return true;
    }
    const auto id = c_.idObrigatorio(chamada.falha, *resposta, "id");
    if (!id)
        return false;
    // Kept on the delivery place or the customer, so later orders to the same destination skip the
    // lookup.
    if (localEntrega())
        gravaId(db_, kGravaCidadeLocal, *id,
                qPedido_.fieldByName("sequencial_local_entrega").asFloat());
    else
        gravaId(db_, kGravaCidadeCliente, *id, j_.vCodigoCliente);
    c_.exibirLog("Cidade encontrado com sucesso...", CorLog::Verde);
    c_.gravaLog({"obterCidade", TipoLog::Inclusao, "ObterCidade", resposta->corpo, resposta->envio,
                 numero(j_.vSequencialPedido), resposta->status, idApi});
    return true;
}

// Registers the customer as a reference point. The document names the customer type and the city
// by their Ravex ids, so those steps come first. The values go out as text, coordinates included.
bool EnvioPedidos::enviarPontoReferencia(int idApi) {
    c_.exibirLog("Enviando Ponto de Referencia...");
    nlohmann::ordered_json d;
    d["codigo"] = texto(qPedido_, "codigo_cliente");
    d["tipoPessoa"] = "F";
    d["cnPjCpf"] = texto(qPedido_, "cgc");
    d["numeroIdentificacao"] = texto(qPedido_, "inscricao_estadual");
    d["nome"] = texto(qPedido_, "razao_social");
    d["telefone"] = texto(qPedido_, "TELEFONE");
    d["email"] = texto(qPedido_, "e_mail");
    d["contato"] = texto(qPedido_, "contato");
    d["endereco"] = texto(qPedido_, "ENDERECO");
    d["complemento"] = "";
    d["bairro"] = texto(qPedido_, "BAIRRO");
    d["cep"] = texto(qPedido_, "CEP");
    // Zero when neither the delivery place nor the customer has coordinates, through the nvl in
    // kPedido.
    d["latitude"] = texto(qPedido_, "latitude");
    d["longitude"] = texto(qPedido_, "longitude");
    d["grupoReferenciaId"] = texto(qPedido_, "grupoReferenciaId");
    d["cidadeId"] = texto(qPedido_, "id_cidade_Ravex");
    ChamadaServico chamada;
    chamada.recurso = "enviarPontoReferencia";
    chamada.documento = d;
    chamada.falha = falhaPadrao("enviarPontoReferencia", "Envio de Ponto de Referência Pendente",
                                "no Envio do Ponto de Referência", Dureza::Aborta);
    auto resposta = c_.executaRavex(chamada, idApi);
    if (!resposta)
        return false;
    const auto id = c_.idObrigatorio(chamada.falha, *resposta, "data");
    if (!id)
        return false;
    // The id belongs to the customer and not to the order: its later orders send it as
    // pontoReferenciaId and skip this step.
    gravaId(db_, kGravaCliente, *id, j_.vCodigoCliente);
    c_.exibirLog("Ponto de Referência enviado com sucesso...", CorLog::Verde);
    // The log row is keyed by the id Ravex returned, as in enviarPedido; products and items use
    // their local numbers, and the two lookups use the order number.
    c_.gravaLog({"enviarPontoReferencia", TipoLog::Inclusao,
                 "Envio de Ponto de Referência Concluído", resposta->corpo, resposta->envio, *id,
                 resposta->status, idApi});
    return true;
}

// Builds the document from the current row of qItem_, which the caller is looping over, so it must
// not move or reopen that query.
bool EnvioPedidos::enviarProdutos(int idApi) {
    const std::string produto = numero(j_.vSequencialProduto);
    c_.exibirLog("Enviando Produto: " + produto);
    nlohmann::ordered_json d;
    d["codigo"] = texto(qItem_, "codigo_produto");
    d["descricao"] = texto(qItem_, "descricao");
    d["unidade"] = texto(qItem_, "unidade_medida_indea");
    d["pesoLiquido"] = texto(qItem_, "peso_liquido");
    d["pesoBruto"] = texto(qItem_, "peso_bruto");
    ChamadaServico chamada;
    chamada.recurso = "enviarProdutos";
    chamada.documento = d;
    chamada.falha = falhaPadrao("enviarProdutos", "Envio de Produto Pendente",
                                "no Envio do Produto", Dureza::Retorna);
    auto resposta = c_.executaRavex(chamada, idApi);
    if (!resposta)
        return false;
    const auto id = c_.idObrigatorio(chamada.falha, *resposta, "data");
    if (!id)
        return false;
    // Stored on the product itself, so other orders that contain it skip the registration as well.
    gravaId(db_, kGravaProduto, *id, j_.vSequencialProduto);
    c_.exibirLog("Produto: " + produto + " enviado com sucesso!", CorLog::Verde);
    c_.gravaLog({"enviarProdutos", TipoLog::Inclusao, "Envio de Produto Concluído", resposta->corpo,
                 resposta->envio, produto, resposta->status, idApi});
    return true;
}

// Sends the order header alone; the items follow one by one under the id returned here. It relies
// on qPedido_ having been reopened after the customer step.
bool EnvioPedidos::enviarPedido(int idApi) {
    c_.exibirLog("Enviando Pedido");
    qPeso_.close();
    qPeso_.setInteger("codigo_empresa", j_.vCodigoEmpresa);
    qPeso_.setFloat("sequencial_pedido", j_.vSequencialPedido);
    qPeso_.open();
    // The weight of the order's first product in product-code order, as gross and net weight.
    const std::string peso = qPeso_.eof() ? "0" : decimalPonto(texto(qPeso_, "peso_bruto"));
    nlohmann::ordered_json d;
    d["numero"] = texto(qPedido_, "sequencial_pedido");
    d["estimativaEntrega"] = textoDataJson(qPedido_.fieldByName("data_entrega").asDateTime());
    d["dataPedido"] = textoDataJson(qPedido_.fieldByName("data_emissao").asDateTime());
    d["pesoBruto"] = peso;
    d["pesoLiquido"] = peso;
    d["valorPedido"] = decimalPonto(texto(qPedido_, "valor"));
    d["observacoes"] = texto(qPedido_, "observacao");
    // Comes from the window's parameters and not from the order, so FormShow must have opened
    // Q_Parametros for the same company.
    d["unidadeId"] = texto(j_.Q_Parametros, "id_empresa_ravex");
    d["pontoReferenciaId"] = texto(qPedido_, "pontoReferenciaId");
    ChamadaServico chamada;
    chamada.recurso = "enviarPedido";
    chamada.documento = d;
    chamada.falha = falhaPadrao("enviarPedido", "Envio de Pedido Pendente", "no Envio do Pedido",
                                Dureza::Retorna, kSufixoVerique);
    auto resposta = c_.executaRavex(chamada, idApi);
    if (!resposta)
        return false;
    const auto id = c_.idObrigatorio(chamada.falha, *resposta, "data");
    if (!id)
        return false;
    // From here on a repeated run skips the header and sends just the items that lack an id.
    gravaId(db_, kGravaPedido, *id, j_.vSequencialPedido);
    c_.gravaLog({"enviarPedido", TipoLog::Inclusao, "Confirmação de Envio do Pedido Concluído",
                 resposta->corpo, resposta->envio, *id, resposta->status, idApi});
    return true;
}

// Sends the current row of qItem_ from its second opening, when the ids of products registered in
// this run are filled in.
bool EnvioPedidos::enviarItensPedido(int idApi) {
    const std::string item = numero(j_.vSequencialItemPedido);
    c_.exibirLog("Enviando Item: " + item);
    nlohmann::ordered_json d;
    d["quantidade"] = texto(qItem_, "quantidade");
    d["valorUnitario"] = decimalPonto(texto(qItem_, "valor_unitario"));
    d["produtoId"] = texto(qItem_, "prod_integracao_ravex");
    ChamadaServico chamada;
    chamada.recurso = "enviarItensPedido";
    chamada.documento = d;
    chamada.falha = falhaPadrao("enviarItensPedido", "Envio de Itens do Pedido Pendente",
                                "no Envio de Itens do Pedido", Dureza::Retorna);
    // The order is named in the address and not in the document, by the id that enviarPedido
    // stored.
    chamada.endereco.marcadores = {{":id_pedido", texto(qItem_, "ped_integracao_ravex")}};
    auto resposta = c_.executaRavex(chamada, idApi);
    if (!resposta)
        return false;
    const auto id = c_.idObrigatorio(chamada.falha, *resposta, "data");
    if (!id)
        return false;
    // Stored item by item, so a failure at the third item does not cause the first two to be sent
    // again.
    gravaId(db_, kGravaItem, *id, j_.vSequencialItemPedido);
    c_.exibirLog("Itens do Pedido: " + item + " enviado com sucesso...", CorLog::Verde);
    c_.gravaLog({"enviarItensPedido", TipoLog::Inclusao,
                 "Confirmação de Envio de Itens do Pedido Concluído", resposta->corpo,
                 resposta->envio, item, resposta->status, idApi});
    return true;
}

} // namespace

// A fresh object per call: its queries last for this run, while the last order, customer, product
// and item numbers stay in the window's fields afterwards.
void enviaPedidos(MonitoramentoViagens& janela) {
    EnvioPedidos(janela).executa();
}

} // namespace korva::trip_monitoring::ravex
