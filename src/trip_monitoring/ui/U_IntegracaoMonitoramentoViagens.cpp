/*
 * Shows the load header, a coloured log and the operation buttons in a dialog whose state and
 * operations live in core_. Callers enter through the two functions at the end, which fill in the
 * company and the load or order before the window appears, because showing it runs FormShow. A
 * click passes through its handler to executa, which hands the Botao to core_ under a BusyGuard.
 * Lines logged by core_ come back through the listener set in the constructor and end in
 * exibirLog. ExibicaoMonitoramento replaces, for its own lifetime, the final step that would
 * otherwise block in exec().
 */
#include "U_IntegracaoMonitoramentoViagens.h"

#include "ui/BusyGuard.h"
#include "ui/EventGuard.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

using korva::trip_monitoring::Botao;
using korva::trip_monitoring::CorLog;
using korva::trip_monitoring::LinhaLog;
using korva::ui::guarded;

namespace {

// Destaque is read from the application palette at each call, so it follows the current theme. The
// return after the switch covers a value outside the enumerators.
QColor corDaLinha(CorLog cor) {
    switch (cor) {
    case CorLog::Preto:
        return Qt::black;
    case CorLog::Verde:
        return Qt::darkGreen;
    case CorLog::Vermelho:
        return Qt::red;
    case CorLog::Destaque:
        return QApplication::palette().color(QPalette::Highlight);
    }
    return Qt::black;
}

// The parent owns the returned label. The object name lets it be found with findChild.
QLabel* rotuloDados(QWidget* parent, const char* nome) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromUtf8(nome));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128)); // navy
    label->setPalette(palette);
    return label;
}

// The one display override shared by the whole process. It is returned by reference so that
// ExibicaoMonitoramento can swap it; while it is empty, windows open with a real exec().
korva::trip_monitoring::ui::ModoExibicao& modoExibicao() {
    static korva::trip_monitoring::ui::ModoExibicao modo;
    return modo;
}

// With no override this blocks until the dialog closes. An override receives the window instead
// and decides itself whether to show it.
void exibeModal(TF_IntegracaoMonitoramentoViagens& janela) {
    if (modoExibicao())
        modoExibicao()(janela);
    else
        janela.exec();
}

} // namespace

