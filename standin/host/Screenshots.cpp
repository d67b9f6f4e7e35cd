#include "Screenshots.h"

#include "HostOptions.h"
#include "PluginLoader.h"
#include "WindowDriver.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace host {
namespace {

// How long a scene may take before the windows still open are closed (a monitoring operation
// waits up to its services' deadlines).
constexpr int kSceneLimitMs = 90000;

// Watches the top-level windows while a call runs that blocks in a modal window's own event
// loop. Each step acts once, on the first visible window of its class that is ready; steps run
// in order. Steps must not block: a button that starts a modal window or a long action is
// pressed from an event of its own.
class Autopilot {
public:
    using Test = std::function<bool(QWidget*)>;
    using Act = std::function<void(QWidget*)>;

    void step(const char* className, Test ready, Act act) {
        steps_.push_back({className, std::move(ready), std::move(act), false});
    }

    // Runs call; afterwards every step must have acted.
    void run(const std::function<void()>& call, const std::string& whatIsMissing) {
        QElapsedTimer elapsed;
        elapsed.start();
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (elapsed.elapsed() > kSceneLimitMs) {
                giveUp();
                return;
            }
            for (Step& each : steps_) {
                if (each.done)
                    continue;
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (widget->isVisible() && widget->inherits(each.className) &&
                        each.ready(widget)) {
                        each.done = true;
                        each.act(widget);
                        return;
                    }
                }
                break; // the next step waits for this one
            }
            closeUnexpectedErrorDialogs();
        });
        timer.start(50);
        call();
        timer.stop();
        for (const Step& each : steps_)
            if (!each.done)
                throw std::runtime_error(whatIsMissing + " (see the messages above)");
    }

private:
    struct Step {
        const char* className;
        Test ready;
        Act act;
        bool done;
    };

    bool expects(const char* className) const {
        for (const Step& each : steps_)
            if (!each.done && QByteArray(each.className) == className)
                return true;
        return false;
    }

    // The library's error dialog of a failure on the way: printed and closed.
    void closeUnexpectedErrorDialogs() const {
        if (expects("TF_Erro"))
            return;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible() || !widget->inherits("TF_Erro"))
                continue;
            if (auto* memo = widget->findChild<QPlainTextEdit*>())
                std::fprintf(stderr, "error: %s\n", memo->toPlainText().toLocal8Bit().constData());
            widget->close();
        }
    }

    static void giveUp() {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    }

    std::vector<Step> steps_;
};

bool visible(QWidget*) {
    return true;
}

// A maximised window fills the screen, which has no size of its own without a display: it is
// photographed at the size of a common screen instead.
void fitForPicture(QWidget* window) {
    if (!(window->windowState() & Qt::WindowMaximized))
        return;
    window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
    window->resize(1280, 800);
}

// Lets the window lay itself out and paint, then saves it and closes it.
Autopilot::Act photographAndClose(const std::string& file) {
    return [file](QWidget* window) {
        fitForPicture(window);
        settle(400);
        saveScreenshot(window, file);
        std::fprintf(stderr, "Saved %s\n", file.c_str());
        window->close();
    };
}

void pressLater(QWidget* window, const char* buttonName, std::function<void()> afterwards = {}) {
    auto* button = window->findChild<QAbstractButton*>(buttonName);
    if (button == nullptr)
        throw std::runtime_error(std::string("the window has no button ") + buttonName);
    QTimer::singleShot(0, button, [button, afterwards = std::move(afterwards)] {
        button->click();
        if (afterwards)
            afterwards();
    });
}

QAbstractButton& button(QWidget* window, const char* name) {
    auto* found = window->findChild<QAbstractButton*>(name);
    if (found == nullptr)
        throw std::runtime_error(std::string("the window has no button ") + name);
    return *found;
}

// The routing window opened without waiting; closed again when the scene ends.
class RoutingWindow {
public:
    explicit RoutingWindow(const Plugin& plugin) {
        const auto before = topLevelWindows();
        plugin.Ex_F_IntegracaoPedidosRoteirizacao(nullptr, 0);
        window_ = newRoutingWindow(before);
        if (!window_)
            throw std::runtime_error("the plug-in did not open the routing window");
    }
    ~RoutingWindow() {
        if (window_)
            window_->close();
    }
    RoutingWindow(const RoutingWindow&) = delete;
    RoutingWindow& operator=(const RoutingWindow&) = delete;
    QWidget* operator->() const { return window_; }
    QWidget* get() const { return window_; }

private:
    QPointer<QWidget> window_;
};

// Focuses the row of the return in the list of "Roteirizados" (its column "Código").
void focusReturn(QWidget* window, int id) {
    QWidget* grid = window->findChild<QWidget*>(QStringLiteral("cxGridRota"));
    auto* view = grid ? grid->findChild<QTableView*>() : nullptr;
    if (view == nullptr)
        throw std::runtime_error("the window has no list of routed returns");
    QAbstractItemModel* model = view->model();
    int column = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Código"))
            column = c;
    for (int row = 0; column >= 0 && row < model->rowCount(); ++row) {
        if (model->index(row, column).data().toString() == QString::number(id)) {
            view->setCurrentIndex(model->index(row, column));
            return;
        }
    }
    throw std::runtime_error("the return " + std::to_string(id) +
                             " is not listed on \"Roteirizados\" for the company and period");
}

void pagePicture(const Plugin& plugin, const HostOptions& options) {
    MessageBoxAnswerer answerer;
    RoutingWindow window(plugin);
    if (options.page)
        selectPage(window.get(), *options.page);
    clickLocalizar(window.get());
    fitForPicture(window.get());
    settle(500);
    saveScreenshot(window.get(), *options.screenshot);
    std::fprintf(stderr, "Saved %s\n", options.screenshot->c_str());
}

