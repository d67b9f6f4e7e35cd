// "Processar Retorno" of the routing window under layout 2: the routes of the window's period
// from the Visilog stand-in (korva-services' code on a loopback port, reading the test's demo
// database), the Visilog window on inconsistencies, "[]" and a missing server address.
#include "LoopbackServer.h"
#include "RetornoWindowFixture.h"
#include "route_import/RetornoRoteirizador.h"
#include "route_import/RoterizacaoVisilogWS.h"
#include "route_import/ui/U_ImportacaoVisilogRotas.h"
#include "route_import/ui/U_PreviaRetorno.h"
#include "ui/DataGrid.h"
#include "visilog/ServicoVisilog.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

#include <cstdlib>

namespace korva::route_import::test {
namespace {

class ProcessarRetornoVisilogTest : public RetornoWindowFixture {
protected:
    ProcessarRetornoVisilogTest() {
        service.configuracao().banco = demo.path();
        service.mount(server);
        listening = std::make_unique<services::LoopbackServer>(server);
        setenv(kVariavelEnderecoVisilog, listening->address().c_str(), 1);
        unsetenv(kVariavelNamespaceVisilog);
    }
    ~ProcessarRetornoVisilogTest() override { unsetenv(kVariavelEnderecoVisilog); }

    std::string returnCount() const {
        return rawColumn("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR").at(0);
    }

    services::visilog::ServicoVisilog service;
    httplib::Server server;
    std::unique_ptr<services::LoopbackServer> listening;
};

TEST_F(ProcessarRetornoVisilogTest, InconsistenciesOfTheServicesRoutesAreShownInItsWindow) {
    openWindow(2);
    const auto before = listedReturns();
    Lines shown;
    QString caption;
    QString aviso;
    const int windows = whileModal(
        [&] { form->B_ProcessarRetornoClick(); },
        [&](QDialog& dialog) {
            if (auto* previa = qobject_cast<TF_PreviaRetorno*>(&dialog))
                aviso = previa->lblAviso->isHidden() ? QString() : previa->lblAviso->text();
            if (auto* window = qobject_cast<TF_ImportacaoVisilogRotas*>(&dialog)) {
                caption = window->windowTitle();
                for (int row : window->cxGridPendentes->displayRows())
                    shown.push_back(
                        window->cxGridPendentes->displayText(row, "SEQUENCIAL_PEDIDO")
                            .toStdString() +
                        " " +
                        window->cxGridPendentes->displayText(row, "DESCRICAO_INCONSISTENCIA")
                            .toStdString());
            }
            importOnPreview(dialog);
        });
    EXPECT_EQ(windows, 2); // the preview, then the importer's window
    EXPECT_EQ(caption, QStringLiteral("Importação de Rotas Visilog"));
    // The preview said beforehand what the import then did.
    EXPECT_EQ(aviso, QStringLiteral("A importação recusaria os pedidos com inconsistência e "
                                    "importaria os demais."));
    // The stand-in routes 2004 and 2005 (sent, in the window's period) with order 1004 of
    // company 1, and adds route 102 without plate.
    EXPECT_EQ(shown, (Lines{"0 Placa não Cadastrada para a Rota: 102",
                            "1004 O pedido não é da empresa selecionada.",
                            "2005 O pedido já está vinculado ao romaneio 201."}));
    EXPECT_EQ(service.consultas(), 1);
    EXPECT_EQ(dialogs->log.front(), kPergunta);
    // The valid order was committed and the new return is listed.
    EXPECT_EQ(rawColumn("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2004 "
                        "AND SEQUENCIAL_ROMANEIO > 501"),
              Lines{"1"});
    ASSERT_EQ(listedReturns().size(), before.size() + 1);
    // The web-service return has no stored file to view.
    focusReturn(std::stoi(listedReturns().back()));
    EXPECT_FALSE(form->btnVisualizarArq->isEnabled());
    EXPECT_TRUE(errors.empty());
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TF_ImportacaoVisilogRotas*>(widget), nullptr);
}

TEST_F(ProcessarRetornoVisilogTest, PeriodWithoutRoutesOnlyWarns) {
    openWindow(2);
    form->edtDataInicial->setDate(QDate(2020, 1, 1));
    form->edtDataFinal->setDate(QDate(2020, 1, 31));
    const int windows = whileModal([&] { form->B_ProcessarRetornoClick(); },
                                   [](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(dialogs->log,
              (Lines{kPergunta, "warning: Não foi Encontrada rotas Ativas nesse Período!"}));
    EXPECT_EQ(returnCount(), "5");
    EXPECT_EQ(service.consultas(), 1);
}

TEST_F(ProcessarRetornoVisilogTest, MissingServerAddressIsSaid) {
    unsetenv(kVariavelEnderecoVisilog);
    openWindow(2);
    const int windows = whileModal([&] { form->B_ProcessarRetornoClick(); },
                                   [](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(dialogs->log,
              (Lines{kPergunta, "error: Não foi possível importar o arquivo. Ocorreu o seguinte "
                                "erro: O endereço do servidor Visilog não está configurado "
                                "(variável KORVA_VISILOG_URL)."}));
    EXPECT_EQ(returnCount(), "5");
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace korva::route_import::test
