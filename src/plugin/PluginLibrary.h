#pragma once
// The plug-in's library-wide state: the objects that live from load to LibExit and the
// lifecycle the host drives through the three exports.
//
//   Loaded        start-up done: data module (Database1 closed, design-time parameters,
//                 language 1), short date format "dd/mm/yyyy", the Qt dialogs service, the
//                 lookup dialogs and the error dialog (once a QApplication exists)
//   Synchronised  DBSync attached Database1 to the host's session and took its parameters;
//                 the error dialog's Translate handles every exception; Qt's own texts are
//                 in the host's language (its shipped catalogue, removed again by LibExit)
//   Form open     one or more routing windows exist (modal ones while they run)
//   Released      LibExit freed everything; every further call is refused
//
// DBSync may be repeated in any state but Released. A window opened before DBSync makes
// Database1 log in by itself on its first query. All calls come from the host's UI thread.
#include "U_Datamodule_Library.h"

#include <korva_roteirizacao.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QApplication;
class QDialog;
class TF_Erro;

namespace korva::ui {
class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
class TF_PesquisaGlobal5Report;
} // namespace korva::ui

namespace korva::plugin {

class PluginLibrary {
public:
    enum class State { Loaded, Synchronised, FormOpen, Released };

    // The load-time start-up.
    PluginLibrary();
    // Releases what LibExit has not released yet (a host that unloads without LibExit).
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    State state() const;
    // True while a failure can be shown in a message box: not released, and a QApplication
    // exists (the host's or the library's own).
    bool canShowMessages() const;

    // Throws on a null or unknown connection and on database errors; Database1 is then left
    // detached (the next query logs in by itself).
    void DBSync(const HostConnection* connection);
    // Creates a routing window; modal: checks the clocks, runs it and frees it.
    void Ex_F_IntegracaoPedidosRoteirizacao(bool modal);
    // Frees the windows and the library-wide objects; refused while a modal window runs.
    void LibExit();
    // Runs F_PesquisaGlobal5 modally over the host's query: the text of the chosen value, or
    // nullopt when the user cancelled or the value is null. Throws on bad parameters and
    // statement errors.
    std::optional<std::string> Ex_F_PesquisaGlobal5(const PesquisaGlobal5Params* params);
    // Runs the trip monitoring window modally for the company's load. Throws when the load is
    // not the company's or the context is unknown.
    void Ex_F_MonitoramentoViagens(int company, double load, const std::string& context);

    // The library-wide dialogs (null before a QApplication exists and after LibExit).
    ui::TF_PesquisaGlobal* pesquisaGlobal() const { return F_PesquisaGlobal.get(); }
    ui::TF_PesquisaGlobal2* pesquisaGlobal2() const { return F_PesquisaGlobal2.get(); }
    ui::TF_PesquisaGlobal5* pesquisaGlobal5() const { return F_PesquisaGlobal5.get(); }
    ui::TF_PesquisaGlobal5Report* pesquisaGlobal5Report() const {
        return F_PesquisaGlobal5Report.get();
    }
    TF_Erro* erro() const { return F_Erro.get(); }

private:
    // The host's QApplication or the library's own; the library-wide dialogs exist afterwards.
    QApplication& application();
    QApplication& applicationObject();
    void createLibraryDialogs();
    void releaseLibraryDialogs();
    void requireNotReleased(const char* call) const;
    void release();

    // The QApplication the library created because the host had none; destroyed last.
    std::unique_ptr<QApplication> ownApplication_;
    std::unique_ptr<TDataModule_Library> DataModule_Library;
    // The lookup dialogs and the error dialog. They are widgets, so they are created as soon as
    // a QApplication exists: at load when the host has one, else at the first call that makes
    // the library's own.
    std::unique_ptr<ui::TF_PesquisaGlobal> F_PesquisaGlobal;
    std::unique_ptr<ui::TF_PesquisaGlobal2> F_PesquisaGlobal2;
    std::unique_ptr<ui::TF_PesquisaGlobal5> F_PesquisaGlobal5;
    std::unique_ptr<ui::TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;
    std::unique_ptr<TF_Erro> F_Erro;
    // Windows shown without waiting: they live until LibExit (closing only hides them).
    std::vector<std::unique_ptr<QDialog>> modelessWindows_;
    int runningModalWindows_ = 0;
    bool synchronised_ = false;
    bool released_ = false;
};

} // namespace korva::plugin
