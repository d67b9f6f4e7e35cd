#include "PluginLibrary.h"

#include "ClockCheck.h"
#include "Errors.h"
#include "ExceptionHandler.h"
#include "FormatSettings.h"
#include "RotinasBanco.h"
#include "SessionParameters.h"
#include "dialogs/Dialogs.h"
#include "routing_export/ui/U_IntegracaoPedidosRoteirizacao.h"
#include "trip_monitoring/MonitoramentoViagens.h"
#include "trip_monitoring/ui/U_IntegracaoMonitoramentoViagens.h"
#include "ui/C_PesquisaGlobal.h"
#include "ui/C_PesquisaGlobal2.h"
#include "ui/C_PesquisaGlobal5.h"
#include "ui/C_PesquisaGlobal5Report.h"
#include "ui/QtDialogs.h"
#include "ui/U_Erro.h"

#include <QApplication>

#include <string>
#include <utility>

namespace korva::plugin {
namespace {

using RoutingWindow = TF_IntegracaoPedidosRoteirizacao;

db::HandleKind handleKind(const HostConnection* connection) {
    if (connection == nullptr)
        throw db::DatabaseError("Invalid database handle: no connection was passed");
    switch (connection->kind) {
    case KORVA_HANDLE_SQLITE:
        return db::HandleKind::Sqlite;
    case KORVA_HANDLE_ODBC:
        return db::HandleKind::Odbc;
    default:
        throw db::DatabaseError("Invalid database handle: unknown connection kind " +
                                std::to_string(connection->kind));
    }
}

// Counts a modal window for as long as it runs, so that LibExit cannot free it under its own
// event loop.
class ModalRun {
public:
    explicit ModalRun(int& counter) : counter_(counter) { ++counter_; }
    ~ModalRun() { --counter_; }
    ModalRun(const ModalRun&) = delete;
    ModalRun& operator=(const ModalRun&) = delete;

private:
    int& counter_;
};

} // namespace

PluginLibrary::PluginLibrary() {
    // The data module first: the dialogs run their queries on its connection.
    DataModule_Library = std::make_unique<TDataModule_Library>();
    formatSettings().shortDateFormat = "dd/mm/yyyy";
    // Message boxes and file dialogs are created when they are used, so the service may be
    // installed before any QApplication exists.
    setDialogs(std::make_unique<ui::QtDialogs>());
    // The lookup dialogs and the error dialog are widgets: with the host's QApplication they are
    // created now, else with the library's own at the first call. Until DBSync exceptions are
    // shown with their raw message.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
        createLibraryDialogs();
}

PluginLibrary::~PluginLibrary() {
    if (released_)
        return;
    // Widgets cannot be destroyed once the host's application object is gone: let them go.
    if (QCoreApplication::instance() == nullptr) {
        for (auto& window : modelessWindows_)
            static_cast<void>(window.release());
        static_cast<void>(F_PesquisaGlobal.release());
        static_cast<void>(F_PesquisaGlobal2.release());
        static_cast<void>(F_PesquisaGlobal5.release());
        static_cast<void>(F_PesquisaGlobal5Report.release());
        static_cast<void>(F_Erro.release());
    }
    release();
}

void PluginLibrary::createLibraryDialogs() {
    db::Database& database = DataModule_Library->Database1;
    F_PesquisaGlobal = std::make_unique<ui::TF_PesquisaGlobal>(database);
    F_PesquisaGlobal2 = std::make_unique<ui::TF_PesquisaGlobal2>(database);
    F_PesquisaGlobal5 = std::make_unique<ui::TF_PesquisaGlobal5>(database);
    F_PesquisaGlobal5Report = std::make_unique<ui::TF_PesquisaGlobal5Report>(database);
    F_Erro = std::make_unique<TF_Erro>(database);
}

void PluginLibrary::releaseLibraryDialogs() {
    // Each reference is cleared before its object goes (unique_ptr::reset does both in order).
    F_PesquisaGlobal.reset();
    F_PesquisaGlobal2.reset();
    F_PesquisaGlobal5.reset();
    F_PesquisaGlobal5Report.reset();
    F_Erro.reset();
}

PluginLibrary::State PluginLibrary::state() const {
    if (released_)
        return State::Released;
    if (runningModalWindows_ > 0 || !modelessWindows_.empty())
        return State::FormOpen;
    return synchronised_ ? State::Synchronised : State::Loaded;
}

bool PluginLibrary::canShowMessages() const {
    return state() != State::Released &&
           qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void PluginLibrary::requireNotReleased(const char* call) const {
    if (state() == State::Released)
        throw Error(std::string(call) +
                    " chamado depois de LibExit: a biblioteca já foi liberada e só pode ser "
                    "descarregada.");
}

QApplication& PluginLibrary::application() {
    QApplication& app = applicationObject();
    if (!F_Erro)
        createLibraryDialogs();
    return app;
}

QApplication& PluginLibrary::applicationObject() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    if (QCoreApplication::instance() != nullptr)
        throw Error("A aplicação do programa hospedeiro não é uma aplicação Qt Widgets: as "
                    "janelas da biblioteca não podem ser criadas.");
    // The host has no Qt application: the library keeps its own for its windows. Qt keeps
    // references to argc and argv for the application's lifetime.
    static int argc = 1;
    static char name[] = "korva_roteirizacao";
    static char* argv[] = {name, nullptr};
    ownApplication_ = std::make_unique<QApplication>(argc, argv);
    return *ownApplication_;
}

void PluginLibrary::DBSync(const HostConnection* connection) {
    requireNotReleased("DBSync");
    application();
    setExceptionHandler(F_Erro->handler());

    db::Database& database = DataModule_Library->Database1;
    database.detach(); // closes every cached statement of the previous session
    synchronised_ = false;
    const db::HandleKind kind = handleKind(connection);
    try {
        database.attach(kind, connection->handle);
        std::vector<std::string> parameters = consumeSessionParameters(database);
        database.detach();
        database.params() = std::move(parameters);
        database.attach(kind, connection->handle);
    } catch (...) {
        database.detach();
        throw;
    }
    LanguageDispatcher& languages = DataModule_Library->siLangDispatcher_Main;
    languages.setActiveLanguage(
        languageNumber(database.param("LANGUAGE"), languages.languageCount()));
    // Qt's own texts (file dialogs, standard buttons, menus, date pickers) in the host's
    // language; without Qt's catalogue they stay in English.
    languages.installQtTranslations();
    synchronised_ = true;
}

void PluginLibrary::Ex_F_IntegracaoPedidosRoteirizacao(bool modal) {
    requireNotReleased("Ex_F_IntegracaoPedidosRoteirizacao");
    application();
    // A company the user may not work with would show a window without pages: said instead.
    const auto empresa = EmpresaCorrente(DataModule_Library->Database1).number();
    if (const auto recusa =
            RecusaPermissaoEmpresa(DataModule_Library->Database1, empresa.value_or(0))) {
        dialogs().message(MessageKind::Warning, *recusa);
        return;
    }
    auto window = std::make_unique<RoutingWindow>(*DataModule_Library);
    if (!modal) {
        window->show();
        modelessWindows_.push_back(std::move(window));
        return;
    }
    if (clocksTooFarApart(DataHoraServidor(DataModule_Library->Database1), DateTime::now())) {
        dialogs().message(MessageKind::Warning, kClockWarning);
        return;
    }
    ModalRun run(runningModalWindows_);
    window->exec();
}

void PluginLibrary::LibExit() {
    requireNotReleased("LibExit");
    if (runningModalWindows_ > 0)
        throw Error("LibExit chamado com uma janela da biblioteca aberta modalmente: feche-a "
                    "antes de liberar a biblioteca.");
    release();
}

std::optional<std::string>
PluginLibrary::Ex_F_PesquisaGlobal5(const PesquisaGlobal5Params* params) {
    requireNotReleased("Ex_F_PesquisaGlobal5");
    if (params == nullptr || params->sql == nullptr || *params->sql == '\0')
        throw Error("Ex_F_PesquisaGlobal5: informe a consulta da pesquisa.");
    if (params->style != KORVA_PG_SINGLE && params->style != KORVA_PG_WORD_SEARCH)
        throw Error("Ex_F_PesquisaGlobal5: estilo de pesquisa inválido: " +
                    std::to_string(params->style) + ".");
    application();
    ModalRun run(runningModalWindows_);
    const Variant value = F_PesquisaGlobal5->Open(
        params->sql, params->resultField, params->orderField ? params->orderField : "",
        params->style == KORVA_PG_SINGLE ? pesquisa::pgSingle : pesquisa::pgWordSearch,
        params->defaultOperator, params->defaultField);
    if (value.isNull())
        return std::nullopt;
    return F_PesquisaGlobal5->TextoResultado();
}

void PluginLibrary::Ex_F_MonitoramentoViagens(int company, double load,
                                              const std::string& context) {
    requireNotReleased("Ex_F_MonitoramentoViagens");
    if (!context.empty() && context != trip_monitoring::kContextoFaturamento)
        throw Error("Ex_F_MonitoramentoViagens: contexto desconhecido: \"" + context + "\".");
    application();
    if (trip_monitoring::empresaRomaneio(DataModule_Library->Database1, load) != company)
        throw Error("Atenção! Romaneio " + floatToStr(load) + " não encontrado na empresa " +
                    std::to_string(company) + ".");
    ModalRun run(runningModalWindows_);
    trip_monitoring::ui::abreMonitoramentoRomaneio(DataModule_Library->Database1, company, load,
                                                   context, nullptr);
}

void PluginLibrary::release() {
    // The windows use the data module: they go first, then the library-wide dialogs (the
    // exception handler with the error dialog), then the data module.
    modelessWindows_.clear();
    setExceptionHandler({});
    releaseLibraryDialogs();
    if (DataModule_Library)
        DataModule_Library->siLangDispatcher_Main.removeQtTranslations();
    DataModule_Library.reset();
    setDialogs(nullptr);
    synchronised_ = false;
    released_ = true;
    ownApplication_.reset();
}

} // namespace korva::plugin
