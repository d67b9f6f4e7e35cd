#pragma once
// "Consulta Cliente Sefaz": before the pending orders are exported, the clients of the ticked
// orders whose category asks for it are checked at the state tax registry. The routing window
// creates this dialog with its pending list and calls gerenciaConsultaClienteSefaz(); the dialog
// shows itself (modally) only when a ticked order needs the check. The check itself is the core
// class ConsultaClienteSefaz; the dialog shows its result rows, label and progress bar.
#include "U_Datamodule_Library.h"
#include "ui/C_Form5.h"

#ifndef Q_MOC_RUN
#include "registry_lookups/ConsultaClienteSefaz.h"
#include "registry_lookups/U_SEFAZ.h"
#endif

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QTableWidget;

namespace korva::db {
class Query;
}

class TF_ConsultaClienteSefazMultiSelecao : public korva::ui::TF_Single_Form5 {
    Q_OBJECT
public:
    TF_ConsultaClienteSefazMultiSelecao(korva::TDataModule_Library& dataModule,
                                        korva::db::Query& pedidos, QWidget* owner);
    ~TF_ConsultaClienteSefazMultiSelecao() override;

    QLabel* lblConsultandoPedido = nullptr;
    QProgressBar* barraProgressoConsulta = nullptr;
    // The result table (read-only): Pedido, Cliente, Situação Sefaz, Bloqueado and the hidden COR.
    QTableWidget* cxGridConsulta = nullptr;

    // Shows the dialog modally when a ticked order of the pending list needs the check.
    void gerenciaConsultaClienteSefaz();
    // The check of the ticked orders, appending one result row per checked order.
    void consultarDadosSefaz();

    void FormCreate() override;
    void FormShow() override;

    // How gerenciaConsultaClienteSefaz shows the dialog: exec() (modal) unless a test or another
    // front end installs its own way for as long as the returned guard lives (e.g. show(), read
    // the result, close()), so that nothing waits for a user.
    using ModoExibicao = std::function<void(TF_ConsultaClienteSefazMultiSelecao&)>;
    class ExibicaoInstalada {
    public:
        explicit ExibicaoInstalada(ModoExibicao modo);
        ~ExibicaoInstalada();
        ExibicaoInstalada(const ExibicaoInstalada&) = delete;
        ExibicaoInstalada& operator=(const ExibicaoInstalada&) = delete;

    private:
        ModoExibicao anterior_;
    };

    // The registry query object the dialog owns.
    korva::registry::TF_SEFAZ& sefaz() { return *sefaz_; }

private:
    class LabelProgress;

    korva::TDataModule_Library& dataModule_;
    korva::db::Query& pedidos_;
    std::unique_ptr<korva::registry::TF_SEFAZ> sefaz_;
    std::unique_ptr<LabelProgress> progress_;

    void appendRow(const korva::registry::ResultadoConsulta& row);

    static ModoExibicao& modoExibicao();
};