// The public fields are initialised from those of core_, so core_ has to be constructed first;
// that order comes from the declarations in the class, not from this list.
TF_IntegracaoMonitoramentoViagens::TF_IntegracaoMonitoramentoViagens(korva::db::Database& database,
                                                                     QWidget* parent)
    : QDialog(parent), core_(database), vCodigoEmpresa(core_.vCodigoEmpresa),
      vSequencialRomaneio(core_.vSequencialRomaneio), vSequencialPedido(core_.vSequencialPedido),
      vForm(core_.vForm) {
    setObjectName(QStringLiteral("F_IntegracaoMonitoramentoViagens"));
    setWindowTitle(QString::fromUtf8(korva::trip_monitoring::kCaptionMonitoramento));
    resize(809, 468);
    QPalette branco = palette();
    branco.setColor(QPalette::Window, Qt::white);
    setPalette(branco);
    setAutoFillBackground(true);
    QFont tahoma(QStringLiteral("Tahoma"), 8);
    setFont(tahoma);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    pnlRomaneio = new QWidget(this);
    pnlRomaneio->setObjectName(QStringLiteral("pnlRomaneio"));
    pnlRomaneio->setFixedHeight(87);
    auto* cabecalho = new QVBoxLayout(pnlRomaneio);
    // Takes the label pointer by reference so that the member itself is assigned. The fixed width
    // of 90 lines up the values of the three rows, and the row is returned so the caller can
    // append its data labels.
    auto linha = [&](QLabel*& rotulo, const char* texto) {
        auto* row = new QHBoxLayout;
        rotulo = new QLabel(QString::fromUtf8(texto), pnlRomaneio);
        rotulo->setFixedWidth(90);
        row->addWidget(rotulo);
        cabecalho->addLayout(row);
        return row;
    };
    auto* rowRomaneio = linha(lblRomaneio, "Romaneio:");
    dbtRomaneio = rotuloDados(pnlRomaneio, "dbtRomaneio");
    rowRomaneio->addWidget(dbtRomaneio);
    rowRomaneio->addStretch(1);
    auto* rowTransportador = linha(lblTransportador, "Transportador:");
    dbtCodigoMotorista = rotuloDados(pnlRomaneio, "dbtCodigoMotorista");
    dbtNomeMotorista = rotuloDados(pnlRomaneio, "dbtNomeMotorista");
    rowTransportador->addWidget(dbtCodigoMotorista);
    rowTransportador->addWidget(dbtNomeMotorista);
    rowTransportador->addStretch(1);
    auto* rowPlaca = linha(lblPlaca, "Placa:");
    dbtPlaca = rotuloDados(pnlRomaneio, "dbtPlaca");
    rowPlaca->addWidget(dbtPlaca);
    rowPlaca->addStretch(1);
    layout->addWidget(pnlRomaneio);

    gbProgresso = new QGroupBox(QStringLiteral(" Progresso "), this);
    gbProgresso->setObjectName(QStringLiteral("gbProgresso"));
    auto* progresso = new QVBoxLayout(gbProgresso);
    memoRetorno = new QTextEdit(gbProgresso);
    memoRetorno->setObjectName(QStringLiteral("memoRetorno"));
    memoRetorno->setReadOnly(true);
    memoRetorno->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    progresso->addWidget(memoRetorno);
    // The log stays readable and scrollable while an operation holds the window busy.
    korva::ui::BusyGuard::markProgressDisplay(*memoRetorno);
    // Only the log has a stretch factor, and the panels above and below are fixed at 87 and 71. At
    // the initial height of 468 it gets 468 - 87 - 71 = 310, less the layout spacing, and it takes
    // all the growth when the window is resized.
    layout->addWidget(gbProgresso, 1);

    pnlOperacoes = new QWidget(this);
    pnlOperacoes->setObjectName(QStringLiteral("pnlOperacoes"));
    pnlOperacoes->setFixedHeight(71);
    auto* operacoes = new QHBoxLayout(pnlOperacoes);
    lblOperacoes = new QLabel(QString::fromUtf8("Operações"), pnlOperacoes);
    QFont negrito = lblOperacoes->font();
    negrito.setBold(true);
    lblOperacoes->setFont(negrito);
    operacoes->addWidget(lblOperacoes);
    // Builds a button and connects it to a member function through guarded; the checked flag of
    // clicked is dropped. A button created with visivel false is explicitly hidden, so showing the
    // window does not reveal it.
    auto botao = [&](const char* nome, const char* texto,
                     void (TF_IntegracaoMonitoramentoViagens::*handler)(), bool visivel) {
        auto* criado = new QPushButton(QString::fromUtf8(texto), pnlOperacoes);
        criado->setObjectName(QString::fromUtf8(nome));
        criado->setVisible(visivel);
        operacoes->addWidget(criado);
        connect(criado, &QPushButton::clicked, this,
                guarded([this, handler](bool) { (this->*handler)(); }));
        return criado;
    };
    btn_Envia =
        botao("btn_Envia", "Envia", &TF_IntegracaoMonitoramentoViagens::btn_EnviaClick, true);
    btnCorrige =
        botao("btnCorrige", "Resolve", &TF_IntegracaoMonitoramentoViagens::btnCorrigeClick, true);
    btnCancela =
        botao("btnCancela", "Cancela", &TF_IntegracaoMonitoramentoViagens::btnCancelaClick, true);
    // This button and the three after it start hidden but are fully connected, so making one
    // visible is enough for it to work.
    btnEnviaCarga = botao("btnEnviaCarga", "Envia Carga",
                          &TF_IntegracaoMonitoramentoViagens::btnEnviaCargaClick, false);
    btnProcessaRetorno = botao("btnProcessaRetorno", "Processa Retorno",
                               &TF_IntegracaoMonitoramentoViagens::btnProcessaRetornoClick, false);
    btnCancelaRota = botao("btnCancelaRota", "Cancelar Rotas",
                           &TF_IntegracaoMonitoramentoViagens::btnCancelaRotaClick, false);
    btnEnviaPedidos = botao("btnEnviaPedidos", "Envia Pedidos",
                            &TF_IntegracaoMonitoramentoViagens::btnEnviaPedidosClick, false);
    operacoes->addStretch(1);
    layout->addWidget(pnlOperacoes);

    // The listener captures this, so it must not outlive the window; the destructor detaches it.
    core_.log.setOuvinte(
        [this](const LinhaLog& linha) { exibirLog(linha.texto, corDaLinha(linha.cor)); });
}

TF_IntegracaoMonitoramentoViagens::~TF_IntegracaoMonitoramentoViagens() {
    // Runs before core_ and the other members are destroyed, so a line logged during teardown
    // cannot call exibirLog on a half-destroyed window.
    core_.log.setOuvinte({});
}

