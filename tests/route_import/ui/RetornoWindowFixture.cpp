/*
 * Runs the routing window against a demo database and stands in for the user. The constructor
 * connects the data module and swaps two application-wide services, the dialogs and the exception
 * handler, which the destructor puts back. A test calls openWindow before listedReturns or
 * focusReturn, because both dereference form. Actions that open modal windows go through
 * whileModal, whose timer keeps firing inside the blocked call.
 */
#include "RetornoWindowFixture.h"

#include "route_import/ui/U_PreviaRetorno.h"

#include <QPushButton>

#include "db/Query.h"
#include "ui/DataGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QTabWidget>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace korva::route_import::test {
namespace {

// Output beyond 255 characters is cut off by snprintf, and the arguments must match the picture's
// conversions in type and order.
template <class... Args> std::string format(const char* picture, Args... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, picture, args...);
    return buffer;
}

} // namespace

// The widths add up to 90 characters, with the delivery count at offset 24, the distance at 75 and
// the toll at 83. They are minimum widths, so a plate longer than 8 characters shifts every later
// field.
std::string cabecalhoPathFind(const std::string& placa, int entregas, double distancia,
                              double pedagio) {
    return format("%-7s%-8s%9s%02d%49s%8.2f%7.2f", "HEADER", placa.c_str(), "", entregas, "",
                  distancia, pedagio);
}

std::string entregaPathFind(const std::string& placa, int ordem, long cliente, long pedido) {
    return format("%7s%-8s %3d%15ld%9s%15ld%3s%-10s %-10s", "", placa.c_str(), ordem, cliente, "",
                  pedido, "", "-23.5500", "-46.6300");
}

RetornoWindowFixture::RetornoWindowFixture() {
    dataModule.Database1.attach(db::HandleKind::Sqlite, demo.handle());
    auto scripted = std::make_unique<ScriptedDialogs>();
    // Taken before the move, which leaves the unique_ptr empty.
    dialogs = scripted.get();
    previousDialogs_ = setDialogs(std::move(scripted));
    previousHandler_ = setExceptionHandler(
        [this](const std::exception& error) { errors.push_back(error.what()); });
}

// The window goes first, while its database, dialogs and handler are still in place. The handler
// captures this, so it must not outlive the fixture.
RetornoWindowFixture::~RetornoWindowFixture() {
    form.reset();
    setExceptionHandler(previousHandler_);
    setDialogs(std::move(previousDialogs_));
    dataModule.Database1.detach();
}

TF_IntegracaoPedidosRoteirizacao& RetornoWindowFixture::openWindow(int company) {
    // The session's company has to be set before the window is built, which preselects it.
    db::Query(dataModule.Database1,
              "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(" + std::to_string(company) + "); END;")
        .execSql();
    form = std::make_unique<TF_IntegracaoPedidosRoteirizacao>(dataModule);
    form->show();
    QApplication::processEvents();
    form->pgPedidos->setCurrentWidget(form->tabPedidoRoteirizado);
    form->B_LocalizarClick();
    return *form;
}

void RetornoWindowFixture::rawExec(const std::string& sql) const {
    demo.exec(sql);
}

std::vector<std::string> RetornoWindowFixture::rawColumn(const std::string& sql) const {
    return demo.column(sql);
}

std::string RetornoWindowFixture::writeFile(const std::string& name,
                                            const std::vector<std::string>& lines) const {
    // Binary mode keeps the CR LF written below unchanged on every platform.
    const std::string path = folder.file(name);
    std::ofstream out(path, std::ios::binary);
    for (const auto& line : lines)
        out << line << "\r\n";
    return path;
}

std::vector<std::string> RetornoWindowFixture::listedReturns() const {
    std::vector<std::string> ids;
    auto& query = form->qryRetorno;
    // No search has run yet, so nothing is listed.
    if (!query.active())
        return ids;
    for (int row = 0; row < query.recordCount(); ++row)
        ids.push_back(form->cxGridRota->value(row, "ID_RETORNO_ROTEIRIZADOR").number()
                          ? std::to_string(static_cast<long>(
                                *form->cxGridRota->value(row, "ID_RETORNO_ROTEIRIZADOR").number()))
                          : "NULL");
    return ids;
}

void RetornoWindowFixture::focusReturn(int id) {
    auto& query = form->qryRetorno;
    // A failed ASSERT leaves only this method; the calling test goes on.
    ASSERT_TRUE(query.locate("ID_RETORNO_ROTEIRIZADOR", Variant(id))) << "return " << id;
    form->cxGridRota->setCurrentRow(query.recNo());
    ASSERT_EQ(form->qryRetorno.fieldByName("ID_RETORNO_ROTEIRIZADOR").asInteger(), id);
}

int RetornoWindowFixture::whileModal(const std::function<void()>& call,
                                     const std::function<void(QDialog&)>& onDialog) {
    int shown = 0;
    // Dialogs already passed on, so one that stays open over several ticks counts once. Hiding it
    // removes it, and showing it again counts anew.
    QSet<QDialog*> handled;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // After 8 seconds every visible dialog is rejected, modal or not, so that a blocked call
        // fails the test instead of hanging it.
        const bool giveUp = elapsed.elapsed() > 8000;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            if (!dialog || !dialog->isVisible()) {
                handled.remove(dialog);
                continue;
            }
            if (giveUp) {
                ADD_FAILURE() << "a modal window stayed open";
                dialog->reject();
                continue;
            }
            if (!dialog->isModal() || handled.contains(dialog))
                continue;
            handled.insert(dialog);
            ++shown;
            onDialog(*dialog);
        }
    });
    timer.start(10);
    call();
    return shown;
}

void RetornoWindowFixture::importOnPreview(QDialog& dialog) {
    if (auto* preview = qobject_cast<TF_PreviaRetorno*>(&dialog))
        preview->btnImportar->click();
    else
        dialog.reject();
}

} // namespace korva::route_import::test
