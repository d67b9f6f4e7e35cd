#pragma once
// What the route importers share: the run state, the order checks with their messages, the
// vehicle lookup, the recording of inconsistencies, the load record, the attachment of an order,
// the loading-order adjustment and the frame of a file import (one transaction, rollback of
// everything on any inconsistency or error, the file stored in the return row after a clean
// import). The PathFind and Roadnet importers derive from it; their windows (route_import/ui)
// list qryInconsistencias.
//
// A run reports through korva::dialogs() (its closing message, or the error) and through the
// progress sink; it never throws, except where an importer says so (the Roadnet pre-read).
#include "DateTime.h"
#include "PreviaRetorno.h"
#include "ProgressSink.h"
#include "Variant.h"
#include "db/Database.h"
#include "db/Query.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korva::route_import {

// Result code of an import: > 0 the id of the return created, 0 inconsistencies were found (the
// window is to be shown), -1 the run failed and has told the user already.
inline constexpr double kResultadoInconsistente = 0;
inline constexpr double kResultadoFalha = -1;

// One problem found by a run (a row of KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS).
struct Inconsistencia {
    double id = 0;
    double romaneio = 0;
    double pedido = 0; // 0 for a problem of the route as a whole
    std::string descricao;
    double empresa = 0;
    DateTime dataImportacao;
    std::string placa;
};

// A file that is not what the importer reads (wrong layout, no route): the run ends with this
// one message, shown as it is, and records nothing.
class RecusaArquivo : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ImportadorRotas {
public:
    ImportadorRotas(db::Database& database, ProgressSink& progress);
    virtual ~ImportadorRotas();
    ImportadorRotas(const ImportadorRotas&) = delete;
    ImportadorRotas& operator=(const ImportadorRotas&) = delete;

    // Expense type of the route tolls (Null counts as 0).
    Variant idTipoDespesaPedagio;

    // The inconsistencies of the run: rows appended to the query's cache, never written to the
    // table (SEQUENCIAL_PEDIDO, PLACA, DESCRICAO_INCONSISTENCIA, ...). Filled when a run ends
    // with inconsistencies.
    db::Query qryInconsistencias;

    // The inconsistencies recorded by the last run, in the order they were found.
    const std::vector<Inconsistencia>& inconsistencias() const { return inconsistencias_; }

    // Preview mode: a run checks and builds everything as an import does, inside its
    // transaction, reads what it built into previa() and rolls the whole run back. It shows no
    // closing message; refusals and errors are shown as in an import. The result code is the
    // import's (> 0 the run would succeed: the id drawn, never stored; 0 inconsistencies, in
    // qryInconsistencias; -1 refused or failed, already told to the user).
    void defineModoPrevia(bool previa) { vPrevia = previa; }
    bool modoPrevia() const { return vPrevia; }
    const PreviaRetorno& previa() const { return previa_; }
    // The same, for a window that binds its grids to the preview's queries.
    PreviaRetorno& previaEditavel() { return previa_; }

    // The order checks, in this order: the order is of the company, is not linked to a load
    // yet, is neither cancelled nor refused; all three answered by one read of the order. The
    // first that fails deletes the order's earlier inconsistency rows and records its own (with
    // the current plate and load); then the answer is true and the caller counts it.
    bool pedidoRecusado(const std::string& placa, double codigo_empresa, double pedido,
                        double romaneio);
    // The active vehicle of the plate (the importer's plate rule), or 0 after recording
    // "Veículo não cadastrado." with order 0. Does not count.
    int codigoVeiculo(const std::string& placa, double codigo_empresa, double romaneio);
    // Deletes the order's earlier inconsistency rows (the load number is not used).
    void limpaInconsistenciaPedido(double pedido, double romaneio);
    // Lets the database renumber the loading order of every load of the run (key 2).
    void AjustaOrdemPedidos();

    // The error path of a run: shows "Não foi possível importar o arquivo. Ocorreu o seguinte
    // erro: " with the error's message and answers -1.
    static double falhaImportacao(const std::exception& erro);

protected:
    // The closing messages of a run.
    static constexpr const char* kMensagemSucesso = "Arquivo importado com sucesso!";
    static constexpr const char* kMensagemInconsistencias =
        "Os pedidos listados não foram importados, existe(m) inconsistência(s) nos dados! Favor "
        "verique.";

    // Shows the progress panel for the length of a run.
    class PainelProgresso {
    public:
        explicit PainelProgresso(ProgressSink& progress) : progress_(progress) {
            progress_.showPanel();
        }
        ~PainelProgresso() { progress_.hidePanel(); }
        PainelProgresso(const PainelProgresso&) = delete;
        PainelProgresso& operator=(const PainelProgresso&) = delete;

    private:
        ProgressSink& progress_;
    };

    // The importer's condition on E.NUMERO_PLACA and :placa in the vehicle lookup.
    virtual std::string_view condicaoPlaca() const = 0;
    // Reads the file's lines (step 7 of the frame): loads, checks, attachments, counting.
    virtual void leLinhas(const std::vector<std::string_view>& linhas) = 0;
    // A closing refusal that replaces the usual inconsistency message and makes the result -1
    // (PathFind 14.6); none by default.
    virtual std::optional<std::string> recusaFinal() const { return std::nullopt; }

