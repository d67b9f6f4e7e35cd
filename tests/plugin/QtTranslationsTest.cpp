// Qt's own texts in the host's language: DBSync installs Qt's shipped catalogue of the session's
// LANGUAGE (1 Portuguese, 2 Spanish, 3 English), LibExit removes it; the file dialog of
// "Processar Retorno" then reads in Portuguese and shows its sizes and types whole.
#include "PluginHarness.h"
#include "TestSupport.h"
#include "db/Database.h"
#include "db/Query.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace korva::test {
namespace {

// The Brazilian Portuguese file stands for the whole set: if it is absent, the tests for the other
// languages are skipped too.
bool catalogueMissing() {
    return !QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                              QStringLiteral("/qtbase_pt_BR.qm"));
}

// Asks for a text of Qt's own, so the answer shows which catalogue is installed at the moment.
// With none, translate returns the English source text unchanged.
QString lookIn() {
    return QCoreApplication::translate("QFileDialog", "Look in:");
}

class QtTranslationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        hostApplication();
        // Skips before the plug-in is loaded; resetting the still empty optional in TearDown then
        // does nothing.
        if (catalogueMissing())
            GTEST_SKIP() << "Qt's catalogues are not installed (qt6-translations-l10n)";
        plugin.emplace();
    }
    void TearDown() override { plugin.reset(); }

    // Runs the block on the very connection later given to DBSync. For company 3 the text is
    // "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(3); END;". The Database is attached for this one
    // statement and detached again, as the connection belongs to host.
    void setCompany(int company) const {
        db::Database database;
        database.attach(db::HandleKind::Sqlite, host.handle());
        db::Query(database,
                  "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(" + std::to_string(company) + "); END;")
            .execSql();
        database.detach();
    }

    DemoDatabase host;
    std::optional<LoadedPlugin> plugin;
};

// language is the value written to the host's session row, and lookIn the label Qt must then
// return for "Look in:".
struct LanguageCase {
    const char* name;
    const char* language;
    const char* lookIn;
};

class QtTranslationsLanguageTest : public QtTranslationsTest,
                                   public ::testing::WithParamInterface<LanguageCase> {};

// Reads the same label three times: in English before DBSync, in the host's language after it, and
// in English again after LibExit. The first reading also catches a catalogue left installed by an
// earlier test.
TEST_P(QtTranslationsLanguageTest, DBSyncInstallsTheHostsLanguageAndLibExitRemovesIt) {
    ASSERT_EQ(lookIn(), QStringLiteral("Look in:"));
    insertSessionRow(host.handle(), "*BDE*LANGUAGE", GetParam().language, 1);
    plugin->dbSync(host.handle());
    EXPECT_EQ(lookIn(), QString::fromUtf8(GetParam().lookIn));
    plugin->libExit();
    EXPECT_EQ(lookIn(), QStringLiteral("Look in:"));
}

INSTANTIATE_TEST_SUITE_P(Languages, QtTranslationsLanguageTest,
                         ::testing::Values(LanguageCase{"Portuguese", "1", "Procurar em:"},
                                           LanguageCase{"Spanish", "2", "Ver en:"},
                                           LanguageCase{"English", "3", "Look in:"},
                                           LanguageCase{"MissingMeansPortuguese", "",
                                                        "Procurar em:"}),
                         [](const auto& info) { return std::string(info.param.name); });

// English is the second language because it exposes a leftover: if the Spanish catalogue stayed
// installed, the label would still read "Ver en:".
TEST_F(QtTranslationsTest, ADBSyncOfAnotherLanguageReplacesTheCatalogue) {
    insertSessionRow(host.handle(), "*BDE*LANGUAGE", "2", 1);
    plugin->dbSync(host.handle());
    // The same name can be inserted again because the first DBSync consumed its row.
    insertSessionRow(host.handle(), "*BDE*LANGUAGE", "3", 1);
    plugin->dbSync(host.handle());
    EXPECT_EQ(lookIn(), QStringLiteral("Look in:"));
}

// What the open-file dialog shows: its labels and buttons, and whether each size and type of
// its detail view is shown whole.
struct FileDialogSeen {
    QStringList labels;
    QStringList buttons;
    QStringList columns;
    QStringList cut;
    int rows = 0;
};