void previewPicture(const Plugin& plugin, const HostOptions& options) {
    const QString file = QFileInfo(QString::fromStdString(*options.previewFile)).absoluteFilePath();
    if (!QFileInfo(file).isFile())
        throw std::runtime_error("the route file " + *options.previewFile + " does not exist");
    MessageBoxAnswerer answerer({QStringLiteral("Deseja Confirmar o Processo de Retorno?")});
    RoutingWindow window(plugin);
    Autopilot pilot;
    pilot.step("QFileDialog", visible, [file](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        // The name is typed into the dialog's file name field, as a clerk does. selectFile()
        // would not do: it leaves that field alone while the field has the keyboard focus, which
        // it gets when the dialog becomes the active window — a moment of the window system's
        // choosing — so its "Open" then found no file and the dialog stayed open.
        // (No exception may leave a timer's slot: a failure is printed and the dialog closed,
        // and the scene then ends with the window that did not appear.)
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) {
            std::fputs("korva-host: the file dialog has no file name field\n", stderr);
            dialog->reject();
            return;
        }
        name->setText(file);
        // Its own "Open" (a slot): this runs inside the dialog's event loop, which ends once
        // the dialog accepts.
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        if (dialog->isVisible()) {
            std::fprintf(stderr, "korva-host: the file dialog did not take %s\n",
                         file.toLocal8Bit().constData());
            dialog->reject();
        }
    });
    pilot.step("TF_PreviaRetorno", visible, photographAndClose(*options.screenshot));
    pilot.run([&] { button(window.get(), "B_ProcessarRetorno").click(); },
              "the return preview did not appear");
}

void detailsPicture(const Plugin& plugin, const HostOptions& options) {
    MessageBoxAnswerer answerer;
    RoutingWindow window(plugin);
    selectPage(window.get(), "Roteirizados");
    clickLocalizar(window.get());
    focusReturn(window.get(), *options.detailsReturn);
    Autopilot pilot;
    pilot.step("TF_RoteirizadosDetalhes", visible, photographAndClose(*options.screenshot));
    pilot.run([&] { button(window.get(), "btnDetalhesRota").click(); },
              "the routed loads' details did not appear");
}

void monitoringPicture(const Plugin& plugin, const HostOptions& options) {
    if (plugin.Ex_F_MonitoramentoViagens == nullptr)
        throw std::runtime_error("the plug-in does not export Ex_F_MonitoramentoViagens");
    MessageBoxAnswerer answerer({QStringLiteral("Atenção! Confirma o cancelamento?!")});
    Autopilot pilot;
    bool finished = !options.operation;
    if (options.operation) {
        const char* name = *options.operation == "envia"     ? "btn_Envia"
                           : *options.operation == "resolve" ? "btnCorrige"
                                                             : "btnCancela";
        pilot.step("TF_IntegracaoMonitoramentoViagens", visible, [name, &finished](QWidget* w) {
            pressLater(w, name, [&finished] { finished = true; });
        });
    }
    pilot.step(
        "TF_IntegracaoMonitoramentoViagens", [&finished](QWidget*) { return finished; },
        photographAndClose(*options.screenshot));
    const std::string context;
    pilot.run(
        [&] {
            plugin.Ex_F_MonitoramentoViagens(options.company, *options.monitoringLoad,
                                             context.c_str());
        },
        "the monitoring window did not appear");
}

void registryCheckPicture(const Plugin& plugin, const HostOptions& options) {
    MessageBoxAnswerer answerer; // the export's question: No
    RoutingWindow window(plugin);
    selectPage(window.get(), "Pendentes");
    clickLocalizar(window.get());
    button(window.get(), "b_SelecionarTodos").click();
    Autopilot pilot;
    // Ready once the check has run: its list holds the answers and works again.
    pilot.step(
        "TF_ConsultaClienteSefazMultiSelecao",
        [](QWidget* dialog) {
            auto* list = dialog->findChild<QTableWidget*>(QStringLiteral("cxGridConsulta"));
            return list && list->isEnabled() && list->rowCount() > 0;
        },
        photographAndClose(*options.screenshot));
    pilot.run([&] { button(window.get(), "B_Gerar").click(); },
              "the registry check did not appear (no pending order of the company needs it)");
}

void errorPicture(const Plugin& plugin, const HostOptions& options) {
    if (plugin.Ex_F_PesquisaGlobal5 == nullptr)
        throw std::runtime_error("the plug-in does not export Ex_F_PesquisaGlobal5");
    MessageBoxAnswerer answerer;
    Autopilot pilot;
    pilot.step("TF_Erro", visible, photographAndClose(*options.screenshot));
    // A lookup on a table the database does not have: the database's error, as the error dialog
    // words it.
    const PesquisaGlobal5Params params{"SELECT CODIGO, DESCRICAO FROM KORVA_VEN.TABELA_INEXISTENTE",
                                       1,
                                       nullptr,
                                       KORVA_PG_SINGLE,
                                       3,
                                       2};
    char result[64] = {};
    pilot.run([&] { plugin.Ex_F_PesquisaGlobal5(&params, result, sizeof result); },
              "the error dialog did not appear");
}

} // namespace

void takeScreenshot(const Plugin& plugin, const HostOptions& options) {
    if (options.previewFile)
        previewPicture(plugin, options);
    else if (options.detailsReturn)
        detailsPicture(plugin, options);
    else if (options.monitoringLoad)
        monitoringPicture(plugin, options);
    else if (options.registryCheck)
        registryCheckPicture(plugin, options);
    else if (options.errorDialog)
        errorPicture(plugin, options);
    else
        pagePicture(plugin, options);
}

} // namespace host