// Writes through a separate cursor on the document, so the user's own selection in the log is not
// replaced.
void TF_IntegracaoMonitoramentoViagens::exibirLog(const std::string& texto, const QColor& cor) {
    QTextCursor cursor(memoRetorno->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat formato;
    formato.setForeground(cor);
    // Every colour except black is also bold, so the distinction does not rest on colour alone.
    formato.setFontWeight(cor == QColor(Qt::black) ? QFont::Normal : QFont::Bold);
    // The block break goes before a line, not after it, so the log neither starts nor ends with a
    // blank line. An empty text logged first leaves the document empty, and the next line then
    // reuses its block.
    if (!memoRetorno->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(QString::fromStdString(texto), formato);
    memoRetorno->verticalScrollBar()->setValue(memoRetorno->verticalScrollBar()->maximum());
    emit linhaExibida(QString::fromStdString(texto));
    // Other handlers may run inside this call, so the text, the scroll and the signal are
    // completed first.
    korva::ui::processPendingEvents();
}

// Spontaneous show events come from the window system, such as restoring a minimised window, and
// must not reload the load. Every show() made by the program does run FormShow again.
void TF_IntegracaoMonitoramentoViagens::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded([this] { FormShow(); })();
}

void TF_IntegracaoMonitoramentoViagens::FormShow() {
    // move() sets the top left corner, so half the window is subtracted from the screen centre.
    // For a free area of 1920 by 1040 at the origin and a window of 809 by 468: (959, 519) - (404,
    // 233) = (555, 286).
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    // Has to precede mostraRomaneio, which reads the query and the layout held by core_.
    core_.FormShow();
    mostraRomaneio();
}

// Without a current row every label is set to empty text, so nothing from a previous load stays on
// screen.
void TF_IntegracaoMonitoramentoViagens::mostraRomaneio() {
    const auto& romaneio = core_.Q_Romaneio;
    const bool temLinha = romaneio.active() && !romaneio.eof();
    auto texto = [&](const char* campo) {
        return temLinha ? QString::fromStdString(romaneio.fieldByName(campo).asString())
                        : QString();
    };
    dbtRomaneio->setText(texto("sequencial_romaneio"));
    // Pathfind shows the driver's employee code; the others the driver's entity.
    dbtCodigoMotorista->setText(core_.layout() == "P" ? texto("codigo_motorista")
                                                      : texto("id_entidade_motorista"));
    dbtNomeMotorista->setText(texto("nome"));
    dbtPlaca->setText(texto("placa_veiculo"));
}

void TF_IntegracaoMonitoramentoViagens::executa(Botao botao) {
    // A press that reaches here during an operation (the buttons are disabled and input is
    // discarded, so only a direct call can) starts nothing.
    if (korva::ui::BusyGuard::busy(*this))
        return;
    // Must be a named local: it keeps the window busy until the function returns, and also
    // releases it if core_ throws. In that case ultimoResultado_ keeps the result of the previous
    // operation.
    korva::ui::BusyGuard ocupado(*this);
    ultimoResultado_ = core_.executaBotao(botao);
}

void TF_IntegracaoMonitoramentoViagens::btn_EnviaClick() {
    executa(Botao::Envia);
}

// The button named btnCorrige carries the caption Resolve and runs Botao::Resolve, the action the
// validation messages refer to.
void TF_IntegracaoMonitoramentoViagens::btnCorrigeClick() {
    executa(Botao::Resolve);
}

void TF_IntegracaoMonitoramentoViagens::btnCancelaClick() {
    executa(Botao::Cancela);
}

void TF_IntegracaoMonitoramentoViagens::btnEnviaPedidosClick() {
    executa(Botao::EnviaPedidos);
}

void TF_IntegracaoMonitoramentoViagens::btnEnviaCargaClick() {
    executa(Botao::EnviaCarga);
}

void TF_IntegracaoMonitoramentoViagens::btnProcessaRetornoClick() {
    executa(Botao::ProcessaRetorno);
}

void TF_IntegracaoMonitoramentoViagens::btnCancelaRotaClick() {
    executa(Botao::CancelarRotas);
}

namespace korva::trip_monitoring::ui {

// Installs the new mode and keeps the previous one in a single step, so these objects can be
// nested.
ExibicaoMonitoramento::ExibicaoMonitoramento(ModoExibicao modo)
    : anterior_(std::exchange(modoExibicao(), std::move(modo))) {}

// Puts back the mode found at construction, so nested objects must be destroyed in reverse order
// of creation, as scoped locals are.
ExibicaoMonitoramento::~ExibicaoMonitoramento() {
    modoExibicao() = std::move(anterior_);
}

// Runs acao with the window already visible but not modal, so its log lines can be seen as they
// arrive, then leaves the window open for reading. The header and buttons are hidden because the
// caller drives the operation.
void abreMonitoramentoEmbutido(db::Database& database, int empresa, QWidget* parent,
                               const std::function<void(TF_IntegracaoMonitoramentoViagens&)>& acao,
                               double sequencialPedido) {
    auto janela = std::make_unique<TF_IntegracaoMonitoramentoViagens>(database, parent);
    // The fields are set before show(), because showing runs FormShow at once.
    janela->vCodigoEmpresa = empresa;
    janela->vSequencialPedido = sequencialPedido;
    janela->pnlRomaneio->hide();
    janela->pnlOperacoes->hide();
    janela->show();
    acao(*janela);
    // Qt applies modality only when a window is shown, so it has to be hidden before exec() shows
    // it again. That second show runs FormShow once more.
    janela->hide();
    exibeModal(*janela);
}

// The unique_ptr destroys the window on return even when it has a parent; otherwise each opening
// would leave a closed dialog alive until the parent dies.
void abreMonitoramentoRomaneio(db::Database& database, int empresa, double romaneio,
                               const std::string& contexto, QWidget* parent) {
    auto janela = std::make_unique<TF_IntegracaoMonitoramentoViagens>(database, parent);
    janela->vCodigoEmpresa = empresa;
    janela->vSequencialRomaneio = romaneio;
    janela->vForm = contexto;
    exibeModal(*janela);
}

} // namespace korva::trip_monitoring::ui
