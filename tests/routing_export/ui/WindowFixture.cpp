/*
 * Prepares the surroundings of the window tests and puts them back afterwards. The constructor
 * connects the data module to the demo SQLite database and replaces the dialogs and the exception
 * handler, keeping the former ones for the destructor. A test then sets the session company, opens
 * the window and works on it, while rawExec and rawText reach the database directly.
 */
#include "WindowFixture.h"
#include <oracle/Runtime.h>

#include "db/Query.h"

#include <QApplication>
#include <QComboBox>

#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace korva::routing_export::test {

WindowFixture::WindowFixture() {
    dataModule.Database1.attach(db::HandleKind::Sqlite, demo.handle());
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    previousDialogs_ = setDialogs(std::move(scripted));
    previousHandler_ = setExceptionHandler(
        [this](const std::exception& error) { errors.push_back(error.what()); });
}

WindowFixture::~WindowFixture() {
    // The window was built on the data module, so it is destroyed before the database is detached.
    form.reset();
    setExceptionHandler(previousHandler_);
    setDialogs(std::move(previousDialogs_));
    dataModule.Database1.detach();
}

void WindowFixture::setSessionCompany(int company) {
    db::Query(dataModule.Database1,
              "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(" + std::to_string(company) + "); END;")
        .execSql();
}

TF_IntegracaoPedidosRoteirizacao& WindowFixture::openWindow() {
    form = std::make_unique<TF_IntegracaoPedidosRoteirizacao>(dataModule);
    form->show();
    QApplication::processEvents();
    return *form;
}

void WindowFixture::chooseCompany(int company) {
    QComboBox* combo = form->cmbEmpresa;
    const int index = combo->findData(QVariant(static_cast<double>(company)));
    ASSERT_GE(index, 0) << "company " << company << " is not in the list";
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
    // signal is sent by hand.
    emit combo->activated(index);
}

void WindowFixture::rawExec(const std::string& sql) const {
    demo.exec(sql);
}

std::string WindowFixture::rawText(const std::string& sql) const {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(demo.handle(), oracle::storageSql(sql).c_str(), -1, &raw, nullptr) !=
        SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(demo.handle()));
    // Finalizes the statement on the early return as well.
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, sqlite3_finalize);
    if (sqlite3_step(raw) != SQLITE_ROW || sqlite3_column_type(raw, 0) == SQLITE_NULL)
        return {};
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(raw, 0));
    return std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(raw, 0)));
}

} // namespace korva::routing_export::test
