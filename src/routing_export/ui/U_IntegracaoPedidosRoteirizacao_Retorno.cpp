// The routing window's return actions: "Processar Retorno" (a preview of what the return would
// create first, then the import when the user chooses "Importar"), the routed loads' details and
// the undoing of a return. The work is in route_import (RetornoRoteirizador, the importers and
// RoteirizadosDetalhes); the handlers choose, ask and show.
#include "U_IntegracaoPedidosRoteirizacao.h"

#include "dialogs/Dialogs.h"
#include "route_import/ArquivoRetorno.h"
#include "route_import/RetornoRoteirizador.h"
#include "route_import/ui/U_ImportacaoPathFindRotas.h"
#include "route_import/ui/U_ImportacaoRoadnetRotas.h"
#include "route_import/ui/U_ImportacaoVisilogRotas.h"
#include "route_import/ui/U_PreviaRetorno.h"
#include "route_import/ui/U_RoteirizadosDetalhes.h"
#include "trip_monitoring/ui/U_IntegracaoMonitoramentoViagens.h"
#include "ui/DataGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

#include <memory>
#include <utility>

using namespace korva::route_import;

void TF_IntegracaoPedidosRoteirizacao::criaRoteirizadosDetalhes() {
    if (!F_RoteirizadosDetalhes)
        F_RoteirizadosDetalhes =
            new TF_RoteirizadosDetalhes(dataModule_.Database1, Q_Parametros, this);
}

void TF_IntegracaoPedidosRoteirizacao::liberaRoteirizadosDetalhes() {
    // Owned by this form (its Qt parent) until released here.
    delete std::exchange(F_RoteirizadosDetalhes, nullptr);
}

void TF_IntegracaoPedidosRoteirizacao::B_ProcessarRetornoClick() {
    if (!korva::dialogs().question(kPerguntaProcessarRetorno))
        return;
    const auto importacao = importacaoDoLayout(ParametrosRetorno::ler(Q_Parametros));
    if (importacao == ImportacaoRetorno::Nenhuma)
        return;
    const auto empresa = Q_Empresa.active() && !Q_Empresa.eof()
                             ? Q_Empresa.fieldByName("CODIGO_EMPRESA").asInteger()
                             : 0;
    if (empresa == 0) {
        korva::dialogs().message(korva::MessageKind::Information, kSelecioneEmpresa);
        if (cmbEmpresa->isVisible() && cmbEmpresa->isEnabled())
            cmbEmpresa->setFocus();
        return;
    }
    switch (importacao) {
    case ImportacaoRetorno::PathFind:
    case ImportacaoRetorno::PathFind14_6:
    case ImportacaoRetorno::Roadnet:
        processaRetornoArquivo(static_cast<int>(empresa));
        break;
    case ImportacaoRetorno::Visilog:
        processaRetornoVisilog(static_cast<int>(empresa));
        break;
    case ImportacaoRetorno::Ravex:
        // Layout 4: the monitoring window, embedded, imports the routes Ravex planned.
        korva::trip_monitoring::ui::abreMonitoramentoEmbutido(
            dataModule_.Database1, static_cast<int>(empresa), this,
            [](TF_IntegracaoMonitoramentoViagens& janela) { janela.btnProcessaRetornoClick(); });
        reabreRetornos();
        break;
    case ImportacaoRetorno::Nenhuma:
        break;
    }
}

void TF_IntegracaoPedidosRoteirizacao::processaRetornoArquivo(int codigoEmpresa) {
    const auto parametros = ParametrosRetorno::ler(Q_Parametros);
    const auto importacao = importacaoDoLayout(parametros);
    const auto caminho =
        korva::dialogs().openFileName(kTituloArquivoRetorno, kFiltroArquivoRetorno);
    if (!caminho)
        return;
    // The window of the run is released on every path (unique_ptr), also when the import raises.
    const QString origem = QString::fromStdString(nomeArquivoRetorno(*caminho));
    // The preview first (nothing written); the import only when the user chooses "Importar".
    if (importacao == ImportacaoRetorno::Roadnet) {
        auto janela =
            std::make_unique<TF_ImportacaoRoadnetRotas>(dataModule_.Database1, progress(), this);
        janela->idTipoDespesaPedagio = tipoDespesaPedagio(parametros.idTipoDespesaPedagio);
        const auto importa = [&] { return janela->processaRetorno(*caminho, codigoEmpresa); };
        if (!previaAprovada(janela->importador(), origem, importa, this))
            return;
        if (importa() == kResultadoInconsistente)
            janela->exec();
    } else {
        auto janela =
            std::make_unique<TF_ImportacaoPathFindRotas>(dataModule_.Database1, progress(), this);
        janela->idTipoDespesaPedagio = tipoDespesaPedagio(parametros.idTipoDespesaPedagio);
        const auto importa = [&] {
            return importacao == ImportacaoRetorno::PathFind14_6
                       ? janela->processaRetorno14_6(*caminho, codigoEmpresa)
                       : janela->processaRetorno(*caminho, codigoEmpresa);
        };
        if (!previaAprovada(janela->importador(), origem, importa, this))
            return;
        if (importa() == kResultadoInconsistente)
            janela->exec();
    }
    reabreRetornos();
}

void TF_IntegracaoPedidosRoteirizacao::processaRetornoVisilog(int codigoEmpresa) {
    // The window of the run is released on every path (unique_ptr).
    auto janela = std::make_unique<TF_ImportacaoVisilogRotas>(dataModule_.Database1, progress(),
                                                              codigoEmpresa, this);
    // The period as the window shows it ("dd/mm/yyyy").
    const auto rotas = rotasVisilogDoPeriodo(Q_Parametros, edtDataInicial->text().toStdString(),
                                             edtDataFinal->text().toStdString());
    if (rotas.situacao != RotasVisilog::Situacao::Rotas)
        return;
    // The preview of the routes as they are now; the import reads the same answer.
    const auto importa = [&] { return janela->processaRetorno(rotas.json); };
    if (!previaAprovada(janela->importador(), QStringLiteral("Rotas Visilog do período"), importa,
                        this))
        return;
    if (importa() == kResultadoInconsistente)
        janela->exec();
    reabreRetornos();
}

void TF_IntegracaoPedidosRoteirizacao::reabreRetornos(std::optional<double> idRetorno) {
    try {
        qryRetornoBeforeOpen();
    } catch (...) {
        cxGridRota->refresh();
        throw;
    }
    cxGridRota->refresh();
    if (idRetorno && qryRetorno.locate("ID_RETORNO_ROTEIRIZADOR", korva::Variant(*idRetorno)))
        cxGridRota->setCurrentRow(qryRetorno.recNo());
    cxGridRotaDBTableView1CustomDrawCell(cxGridRota->currentRow());
}

void TF_IntegracaoPedidosRoteirizacao::btnDetalhesRotaClick() {
    criaRoteirizadosDetalhes();
    F_RoteirizadosDetalhes->dsrRetorno = &qryRetorno;
    F_RoteirizadosDetalhes->exec();
}

void TF_IntegracaoPedidosRoteirizacao::btnExcluirRotaClick() {
    if (!qryRetorno.active() || qryRetorno.eof())
        return;
    const double id = qryRetorno.fieldByName("ID_RETORNO_ROTEIRIZADOR").asFloat();
    desfazerRetorno(dataModule_.Database1, id, layout(), [this, id] { reabreRetornos(id); });
}
