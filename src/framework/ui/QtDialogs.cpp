/*
 * Shows modal message, question, file and print-preview dialogs over the active window, converting
 * between std::string and QString at the boundary. Both file dialogs run through one helper, which
 * rewrites "description|patterns" filters into Qt's syntax and yields no value on cancel; the save
 * path then completes the extension. Clipboard and desktop opening are handed straight to Qt. The
 * dialogs need a QApplication and block their caller until they are closed.
 */
#include "QtDialogs.h"

#include "EventGuard.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStringList>
#include <QTreeView>
#include <QUrl>

#include <filesystem>
#include <optional>

namespace korva::ui {
namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// Null when no window of the application has the focus; the dialog then opens without a parent.
QWidget* activeParent() {
    return QApplication::activeWindow();
}

// Qt's own file dialog (not the desktop's), so that its texts come from Qt's catalogue of the
// host's language. In the detail view the size, type and date columns follow their widest
// text (the folder is read in the background), so no size or type is cut.
std::optional<std::string> runFileDialog(QFileDialog::AcceptMode mode, const std::string& title,
                                         const std::string& filter, QFileDialog::Options options) {
    QFileDialog dialog(activeParent(), qt(title), QString(), toQtFilter(filter));
    dialog.setObjectName(QStringLiteral("korvaFileDialog"));
    // Must be set before the findChild below: the tree view exists as a child widget only when Qt
    // draws the dialog itself.
    dialog.setOptions(options | QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    // Opening accepts only a file that exists, while saving must allow a new name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(820, 480);
    // "treeView" is an object name internal to Qt. If it is not found, the dialog still works,
    // with its default column widths.
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = view->header();
        // The name column alone takes the spare width; a stretched last section would compete with
        // it.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().front();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.toStdString();
}

} // namespace

// Turns pairs separated by bars into Qt's list separated by ";;". "Texto (*.txt)|*.txt;*.TXT" is
// split in two, the description is cut to "Texto", the patterns shrink to one, and the result is
// "Texto (*.txt *.TXT)".
QString toQtFilter(const std::string& filter) {
    const QStringList parts = qt(filter).split(QLatin1Char('|'));
    QStringList entries;
    // Walks in steps of two and stops before an unpaired last part, which is handled after the
    // loop.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // Qt reads the patterns from the parentheses of the description: put the pattern part
        // there (the description's own parenthesised text is replaced).
        const qsizetype open = description.indexOf(QLatin1Char('('));
        if (open >= 0)
            description = description.left(open).trimmed();
        QStringList all;
        for (const QString& pattern : patterns) {
            const QString p = pattern.trimmed();
            // Ignoring case here avoids duplicates, since both spellings are added below anyway.
            if (!all.contains(p, Qt::CaseInsensitive))
                all << p;
        }
        // Both cases, so the pattern matches on case-sensitive file systems as well.
        QStringList both;
        for (const QString& p : all) {
            both << p.toLower();
            // A pattern without letters, such as "*.*", is the same in both cases and is listed
            // once.
            if (p.toUpper() != p.toLower())
                both << p.toUpper();
        }
        entries << description + QStringLiteral(" (") + both.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    // Text without any bar passes through unchanged; an empty filter splits into one empty part
    // and gives an empty result.
    if (parts.size() % 2 == 1 && !parts.back().isEmpty())
        entries << parts.back();
    return entries.join(QStringLiteral(";;"));
}

// The extension is given without its dot: "report" with "csv" becomes "report.csv", while
// "report.txt" stays. A dot in a folder name does not count, so "/data.v2/report" still gets the
// extension.
std::string withDefaultExtension(const std::string& name, const std::string& extension) {
    if (extension.empty() || name.empty())
        return name;
    const auto slash = name.find_last_of("/\\");
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name + "." + extension;
    return name;
}

void QtDialogs::message(MessageKind kind, const std::string& text) {
    QMessageBox box(activeParent());
    // Warning and Error share a title and differ only in their icon.
    switch (kind) {
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(QStringLiteral("Mensagem"));
        break;
    case MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(QStringLiteral("Atenção"));
        break;
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(QStringLiteral("Atenção"));
        break;
    }
    box.setText(qt(text));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool QtDialogs::question(const std::string& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Mensagem"), qt(text),
                    QMessageBox::Yes | QMessageBox::No, activeParent());
    // The captions are set by hand so that they do not depend on a Qt translation being loaded;
    // "&" marks the shortcut letter.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
    // Anything other than Yes counts as a refusal, including closing the box with Escape.
    return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> QtDialogs::saveFileName(const std::string& title,
                                                   const std::string& filter,
                                                   const std::string& defaultExtension) {
    // The overwrite question belongs to the caller (it asks its own text).
    const auto chosen =
        runFileDialog(QFileDialog::AcceptSave, title, filter, QFileDialog::DontConfirmOverwrite);
    if (!chosen)
        return std::nullopt;
    // The extension is added after the dialog has closed, so a check for an existing file must use
    // the returned name, not the one typed.
    return withDefaultExtension(*chosen, defaultExtension);
}

std::optional<std::string> QtDialogs::openFileName(const std::string& title,
                                                   const std::string& filter) {
    return runFileDialog(QFileDialog::AcceptOpen, title, filter, {});
}

void QtDialogs::setClipboardText(const std::string& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(qt(text));
}

bool QtDialogs::openWithDesktop(const std::string& path) {
    // fromLocalFile escapes characters such as "#" that would otherwise be read as parts of a URL.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(qt(path)));
}

void QtDialogs::printPreview(const std::string& title,
                             const std::function<void(QPrinter&)>& render) {
    // High resolution makes the printer report its device resolution, from which a render function
    // can derive its pixel sizes.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(qt(title));
    QPrintPreviewDialog preview(&printer, activeParent());
    preview.setWindowTitle(qt(title));
    // The preview emits this signal whenever it needs the pages again, for example after a layout
    // change, so render must be repeatable. Capturing it by reference works because exec returns
    // only when the preview has closed. guarded() keeps an exception from render, such as a failed
    // painter start, out of Qt's event loop.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
                     guarded([&render](QPrinter* target) { render(*target); }));
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}

} // namespace korva::ui
