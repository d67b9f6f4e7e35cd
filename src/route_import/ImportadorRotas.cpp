/*
 * Holds what the route imports share: order checks, vehicle lookup, creation of loads, attachment
 * of orders and the run of a file import. importaArquivo reads the file, writes the return row and
 * hands the lines to leLinhas, then commits or rolls back the single transaction by the count in
 * vInconsistencias. Within a run novoRomaneio comes before criaRomaneio, and vinculaPedido relies
 * on the load number and return id already set in the members. KORVA.CLAUSULA_IN passes lists of
 * numbers to SQL: key 1 the inconsistencies, key 2 the loads to reorder, key 3 the orders of the
 * current load.
 */
#include "ImportadorRotas.h"

#include "ArquivoRetorno.h"
#include "FormatSettings.h"
#include "LeitorLinhas.h"
#include "RotinasBanco.h"
#include "TextRoutines.h"
#include "TransacaoImportacao.h"
#include "dialogs/Dialogs.h"

#include <algorithm>
#include <optional>

namespace korva::route_import {
namespace {

// Lists whatever ids stand under key 1. The description is cut to 250 characters here, and
// materializaInconsistencias cuts its local rows to the same length.
const std::string kInconsistencias =
    "SELECT ID_INCONSISTENCIA, SEQUENCIAL_PEDIDO, PLACA, substr(DESCRICAO_INCONSISTENCIA,1,250) "
    "DESCRICAO_INCONSISTENCIA, SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA_IMPORTACAO, PLACA FROM "
    "KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS WHERE ID_INCONSISTENCIA IN (SELECT NUMERO FROM "
    "KORVA.CLAUSULA_IN WHERE CHAVE = 1)";

// Order checks: the order of the company, with its situation and the load it is linked to.
const std::string kPedidoConferido =
    "SELECT P.SITUACAO, R.SEQUENCIAL_ROMANEIO FROM KORVA_VEN.PEDIDO P, KORVA_VEN.ROMANEIO R WHERE "
    "R.SEQUENCIAL_ROMANEIO (+) = P.SEQUENCIAL_ROMANEIO AND P.SEQUENCIAL_PEDIDO=:SEQUENCIAL_PEDIDO "
    "AND P.CODIGO_EMPRESA=:CODIGO_EMPRESA";

// There is no filter by company, load or run, so every stored row of the order goes, including
// rows left by earlier imports.
const std::string kLimpaInconsistenciaPedido =
    "BEGIN DELETE FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS WHERE SEQUENCIAL_PEDIDO "
    "=:SEQUENCIAL_PEDIDO; END;";

// Vehicle lookup: the importer's plate condition goes between the two parts.
const std::string kVeiculoInicio =
    "SELECT E.CODIGO_EQUIPAMENTO FROM KORVA_FRO.EQUIPAMENTO E, KORVA_FIS.BEM B, KORVA_FRO.MODELO "
    "M WHERE E.ID_BEM = B.ID_BEM (+) AND E.CODIGO_MODELO = M.CODIGO_MODELO (+) AND ";
// Inactive vehicles are left out, so their plates are reported exactly like unknown ones. The
// importer's condition placed before this text has to use the parameter :placa, which
// codigoVeiculo binds.
const std::string kVeiculoFim = " AND E.ATIVO_INATIVO = 'A'";

const std::string kGravaInconsistencia =
    "BEGIN INSERT INTO KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (ID_INCONSISTENCIA, "
    "SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, DESCRICAO_INCONSISTENCIA, CODIGO_EMPRESA, "
    "DATA_IMPORTACAO, PLACA) VALUES (:ID_INCONSISTENCIA, :SEQUENCIAL_ROMANEIO, "
    ":SEQUENCIAL_PEDIDO, :DESCRICAO_INCONSISTENCIA, :CODIGO_EMPRESA, :DATA_IMPORTACAO, :PLACA); "
    "END;";

const std::string kFretePadrao =
    "SELECT FRETE_PADRAO FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA";

const std::string kInsereRetorno =
    "INSERT INTO KORVA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, "
    "DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO, HASH_ARQUIVO) VALUES (:ID_RETORNO_ROTEIRIZADOR, "
    ":CODIGO_EMPRESA, :DATA_IMPORTACAO, :NOME_ARQUIVO, :SITUACAO, :HASH_ARQUIVO)";

// An earlier return of the company imported from the same bytes.
const std::string kRetornoDoMesmoArquivo =
    "SELECT ID_RETORNO_ROTEIRIZADOR, DATA_IMPORTACAO FROM KORVA_VEN.RETORNO_ROTEIRIZADOR WHERE "
    "CODIGO_EMPRESA = :CODIGO_EMPRESA AND HASH_ARQUIVO = :HASH_ARQUIVO ORDER BY "
    "ID_RETORNO_ROTEIRIZADOR";

// The load of a file import; DATA and DATA_SAIDA are the server's time of the insert.
const std::string kInsereRomaneio =
    "INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, EXPORTACAO, "
    "TIPO_TRANSPORTE, EXPEDIDO, LIBERADO, VALOR_FRETE, LOCAL_EXPEDICAO, "
    "POSSUI_ROMANEIO_TRANSBORDO, CODIGO_MODALIDADE_FRETE, FRETE, DATA, DATA_SAIDA, KM_FINAL, "
    "KM_INICIAL, VALE, SOBRA, EM_EXPEDICAO, IMPRESSO_FATURAMENTO, IMPRESSO_ESTOQUE, "
    "NAO_POSSUI_BO, NAO_POSSUI_CHEQUE, PAGAR_DESCARGA, PAGAR_ENTREGA, DESPESA_ADICIONAL_FRETE, "
    "EXPEDICAO_PALM, USUARIO_VISTO, CODIGO_VEICULO, VALOR_PEDAGIO) VALUES (:SEQUENCIAL_ROMANEIO, "
    ":CODIGO_EMPRESA, :EXPORTACAO, :TIPO_TRANSPORTE, :EXPEDIDO, :LIBERADO, :VALOR_FRETE, "
    ":LOCAL_EXPEDICAO, :POSSUI_ROMANEIO_TRANSBORDO, :CODIGO_MODALIDADE_FRETE, :FRETE, SYSDATE, "
    "SYSDATE, :KM_FINAL, :KM_INICIAL, :VALE, :SOBRA, :EM_EXPEDICAO, :IMPRESSO_FATURAMENTO, "
    ":IMPRESSO_ESTOQUE, :NAO_POSSUI_BO, :NAO_POSSUI_CHEQUE, :PAGAR_DESCARGA, :PAGAR_ENTREGA, "
    ":DESPESA_ADICIONAL_FRETE, :EXPEDICAO_PALM, :USUARIO_VISTO, :CODIGO_VEICULO, :VALOR_PEDAGIO)";
// The load of a Visilog route.
const std::string kInsereRomaneioVisilog =
    "INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, EXPORTACAO, "
    "TIPO_TRANSPORTE, EXPEDIDO, LIBERADO, VALOR_FRETE, LOCAL_EXPEDICAO, "
    "POSSUI_ROMANEIO_TRANSBORDO, CODIGO_MODALIDADE_FRETE, DATA, DATA_SAIDA, KM_FINAL, KM_INICIAL, "
    "VALE, SOBRA, EM_EXPEDICAO, IMPRESSO_FATURAMENTO, IMPRESSO_ESTOQUE, NAO_POSSUI_BO, "
    "NAO_POSSUI_CHEQUE, PAGAR_DESCARGA, PAGAR_ENTREGA, DESPESA_ADICIONAL_FRETE, EXPEDICAO_PALM, "
    "USUARIO_VISTO, CODIGO_VEICULO, SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO) VALUES "
    "(:SEQUENCIAL_ROMANEIO, :CODIGO_EMPRESA, :EXPORTACAO, :TIPO_TRANSPORTE, :EXPEDIDO, :LIBERADO, "
    ":VALOR_FRETE, :LOCAL_EXPEDICAO, :POSSUI_ROMANEIO_TRANSBORDO, :CODIGO_MODALIDADE_FRETE, "
    "SYSDATE, SYSDATE, :KM_FINAL, :KM_INICIAL, :VALE, :SOBRA, :EM_EXPEDICAO, "
    ":IMPRESSO_FATURAMENTO, :IMPRESSO_ESTOQUE, :NAO_POSSUI_BO, :NAO_POSSUI_CHEQUE, "
    ":PAGAR_DESCARGA, :PAGAR_ENTREGA, :DESPESA_ADICIONAL_FRETE, :EXPEDICAO_PALM, :USUARIO_VISTO, "
    ":CODIGO_VEICULO, :SEQUENCIAL_TRANSPORTADORA, :PLACA_VEICULO)";
// The load's flags that start as 0.
constexpr const char* kFlagsRomaneio[] = {"EXPORTACAO",
                                          "EXPEDIDO",
                                          "VALOR_FRETE",
                                          "POSSUI_ROMANEIO_TRANSBORDO",
                                          "KM_INICIAL",
                                          "VALE",
                                          "SOBRA",
                                          "EM_EXPEDICAO",
                                          "IMPRESSO_FATURAMENTO",
                                          "IMPRESSO_ESTOQUE",
                                          "NAO_POSSUI_BO",
                                          "NAO_POSSUI_CHEQUE",
                                          "PAGAR_DESCARGA",
                                          "PAGAR_ENTREGA",
                                          "DESPESA_ADICIONAL_FRETE",
                                          "EXPEDICAO_PALM"};

// The id is the next value of KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO, drawn by the insert
// itself (the same value a separate NEXTVAL query would give, without its round trip).
const std::string kInsereRetornoPedido =
    "INSERT INTO KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
    "ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO) "
    "VALUES (KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO.NEXTVAL, :ID_RETORNO_ROTEIRIZADOR, "
    ":CODIGO_EMPRESA, :PLACA, :ORDEM_CARREGAMENTO, :SEQUENCIAL_PEDIDO)";

const std::string kInsereRetornoPedidoVisilog =
    "INSERT INTO KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
    "ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO, "
    "CODIGO_ROTA_VISILOG) VALUES (KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO.NEXTVAL, "
    ":ID_RETORNO_ROTEIRIZADOR, :CODIGO_EMPRESA, :PLACA, :ORDEM_CARREGAMENTO, :SEQUENCIAL_PEDIDO, "
    ":CODIGO_ROTA_VISILOG)";

const std::string kGravaArquivo = "UPDATE KORVA_VEN.RETORNO_ROTEIRIZADOR SET ARQUIVO = :ARQUIVO "
                                  "WHERE ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR";

// Runs the package procedure once for each load under key 2. With no row under that key the loop
// does nothing and the block still succeeds.
const std::string kAjustaOrdemPedidos =
    "begin for reg in(SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2) loop "
    "korva_ven.pkg_romaneio.ajusta_sequencia_pedidos(reg.numero); end loop; END;";

// The columns every attachment rewrites, before the importer's own.
const std::vector<std::string> kColunasVinculo = {
    "SEQUENCIAL_ROMANEIO", "USUARIO_INCLUSAO_ROMANEIO", "DATA_INCLUSAO_ROMANEIO"};

const std::string kMensagemErro = "Não foi possível importar o arquivo. Ocorreu o seguinte erro: ";
const std::string kFalhaGravarArquivo =
    "não foi possível guardar o arquivo no retorno (\"Visualizar Arquivo de Retorno\" não o "
    "mostrará): ";
const std::string kFalhaAjustarOrdem = "não foi possível ajustar a ordem dos pedidos nas cargas: ";

// Opens the query and leaves it open, so that callers can read the fields of the first row right
// after a true result.
bool temLinha(db::Query& query) {
    query.open();
    return query.recordCount() > 0;
}

} // namespace

// The queries that run for each order are members and are reused with new parameter values.
// qryPedido gets no SQL here: defineColunasPedido has to supply it before the first vinculaPedido.
ImportadorRotas::ImportadorRotas(db::Database& database, ProgressSink& progress)
    : qryInconsistencias(database, kInconsistencias), database_(database), progress_(progress),
      qryPedido(database), qryPedidoConferido_(database, kPedidoConferido),
      qryInsereRetornoPedido_(database, kInsereRetornoPedido),
      qryInsereRetornoPedidoVisilog_(database, kInsereRetornoPedidoVisilog), previa_(database) {}

ImportadorRotas::~ImportadorRotas() = default;

// ---------------------------------------------------------------------------------------------
// Order checks and vehicle lookup

bool ImportadorRotas::pedidoRecusado(const std::string& placa, double codigo_empresa, double pedido,
                                     double romaneio) {
    // Returns true when the order must not be attached. The tests run in a fixed order and only
    // the first reason is reported: a cancelled order that is linked to load 812 is told as linked
    // to 812, not as cancelled.
    db::Query& query = qryPedidoConferido_;
    query.setFloat("SEQUENCIAL_PEDIDO", pedido);
    query.setFloat("CODIGO_EMPRESA", codigo_empresa);
    std::string motivo;
    if (!temLinha(query)) {
        // The query filters by order and company together, so an order number that does not exist
        // gets this same message as an order of another company.
        motivo = "O pedido não é da empresa selecionada.";
    } else if (const db::Field carga = query.fieldByName("SEQUENCIAL_ROMANEIO"); !carga.isNull()) {
        // The column comes from ROMANEIO through the outer join. It is Null for an order without a
        // load, and also for one whose load number has no row in ROMANEIO, so both go on to the
        // status check.
        motivo = "O pedido já está vinculado ao romaneio " + floatToStr(carga.asFloat()) + ".";
    } else if (const std::string situacao = query.fieldByName("SITUACAO").asString();
               situacao == "C" || situacao == "R") {
        motivo = "O pedido está cancelado ou reprovado.";
    } else {
        return false;
    }
    // Has to run before the registration. An importer that stores its inconsistencies in the table
    // would otherwise have the new row deleted again along with the old ones.
    limpaInconsistenciaPedido(pedido, romaneio);
    registraInconsistencia(pedido, romaneio, codigo_empresa, placa, motivo);
    return true;
}

int ImportadorRotas::codigoVeiculo(const std::string& placa, double codigo_empresa,
                                   double romaneio) {
    // Returns the equipment code, or 0 after registering an inconsistency. Callers therefore have
    // to treat 0 as "no vehicle". When several active vehicles match the plate condition, the
    // first row returned is taken.
    db::Query query(database_, kVeiculoInicio + std::string(condicaoPlaca()) + kVeiculoFim);
    query.setText("placa", placa);
    if (temLinha(query))
        return static_cast<int>(query.fieldByName("CODIGO_EQUIPAMENTO").asInteger());
    // The order number is 0 because the problem belongs to the route and its plate, not to one
    // order.
    registraInconsistencia(0, romaneio, codigo_empresa, placa, "Veículo não cadastrado.");
    return 0;
}

void ImportadorRotas::limpaInconsistenciaPedido(double pedido, double /*romaneio*/) {
    // The load number is ignored: the delete goes by order alone. It runs on the current
    // connection without a commit of its own, so it shares the fate of the caller's transaction.
    db::Query query(database_, kLimpaInconsistenciaPedido);
    query.setFloat("SEQUENCIAL_PEDIDO", pedido);
    query.execSql();
}

void ImportadorRotas::AjustaOrdemPedidos() {
    // Works on the loads that criaRomaneio put under key 2. concluiImportacao calls it after the
    // commit, so those rows still have to be there at that point.
    db::Query query(database_, kAjustaOrdemPedidos);
    query.execSql();
}

// ---------------------------------------------------------------------------------------------
// Inconsistencies

Inconsistencia ImportadorRotas::novaInconsistencia(double pedido, double romaneio, double empresa,
                                                   const std::string& placa,
                                                   const std::string& descricao) {
    Inconsistencia inconsistencia;
    // The id is drawn from the sequence even for rows that are only kept in memory, because key 1
    // and the list in the window identify a row by it. A rollback does not give sequence values
    // back, so gaps in the ids are normal.
    inconsistencia.id = ProximoValorSequence(database_, "KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON");
    inconsistencia.romaneio = romaneio;
    inconsistencia.pedido = pedido;
    inconsistencia.descricao = descricao;
    inconsistencia.empresa = empresa;
    inconsistencia.dataImportacao = DataHoraServidor(database_);
    inconsistencia.placa = placa;
    return inconsistencia;
}

void ImportadorRotas::registraInconsistencia(double pedido, double romaneio, double empresa,
                                             const std::string& placa,
                                             const std::string& descricao) {
    // The default keeps the row in memory, since a file import with inconsistencies is rolled back
    // and would lose rows written to the table. Importers can override this to store them.
    // vInconsistencias, the counter by which importaArquivo decides, is not raised here.
    inconsistencias_.push_back(novaInconsistencia(pedido, romaneio, empresa, placa, descricao));
    InsereClausulaIn(database_, 1, Variant(inconsistencias_.back().id));
}

void ImportadorRotas::gravaInconsistencia(const Inconsistencia& inconsistencia) {
    // Writes one row to the table and leaves the commit to the caller. An empty plate is stored as
    // Null, the same way materializaInconsistencias shows it.
    db::Query query(database_, kGravaInconsistencia);
    query.setFloat("ID_INCONSISTENCIA", inconsistencia.id);
    query.setFloat("SEQUENCIAL_ROMANEIO", inconsistencia.romaneio);
    query.setFloat("SEQUENCIAL_PEDIDO", inconsistencia.pedido);
    query.setText("DESCRICAO_INCONSISTENCIA", inconsistencia.descricao);
    query.setFloat("CODIGO_EMPRESA", inconsistencia.empresa);
    query.setDateTime("DATA_IMPORTACAO", inconsistencia.dataImportacao);
    if (inconsistencia.placa.empty())
        query.setNull("PLACA");
    else
        query.setText("PLACA", inconsistencia.placa);
    query.execSql();
}

// The run's inconsistencies go into the cache of the window's query only (cached-update mode
// without update statements): the table never receives them.
void ImportadorRotas::materializaInconsistencias() {
    // Closing and reopening starts from a fresh result, so rows appended locally by an earlier
    // call do not appear twice.
    qryInconsistencias.close();
    qryInconsistencias.open();
    for (const auto& inconsistencia : inconsistencias_)
        qryInconsistencias.appendLocal(
            {{"ID_INCONSISTENCIA", inconsistencia.id},
             {"SEQUENCIAL_ROMANEIO", inconsistencia.romaneio},
             {"SEQUENCIAL_PEDIDO", inconsistencia.pedido},
             {"DESCRICAO_INCONSISTENCIA", std::string(utf8::left(inconsistencia.descricao, 250))},
             {"CODIGO_EMPRESA", inconsistencia.empresa},
             {"DATA_IMPORTACAO", inconsistencia.dataImportacao},
             {"PLACA", inconsistencia.placa.empty() ? Variant() : Variant(inconsistencia.placa)}});
    // Appending moves the position through the new rows; the list should start at its first one.
    qryInconsistencias.first();
}

// ---------------------------------------------------------------------------------------------
// Loads and attachments

void ImportadorRotas::novoRomaneio() {
    // Key 3 collects the orders of one load only, so it is emptied before the next load begins.
    ExcluiClausulaIn(database_, 3);
    // Only the number is drawn here; the row is inserted by criaRomaneio or criaRomaneioVisilog.
    // Having the number first lets inconsistencies found before the insert name the load.
    vSequencialRomaneio = ProximoValorSequence(database_, "KORVA_VEN.SQ_ROMANEIO");
}

void ImportadorRotas::preencheRomaneio(db::Query& query, const char* tipoTransporte,
                                       int codigoVeiculo) {
    // Fills the parameters that both load inserts have in common and remembers the vehicle as that
    // of the current load. The caller still has to set KM_FINAL, CODIGO_VEICULO and the parameters
    // found in its own statement only, and then execute it.
    vCodigoVeiculo = codigoVeiculo;
    query.setFloat("SEQUENCIAL_ROMANEIO", vSequencialRomaneio);
    query.setFloat("CODIGO_EMPRESA", vCodigoEmpresa);
    // Each name in kFlagsRomaneio has to be a parameter of both inserts. LIBERADO is not in the
    // list because it starts as 1, and KM_FINAL is not because file imports give it a value.
    for (const char* flag : kFlagsRomaneio)
        query.setInteger(flag, 0);
    query.setText("TIPO_TRANSPORTE", tipoTransporte);
    query.setInteger("LIBERADO", 1);
    query.setText("LOCAL_EXPEDICAO", "L");
    query.setText("CODIGO_MODALIDADE_FRETE", vFretePadrao);
    query.setText("USUARIO_VISTO", vUsuario);
}

void ImportadorRotas::criaRomaneio(double kmFinal, double valorPedagio, int codigoVeiculo) {
    // Inserts the load under the number drawn by novoRomaneio, which therefore has to be called
    // once for each load before this.
    db::Query query(database_, kInsereRomaneio);
    preencheRomaneio(query, "PR", codigoVeiculo);
    query.setText("FRETE", "E");
    query.setFloat("KM_FINAL", kmFinal);
    // 0 is what codigoVeiculo returns for an unknown plate. It becomes Null, so the column does
    // not refer to a vehicle with code 0.
    if (codigoVeiculo == 0)
        query.setNull("CODIGO_VEICULO");
    else
        query.setInteger("CODIGO_VEICULO", codigoVeiculo);
    query.setFloat("VALOR_PEDAGIO", valorPedagio);
    query.execSql();
    // Marks the load for AjustaOrdemPedidos, which reorders its orders once the import is
    // committed.
    InsereClausulaIn(database_, 2, Variant(vSequencialRomaneio));
    // vRota and vPlacaRota are read here, so the importer has to set them for the current route
    // before it creates the load.
    previa_.anotaRomaneio(vSequencialRomaneio, vRota, vPlacaRota);
}

void ImportadorRotas::criaRomaneioVisilog(const std::string& placa, int codigoVeiculo,
                                          const Variant& transportadora) {
    // Unlike criaRomaneio this also writes the carrier and the plate to the load, and it neither
    // puts the load under key 2 nor notes it for the preview.
    db::Query query(database_, kInsereRomaneioVisilog);
    preencheRomaneio(query, "TE", codigoVeiculo);
    query.setInteger("KM_FINAL", 0);
    query.setInteger("CODIGO_VEICULO", codigoVeiculo);
    // Passed as a Variant because a vehicle may have no carrier, in which case the value is Null.
    query.setParam("SEQUENCIAL_TRANSPORTADORA", transportadora);
    query.setText("PLACA_VEICULO", placa);
    query.execSql();
}

void ImportadorRotas::defineColunasPedido(std::vector<std::string> reescritas,
                                          std::vector<std::string> lidas) {
    // Builds the SELECT of qryPedido and has to run before the first vinculaPedido. The column
    // order matters: SEQUENCIAL_PEDIDO is field 0, the three link columns are fields 1 to 3, the
    // importer's rewritten columns start at 4 and the columns that are only read come last. The
    // names go into the SQL as text, so they have to be plain column names of PEDIDO.
    colunasReescritas_ = kColunasVinculo;
    colunasReescritas_.insert(colunasReescritas_.end(), reescritas.begin(), reescritas.end());
    std::string sql = "SELECT SEQUENCIAL_PEDIDO";
    for (const auto& coluna : colunasReescritas_)
        sql += ", " + coluna;
    for (const auto& coluna : lidas)
        sql += ", " + coluna;
    sql += " FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO =:SEQUENCIAL_PEDIDO";
    qryPedido.setSql(std::move(sql));
    // Names the table and key for the update, so that the post in vinculaPedido changes the row of
    // that one order.
    qryPedido.setUpdateTable("KORVA_VEN.PEDIDO", {"SEQUENCIAL_PEDIDO"});
}

void ImportadorRotas::vinculaPedido(const std::string& placa, double ordemCarregamento,
                                    double pedido,
                                    const std::vector<std::pair<std::string, Variant>>& colunas,
                                    std::optional<double> codigoRotaVisilog) {
    {
        // The presence of a route code selects the statement, because only the Visilog insert has
        // the CODIGO_ROTA_VISILOG parameter. It has to be set under the same condition below.
        db::Query& query =
            codigoRotaVisilog ? qryInsereRetornoPedidoVisilog_ : qryInsereRetornoPedido_;
        query.setFloat("ID_RETORNO_ROTEIRIZADOR", vIdRetorno);
        query.setFloat("CODIGO_EMPRESA", vCodigoEmpresa);
        query.setText("PLACA", placa);
        query.setFloat("ORDEM_CARREGAMENTO", ordemCarregamento);
        query.setFloat("SEQUENCIAL_PEDIDO", pedido);
        if (codigoRotaVisilog)
            query.setFloat("CODIGO_ROTA_VISILOG", *codigoRotaVisilog);
        query.execSql();
    }

    // The query still holds the previous order. It is closed before the parameter changes so that
    // the open fetches this order's row.
    qryPedido.close();
    qryPedido.setFloat("SEQUENCIAL_PEDIDO", pedido);
    qryPedido.open();
    // Key 3 is filled for file imports only; a Visilog attachment leaves it alone.
    if (!codigoRotaVisilog)
        InsereClausulaIn(database_, 3, Variant(pedido));

    std::vector<std::pair<std::string, Variant>> valores = {
        {"SEQUENCIAL_ROMANEIO", Variant(vSequencialRomaneio)},
        {"USUARIO_INCLUSAO_ROMANEIO", Variant(vUsuario)},
        {"DATA_INCLUSAO_ROMANEIO", Variant(DataHoraServidor(database_))}};
    // The importer's values come after the link values. The search below does not stop at the
    // first match, so a later entry with the same name wins. A name that was not given to
    // defineColunasPedido as rewritten is never looked up, and its value is silently not written.
    valores.insert(valores.end(), colunas.begin(), colunas.end());
    qryPedido.edit();
    // The whole SET list, always in the same order: each column gets its new value or is
    // rewritten with the one it has.
    // The columns follow SEQUENCIAL_PEDIDO in the query, in the order of the list.
    for (size_t i = 0; i < colunasReescritas_.size(); ++i) {
        const std::string& coluna = colunasReescritas_[i];
        const Variant* novo = nullptr;
        for (const auto& [nome, valor] : valores)
            if (nome == coluna)
                novo = &valor;
        // Field 0 is SEQUENCIAL_PEDIDO, hence the + 1: for i = 0 the old value comes from field 1
        // (SEQUENCIAL_ROMANEIO), for i = 3 from field 4, the importer's first own column. Changing
        // the column order in defineColunasPedido without this line would write values into the
        // wrong columns.
        qryPedido.setField(coluna, novo ? *novo : qryPedido.field(static_cast<int>(i) + 1).value());
    }
    qryPedido.post();
}

// ---------------------------------------------------------------------------------------------
// The frame of a file import

namespace {

// A file without a line that holds anything has no route to import.
bool semRotas(const std::vector<std::string_view>& linhas) {
    // all_of is true for an empty list, so a file without lines counts as having no routes, just
    // like one with blank lines only.
    return std::all_of(linhas.begin(), linhas.end(),
                       [](std::string_view linha) { return Trim(linha).empty(); });
}

} // namespace

// Returns the id of the return, kResultadoInconsistente or kResultadoFalha. Errors derived from
// std::exception are shown to the user here and do not reach the caller. In preview mode the id
// belongs to a return that has been rolled back, so it must not be used to look the return up
// afterwards.
double ImportadorRotas::importaArquivo(const std::string& caminho, int codigo_empresa) {
    PainelProgresso painel(progress_);
    // The same object can run several imports, so everything left by the previous run is cleared
    // before anything can fail.
    inconsistencias_.clear();
    previa_.limpa();
    vCodigoEmpresa = codigo_empresa;
    vInconsistencias = 0;
    vSequencialRomaneio = 0;
    vCodigoVeiculo = 0;
    try {
        double idRetorno = 0;
        // Declared outside the inner block because concluiImportacao needs the bytes after the
        // transaction has ended. The lines are views into this string, so it must not change while
        // they are in use.
        std::string conteudo;
        {
            // Route files write their numbers with a decimal point.
            DecimalSeparatorGuard separador('.');
            conteudo = leArquivoRetorno(caminho);
            const auto linhas = separaLinhas(conteudo);
            if (semRotas(linhas))
                throw RecusaArquivo("Não foi possível importar o arquivo!\nO arquivo não contém "
                                    "rotas: \"" +
                                    nomeArquivoRetorno(caminho) +
                                    "\" está vazio ou só tem linhas em branco.");
            const std::string hash = hashArquivoRetorno(conteudo);

            // Drops the rows shown by an earlier run. A file refused as blank or unreadable does
            // not get this far, so the earlier list stays as it was.
            qryInconsistencias.close();
            qryInconsistencias.open();
            TransacaoImportacao transacao(database_);
            // Inside the transaction: another import of the same file waits for this one.
            if (const auto repetido = arquivoJaImportado(hash)) {
                dialogs().message(MessageKind::Warning, *repetido);
                return kResultadoFalha;
            }

            // A company without a parameters row, or with an empty default, gets "0" as the
            // freight mode of its loads.
            vFretePadrao = leFretePadrao();
            if (vFretePadrao.empty())
                vFretePadrao = "0";
            vUsuario = UsuarioBanco(database_);
            // Has to precede leLinhas: it sets vIdRetorno, which every attached order stores.
            criaRetorno(nomeArquivoRetorno(caminho), hash);

            progress_.setLabel("Importando " + nomeArquivoRetorno(caminho) + "...");
            progress_.setMaximum(static_cast<int>(linhas.size()));
            progress_.setPosition(0);
            leLinhas(linhas);

            if (vInconsistencias > 0)
                materializaInconsistencias();
            if (vPrevia) {
                // Read before the rollback below, since the return with this id exists only inside
                // the transaction.
                previa_.le(vIdRetorno, true);
                previa_.recusada = vInconsistencias > 0;
            }
            // A file import is all or nothing: with 40 orders of which one is refused, the other
            // 39 are not stored either. A preview is always rolled back, even without
            // inconsistencies.
            if (vInconsistencias > 0 || vPrevia)
                transacao.rollback();
            else
                transacao.commit();
            idRetorno = vIdRetorno;
        }

        if (vInconsistencias > 0) {
            // An importer can replace the list of inconsistencies by one final refusal, which then
            // counts as a failure. It is shown in a preview too, whereas the general message below
            // is left out there.
            if (const auto recusa = recusaFinal()) {
                dialogs().message(MessageKind::Error, *recusa);
                return kResultadoFalha;
            }
            if (!vPrevia)
                dialogs().message(MessageKind::Error, kMensagemInconsistencias);
            return kResultadoInconsistente;
        }
        if (vPrevia)
            return idRetorno;

        concluiImportacao(idRetorno, conteudo);
        return idRetorno;
    } catch (const RecusaArquivo& recusa) {
        // A refusal is an expected outcome with a complete text of its own, so it is shown without
        // the prefix that falhaImportacao adds.
        dialogs().message(MessageKind::Information, recusa.what());
        return kResultadoFalha;
    } catch (const std::exception& erro) {
        // The transaction is rolled back and the decimal separator restored by now.
        return falhaImportacao(erro);
    }
}

void ImportadorRotas::concluiImportacao(double idRetorno, const std::string& conteudo) {
    // The loads are committed: a failure from here on is said as what it is, never as a failed
    // import (the return exists, and the same file would be refused as imported already).
    std::vector<std::string> falhas;
    // The two steps have separate handlers so that a failure to keep the file does not prevent the
    // orders from being adjusted. If both fail, the closing warning lists two lines.
    try {
        db::Query arquivo(database_, kGravaArquivo);
        // The bytes are stored as they were read, the same content the hash was taken from.
        arquivo.setBlob("ARQUIVO", Blob(conteudo.begin(), conteudo.end()));
        arquivo.setFloat("ID_RETORNO_ROTEIRIZADOR", idRetorno);
        arquivo.execSql();
    } catch (const std::exception& erro) {
        falhas.push_back(kFalhaGravarArquivo + erro.what());
    }
    try {
        AjustaOrdemPedidos();
    } catch (const std::exception& erro) {
        falhas.push_back(kFalhaAjustarOrdem + erro.what());
    }
    if (falhas.empty()) {
        dialogs().message(MessageKind::Information, kMensagemSucesso);
        return;
    }
    std::string texto = "Arquivo importado: o retorno " + floatToStr(idRetorno) +
                        " e as suas cargas foram gravados. Depois da importação, porém:";
    for (const auto& falha : falhas)
        texto += "\n- " + falha;
    texto += "\nNão importe o arquivo de novo.";
    dialogs().message(MessageKind::Warning, texto);
}

std::string ImportadorRotas::leFretePadrao() {
    // Gives an empty string both when the company has no parameters row and when the column is
    // empty; the caller chooses the replacement.
    db::Query frete(database_, kFretePadrao);
    frete.setFloat("CODIGO_EMPRESA", vCodigoEmpresa);
    frete.open();
    return frete.recordCount() > 0 ? frete.field(0).asString() : std::string();
}

void ImportadorRotas::criaRetorno(const std::string& nomeArquivo, const std::string& hashArquivo) {
    // Sets the member that vinculaPedido writes into each return-order row, so a return has to be
    // created before any order is attached.
    vIdRetorno = ProximoValorSequence(database_, "KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR");
    db::Query retorno(database_, kInsereRetorno);
    retorno.setFloat("ID_RETORNO_ROTEIRIZADOR", vIdRetorno);
    retorno.setFloat("CODIGO_EMPRESA", vCodigoEmpresa);
    retorno.setDateTime("DATA_IMPORTACAO", DataHoraServidor(database_));
    retorno.setText("NOME_ARQUIVO", nomeArquivo);
    retorno.setText("SITUACAO", "F");
    // Null never equals anything in the search for an earlier return, so a return stored without a
    // hash cannot block a later import.
    if (hashArquivo.empty())
        retorno.setNull("HASH_ARQUIVO");
    else
        retorno.setText("HASH_ARQUIVO", hashArquivo);
    retorno.execSql();
}

std::optional<std::string> ImportadorRotas::arquivoJaImportado(const std::string& hashArquivo) {
    // Only returns of the same company count, so another company may import the same file. The
    // rows are ordered by id and the first is reported: if returns 15 and 22 share the hash, the
    // message names 15.
    db::Query query(database_, kRetornoDoMesmoArquivo);
    query.setFloat("CODIGO_EMPRESA", vCodigoEmpresa);
    query.setText("HASH_ARQUIVO", hashArquivo);
    if (!temLinha(query))
        return std::nullopt;
    return mensagemArquivoJaImportado(query.fieldByName("ID_RETORNO_ROTEIRIZADOR").asFloat(),
                                      query.fieldByName("DATA_IMPORTACAO").asDateTime());
}

double ImportadorRotas::falhaImportacao(const std::exception& erro) {
    // Shows the error and yields the failure result in one step, so that a catch handler can
    // simply return this call.
    dialogs().message(MessageKind::Error, kMensagemErro + erro.what());
    return kResultadoFalha;
}

} // namespace korva::route_import
