#pragma once
// The routing window on a fresh demo database, offscreen, with scripted dialogs, the exceptions
// that reach the application-wide handler recorded instead of shown, a folder for route files,
// and a way to handle the modal windows that an action opens.
#include "ExceptionHandler.h"
#include "U_Datamodule_Library.h"
#include "dialogs/ScriptedDialogs.h"
#include "route_import/RetornoRoteirizador.h"
#include "routing_export/ui/U_IntegracaoPedidosRoteirizacao.h"

#include <TestSupport.h>
#include <gtest/gtest.h>

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korva::route_import::test {

using Lines = std::vector<std::string>;

// The dialogs of "Processar Retorno" as the scripted dialogs record them.
inline const std::string kPergunta = std::string("question: ") + kPerguntaProcessarRetorno;
inline const std::string kAbrir = std::string("open: ") + kTituloArquivoRetorno;
inline const std::string kSucesso = "information: Arquivo importado com sucesso!";

// Lines of route files as the planners write them.
std::string cabecalhoPathFind(const std::string& placa, int entregas, double distancia,
                              double pedagio);
std::string entregaPathFind(const std::string& placa, int ordem, long cliente, long pedido);

class RetornoWindowFixture : public ::testing::Test {
protected:
    RetornoWindowFixture();
    ~RetornoWindowFixture() override;

    // Opens the window for the session's company (preselected) and lists its returns.
    TF_IntegracaoPedidosRoteirizacao& openWindow(int company);
    void rawExec(const std::string& sql) const;
    // The first column of every row, as text ("NULL" for Null).
    std::vector<std::string> rawColumn(const std::string& sql) const;
    // Writes the lines with CR LF after each one; the file's path.
    std::string writeFile(const std::string& name, const std::vector<std::string>& lines) const;
    // The return ids the routing window lists.
    std::vector<std::string> listedReturns() const;
    // Focuses the return's row in the routed grid (as a click does).
    void focusReturn(int id);

    // Runs the call; every modal dialog that shows up meanwhile goes to onDialog (which must
    // close it). The number of dialogs handled.
    int whileModal(const std::function<void()>& call,
                   const std::function<void(QDialog&)>& onDialog);
    // An onDialog for "Processar Retorno": "Importar" on its preview, every other window
    // closed.
    static void importOnPreview(QDialog& dialog);

    korva::test::DemoDatabase demo;
    korva::test::TempDir folder;
    TDataModule_Library dataModule;
    ScriptedDialogs* dialogs = nullptr; // owned by the dialogs service while the test runs
    std::vector<std::string> errors;    // messages of exceptions that reached the handler
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> form;

private:
    std::unique_ptr<Dialogs> previousDialogs_;
    ExceptionHandler previousHandler_;
};

} // namespace korva::route_import::test