// Looks the widgets up by object name or type. One that is not found is left out, so a changed
// dialog shows up as a shorter list; without the detail view, columns and rows stay empty.
FileDialogSeen readFileDialog(QFileDialog& dialog) {
    FileDialogSeen seen;
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
        if (auto* label = dialog.findChild<QLabel*>(name))
            seen.labels << label->text();
    if (auto* box = dialog.findChild<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (view == nullptr)
        return seen;
    QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int column = 0; column < model->columnCount(root); ++column)
        seen.columns << model->headerData(column, Qt::Horizontal).toString();
    seen.rows = model->rowCount(root);
    const QFontMetrics metrics(view->font());
    for (int row = 0; row < seen.rows; ++row) {
        // Names and dates are left out of the check, so a long file name may be shortened without
        // failing the test.
        for (int column : {1, 2}) { // size, type
            const QModelIndex index = model->index(row, column, root);
            const QString text = index.data().toString();
            // A text is cut when it needs more pixels than its cell has: one 75 wide in a cell of
            // 60 is listed, one of 55 is not.
            if (metrics.horizontalAdvance(text) > view->visualRect(index).width())
                seen.cut << text;
        }
    }
    return seen;
}

// Opens a routing window without waiting, clicks its button and lets a timer answer the question,
// read the file dialog and cancel it. The assertions come after everything has been closed.
TEST_F(QtTranslationsTest, TheFileDialogOfProcessarRetornoReadsInPortuguese) {
    // The dialog opens in the working folder: one holding two route files.
    TempDir folder;
    {
        // The stream is a temporary, so the file is written and closed by the end of the
        // statement. Its 123456 bytes give the size column a text of several digits to fit.
        std::ofstream(folder.file("rotas_pathfind_manha.txt")) << std::string(123456, 'x');
        std::ofstream(folder.file("retorno_do_roteirizador_da_tarde_de_sexta.txt")) << "x";
    }
    const auto previous = std::filesystem::current_path();
    // The working folder belongs to the whole process and has to be put back for the tests that
    // follow.
    std::filesystem::current_path(folder.path());
    insertSessionRow(host.handle(), "*BDE*LANGUAGE", "1", 1);
    setCompany(3);
    plugin->dbSync(host.handle());

    // Not modal, so that the call returns and the test itself can click the button.
    plugin->open(false);
    ASSERT_EQ(routingWindows().size(), 1u);
    QWidget* window = routingWindows().front();

    std::optional<FileDialogSeen> seen;
    QStringList messages;
    // whileAnswering does not fit here: it clicks a box's default button, where this question
    // needs Yes, and it would leave the file dialog open until its time limit.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible())
                continue;
            if (auto* box = qobject_cast<QMessageBox*>(widget)) {
                messages << box->text();
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->done(0);
                continue;
            }
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (dialog == nullptr)
                continue;
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            // The folder is read in the background: wait for its two files.
            if (!view || view->model()->rowCount(view->rootIndex()) < 2)
                continue;
            // Handles the events still pending for the newly filled view, so that its cells are
            // measured after they have been laid out.
            QCoreApplication::processEvents();
            seen = readFileDialog(*dialog);
            // Cancels the dialog once it has been read, so no route file is chosen and the click
            // below can return.
            dialog->reject();
        }
    });
    watcher.start(20);
    // Returns after the question and the file dialog are done; the watcher works inside their
    // event loops, which is why it is started before and can be stopped right after.
    window->findChild<QAbstractButton*>("B_ProcessarRetorno")->click();
    watcher.stop();
    window->close();
    // Restored ahead of the assertions, because a failing ASSERT leaves the test at once.
    std::filesystem::current_path(previous);

    // The question before the file, in the system's own Portuguese (answered Yes).
    ASSERT_EQ(messages.size(), 1) << messages.join("\n").toStdString();
    ASSERT_TRUE(seen.has_value()) << "the file dialog did not appear";
    EXPECT_EQ(seen->labels,
              (QStringList{QStringLiteral("Procurar em:"), QStringLiteral("&Nome do arquivo:"),
                           QStringLiteral("Arquivos do tipo:")}));
    // The number and the two texts are checked separately, which leaves the order of the buttons
    // open.
    EXPECT_EQ(seen->buttons.size(), 2);
    EXPECT_TRUE(seen->buttons.contains(QStringLiteral("&Abrir")))
        << seen->buttons.join(", ").toStdString();
    EXPECT_TRUE(seen->buttons.contains(QStringLiteral("Cancelar")))
        << seen->buttons.join(", ").toStdString();
    // Compares the first three headings; any column after them is not checked.
    EXPECT_EQ(
        seen->columns.mid(0, 3),
        (QStringList{QStringLiteral("Nome"), QStringLiteral("Tamanho"), QStringLiteral("Tipo")}));
    EXPECT_EQ(seen->rows, 2);
    EXPECT_TRUE(seen->cut.isEmpty()) << "cut: " << seen->cut.join(", ").toStdString();
}

} // namespace
} // namespace korva::test
