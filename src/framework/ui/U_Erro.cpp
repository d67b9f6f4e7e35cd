/*
 * Turns an exception into one of three outcomes: the list of accounting inconsistencies, a
 * separate message box when this dialog is already up, or the dialog itself, run modally. The
 * constructor builds the widgets once and the same object serves later errors, so the texts are
 * replaced just before it opens. Memo1 and sMensagemTecnica must describe the same error, because
 * the copy command combines them.
 */
#include "U_Erro.h"

#include "ErrorTranslation.h"
#include "EventGuard.h"
#include "U_ProcessarContabilizacaoInconsistencia.h"
#include "dialogs/Dialogs.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <memory>

using korva::ui::guarded;

namespace {

// The other positions derive from this size: Memo1 spans x 80 to 463 (479 - 96 = 383 wide) and y
// 16 to 156, and the button starts at y 168 and also ends at x 463.
constexpr int kWidth = 479;
constexpr int kHeight = 208;

QPixmap background() {
    QPixmap picture(kWidth, kHeight);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, kHeight);
    gradient.setColorAt(0.0, Qt::white);
    gradient.setColorAt(1.0, QColor(0xdd, 0xe6, 0xf4));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(QColor(0x1f, 0x3a, 0x70));
    // drawRect's outline reaches one pixel past the given width and height, so without the -1 the
    // right and bottom edges would fall outside the picture.
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return picture;
}

} // namespace

TF_Erro::TF_Erro(korva::db::Database& database, QWidget* parent)
    : QDialog(parent), database_(database) {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // Created first, so it lies beneath its sibling widgets; Memo1's transparent background lets
    // the gradient show through.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kWidth, kHeight);
    Image1->setPixmap(background());

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(16, 16, 48, 48);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(80, 16, kWidth - 96, kHeight - 68);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: transparent; color: navy; }"));
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    SpeedButton1 = new QPushButton(QStringLiteral("&OK"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(kWidth - 100, kHeight - 40, 84, 28);
    SpeedButton1->setFlat(true);
    SpeedButton1->setDefault(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setStyleSheet(QStringLiteral("QPushButton { color: navy; font-weight: bold; }"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcut(QKeySequence(Qt::Key_Return));
    Fechar1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(Fechar1); // the Enter key closes the dialog wherever the focus is

    connect(SpeedButton1, &QPushButton::clicked, this, guarded([this] { SpeedButton1Click(); }));
    connect(Fechar1, &QAction::triggered, this, guarded([this] { SpeedButton1Click(); }));
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            guarded([this] { Copiarinformaestcnicas1Click(); }));
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            guarded([this](const QPoint& position) {
                PopupMenu1->popup(Memo1->mapToGlobal(position));
            }));
}

TF_Erro::~TF_Erro() = default;

// The handler captures this object, so it has to be uninstalled before the dialog is destroyed;
// PluginLibrary::release does so in that order.
korva::ExceptionHandler TF_Erro::handler() {
    return [this](const std::exception& error) { Translate(error); };
}

// The accounting test reads the raw message, before any translation, and ends the call when it
// matches.
void TF_Erro::Translate(const std::exception& error) {
    const std::string mensagem = error.what();
    if (korva::ErroContabilizacao(mensagem)) {
        korva::ProcessaInconsistenciaContabil(database_, [this] { mostraInconsistencias(); });
        return;
    }
    const std::string texto = korva::TraduzMensagem(database_, mensagem);
    if (isVisible()) {
        // A second exception while the dialog is up (an event that ran under it): the dialog
        // keeps the first one, this one is shown in a message box of its own.
        korva::dialogs().message(korva::MessageKind::Error, texto.empty() ? mensagem : texto);
        return;
    }
    // Set only after the visibility check, so a second error leaves the first one's text and
    // technical message paired.
    sMensagemTecnica = mensagem;
    Memo1->setPlainText(QString::fromStdString(texto));
    exec();
}

// Works on a temporary form that is destroyed on return. The query must be opened before its
// records are counted, and with none no window appears.
void TF_Erro::mostraInconsistencias() {
    auto form = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>(database_);
    form->AbreInconsistencias();
    if (form->Q_Inconsistencia.recordCount() > 0)
        form->exec();
}

// Closing ends exec() in Translate but keeps the object for the next error.
void TF_Erro::SpeedButton1Click() {
    accept();
}

void TF_Erro::Copiarinformaestcnicas1Click() {
    korva::dialogs().setClipboardText(
        korva::InformacoesTecnicas(Memo1->toPlainText().toStdString(), sMensagemTecnica));
}

// Centres again at each show. With an available area of 1920 x 1040 at the origin, the centre
// (959, 519) minus the dialog's own (239, 103) gives (720, 416).
void TF_Erro::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    SpeedButton1->setFocus();
}
