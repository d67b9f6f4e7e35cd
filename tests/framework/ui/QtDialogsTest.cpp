/*
 * Checks the Qt side of the dialogs service: the two text helpers for file dialogs, then real
 * message boxes and the system clipboard. Message boxes block their caller, so each answer is
 * queued before the call that opens the box.
 */
#include "UiTestSupport.h"

#include "ui/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTimer>

namespace korva::ui::test {
namespace {

TEST(QtDialogsFilter, FrameworkFilterBecomesQtFilter) {
    // The label's own parenthesis is replaced by the pattern list, and each pattern appears in
    // lower and upper case, so that *.XLSX alone also matches pedidos.xlsx where file names are
    // case-sensitive.
    EXPECT_EQ(toQtFilter("Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS"),
              QStringLiteral("Excel XLSX (*.xlsx *.XLSX);;Excel XLS (*.xls *.XLS)"));
    EXPECT_EQ(toQtFilter("Texto|*.txt;*.csv"), QStringLiteral("Texto (*.txt *.TXT *.csv *.CSV)"));
    // This pattern has no letters, so there is no second spelling to add.
    EXPECT_EQ(toQtFilter("Todos|*.*"), QStringLiteral("Todos (*.*)"));
}

struct ExtensionCase {
    const char* name;
    std::string typed;
    std::string extension;
    std::string expected;
};

class DefaultExtension : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(DefaultExtension, IsAppendedOnlyToNamesWithoutOne) {
    EXPECT_EQ(withDefaultExtension(GetParam().typed, GetParam().extension), GetParam().expected);
}

// Only a dot in the last path component counts as an extension: in /tmp/v1.2/pedidos the dot
// belongs to the folder, so .xlsx is still added. An empty default adds nothing, not even a dot.
INSTANTIATE_TEST_SUITE_P(
    QtDialogs, DefaultExtension,
    ::testing::Values(
        ExtensionCase{"NoExtension", "/tmp/pedidos", "Null", "/tmp/pedidos.Null"},
        ExtensionCase{"HasExtension", "/tmp/pedidos.XLSX", "Null", "/tmp/pedidos.XLSX"},
        ExtensionCase{"DotInFolderOnly", "/tmp/v1.2/pedidos", "xlsx", "/tmp/v1.2/pedidos.xlsx"},
        ExtensionCase{"NoDefault", "/tmp/pedidos", "", "/tmp/pedidos"}),
    [](const auto& info) { return std::string(info.param.name); });

// Answers the next modal message box by pressing the given button, and remembers it.
struct BoxSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// The zero timer fires once the box's event loop is running, so this must be called before the box
// opens. seen is held by reference and must outlive that call.
void answerNextBox(QMessageBox::StandardButton button, BoxSeen& seen) {
    QTimer::singleShot(0, [button, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Read before the click, which closes the box.
        seen = {box->windowTitle(), box->text(), box->icon()};
        box->button(button)->click();
    });
}

TEST(QtDialogsBoxes, MessagesAndQuestions) {
    QtDialogs dialogs;
    BoxSeen seen;
    answerNextBox(QMessageBox::Ok, seen);
    dialogs.message(MessageKind::Warning, "Atenção! Nada a exportar");
    EXPECT_EQ(seen.title, QStringLiteral("Atenção"));
    EXPECT_EQ(seen.text, QStringLiteral("Atenção! Nada a exportar"));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);

    answerNextBox(QMessageBox::Ok, seen);
    dialogs.message(MessageKind::Information, "Exportação do grid concluída.");
    EXPECT_EQ(seen.title, QStringLiteral("Mensagem"));
    EXPECT_EQ(seen.icon, QMessageBox::Information);

    answerNextBox(QMessageBox::Yes, seen);
    EXPECT_TRUE(dialogs.question("Arquivo já existe. Deseja substituí-lo?"));
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    answerNextBox(QMessageBox::No, seen);
    EXPECT_FALSE(dialogs.question("Arquivo já existe. Deseja substituí-lo?"));
}

TEST(QtDialogsClipboard, WritesTheSystemClipboard) {
    QtDialogs dialogs;
    dialogs.setClipboardText("ORA-01400: não é possível inserir NULL");
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("ORA-01400: não é possível inserir NULL"));
}

} // namespace
} // namespace korva::ui::test