    // The frame of a file import from its second step (decimal separator, file, transaction,
    // return row, leLinhas, commit or rollback, stored file, loading-order adjustment, closing
    // message). Any exception becomes the error message and -1.
    double importaArquivo(const std::string& caminho, int codigo_empresa);
    // After the run's commit: stores the file in the return row and adjusts the loading order,
    // each in automatic commit, then the closing message. A failure of either is said with what
    // was committed (a warning instead of the success message); the result stays the return's.
    void concluiImportacao(double idRetorno, const std::string& conteudo);

    // FRETE_PADRAO of the company's sales parameters as text (empty when Null or missing).
    std::string leFretePadrao();
    // Draws the return's id (vIdRetorno) and inserts its row: the company, the server's time,
    // the file name, SITUACAO "F" and the SHA-256 of the file's bytes (Null when empty: no file).
    void criaRetorno(const std::string& nomeArquivo, const std::string& hashArquivo = {});
    // The refusal of a file whose bytes are those of a return of the company still stored
    // (naming that return's id and date); nullopt when there is none.
    std::optional<std::string> arquivoJaImportado(const std::string& hashArquivo);

    // Records a problem in memory (and its id under key 1 of KORVA.CLAUSULA_IN).
    virtual void registraInconsistencia(double pedido, double romaneio, double empresa,
                                        const std::string& placa, const std::string& descricao);
    // A problem with its id drawn from KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON and the server's
    // time.
    Inconsistencia novaInconsistencia(double pedido, double romaneio, double empresa,
                                      const std::string& placa, const std::string& descricao);
    // Writes one inconsistency row to KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (the stored
    // variant of the web-service import); PLACA only when the plate is not empty.
    void gravaInconsistencia(const Inconsistencia& inconsistencia);

    // Empties key 3 and draws the number of the route's load (vSequencialRomaneio).
    void novoRomaneio();
    // Inserts the load drawn by novoRomaneio (file importers' columns; no vehicle when the
    // code is 0) and adds it to key 2. Sets vCodigoVeiculo.
    void criaRomaneio(double kmFinal, double valorPedagio, int codigoVeiculo);
    // Binds what every load gets (number, company, the flags at 0, transport type, released,
    // place of dispatch, freight modality, user) and sets vCodigoVeiculo.
    void preencheRomaneio(db::Query& query, const char* tipoTransporte, int codigoVeiculo);
    // Inserts the load drawn for a Visilog route (the web-service import's columns: "TE", the
    // default freight modality as it is, no freight kind or toll, the vehicle code even when 0,
    // the plate and the carrier, Null when there is none). Sets vCodigoVeiculo.
    void criaRomaneioVisilog(const std::string& placa, int codigoVeiculo,
                             const Variant& transportadora);
    // Inserts the return-order row, opens the order (adding it to key 3), sets its load, user
    // and date plus the importer's columns, and rewrites the importer's SET list. The opened
    // order stays in qryPedido (for columns the importer reads, e.g. its delivery address).
    // codigoRotaVisilog: the web-service import's route code, stored in CODIGO_ROTA_VISILOG of
    // the return-order row; that import keeps no orders under key 3.
    void vinculaPedido(const std::string& placa, double ordemCarregamento, double pedido,
                       const std::vector<std::pair<std::string, Variant>>& colunas,
                       std::optional<double> codigoRotaVisilog = std::nullopt);
    // The columns of KORVA_VEN.PEDIDO that the importer's attachment rewrites (after
    // SEQUENCIAL_ROMANEIO, USUARIO_INCLUSAO_ROMANEIO, DATA_INCLUSAO_ROMANEIO) and those it only
    // reads; called from the derived constructor.
    void defineColunasPedido(std::vector<std::string> reescritas, std::vector<std::string> lidas);

    db::Database& database_;
    ProgressSink& progress_;

    // Run state.
    double vCodigoEmpresa = 0;
    double vIdRetorno = 0;
    double vSequencialRomaneio = 0;
    int vCodigoVeiculo = 0;
    int vInconsistencias = 0;
    std::string vFretePadrao;
    std::string vUsuario;
    bool vPrevia = false;
    // The route being read as the planner names it and its plate as written (the preview shows
    // them); set by the importer before it creates the route's load.
    std::string vRota;
    std::string vPlacaRota;

    db::Query qryPedido;

private:
    void materializaInconsistencias();

    std::vector<Inconsistencia> inconsistencias_;
    std::vector<std::string> colunasReescritas_;

    // The statements run for every order of a file, kept with their prepared statements and
    // parameters between the orders.
    db::Query qryPedidoConferido_;
    db::Query qryInsereRetornoPedido_;
    db::Query qryInsereRetornoPedidoVisilog_;

protected:
    PreviaRetorno previa_;
};

} // namespace korva::route_import
