#pragma once
// The routing window on a fresh demo database, offscreen, with scripted dialogs and the
// exceptions that reach the application-wide handler recorded instead of shown.
#include "ExceptionHandler.h"
#include "U_Datamodule_Library.h"
#include "dialogs/ScriptedDialogs.h"
#include "routing_export/ui/U_IntegracaoPedidosRoteirizacao.h"

#include <TestSupport.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace korva::routing_export::test {

class WindowFixture : public ::testing::Test {
protected:
    WindowFixture();
    ~WindowFixture() override;

    // The host's company of the session (preselected in the combo box when the window shows).
    void setSessionCompany(int company);
    // Creates and shows the window (FormShow runs).
    TF_IntegracaoPedidosRoteirizacao& openWindow();
    // Chooses a company in the combo box as the user does.
    void chooseCompany(int company);
    void rawExec(const std::string& sql) const;
    // The first column of the first row as text ("" for Null or no row).
    std::string rawText(const std::string& sql) const;

    korva::test::DemoDatabase demo;
    TDataModule_Library dataModule;
    ScriptedDialogs* dialogs = nullptr; // owned by the dialogs service while the test runs
    std::vector<std::string> errors;    // messages of exceptions that reached the handler
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> form;

private:
    std::unique_ptr<Dialogs> previousDialogs_;
    ExceptionHandler previousHandler_;
};

} // namespace korva::routing_export::test
