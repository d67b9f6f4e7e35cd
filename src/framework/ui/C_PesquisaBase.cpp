/*
 * Search dialogs that run a statement through Query1, show its rows in a grid and accept the row
 * chosen there. The base class lays out the search panel, the place for the grid and the buttons;
 * the derived class adds the choices of column, operator and letter case and turns them into
 * conditions plus one bound value. preparaAbertura has to come before pesquisa, because it creates
 * the statement object and the grid. From then on searches and title clicks change that shared
 * statement object and meet in reabre, which runs it again and refreshes the grid.
 */
#include "C_PesquisaBase.h"

#include "DataGrid.h"
#include "Errors.h"
#include "EventGuard.h"
#include "TextRoutines.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace korva::ui {
namespace {

// The event filters pass in events of whatever kind, so the type is tested before the cast to
// QKeyEvent. The keypad's Enter counts as well as Return.
bool isEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Runs an event handler called from an event filter: its exception goes to the application's
// handler, never through Qt's event dispatch.
template <class F> void semExcecao(F&& handler) {
    guarded(std::forward<F>(handler))();
}

// Turns a choice counted from 1 into a combo box index, pulled into range: with 5 entries, 3 gives
// 2, 0 gives 0 and 9 gives 4. An empty list gives -1, Qt's index for no selection, and is handled
// first because std::clamp must not get an upper bound below the lower one.
int limitado(int indice1, int quantidade) {
    if (quantidade == 0)
        return -1;
    return std::clamp(indice1 - 1, 0, quantidade - 1);
}

// The wait cursor for as long as a reordered query runs.
class CursorEspera {
public:
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Qt stacks override cursors, so each set needs exactly one restore; doing it here covers the
    // exit by exception too, and copies are forbidden because they would restore twice.
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

} // namespace

// ---- TF_PesquisaBase ----

TF_PesquisaBase::TF_PesquisaBase(db::Database& database, const QString& textoLocalizar,
                                 QWidget* parent)
    : QDialog(parent), Query1(database) {
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(640, 420);

    auto* layout = new QVBoxLayout(this);
    pnlPesquisa = new QWidget(this);
    pnlPesquisa->setObjectName(QStringLiteral("pnlPesquisa"));
    layoutPesquisa_ = new QVBoxLayout(pnlPesquisa);
    layoutPesquisa_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlPesquisa);
    B_Localizar = new QPushButton(textoLocalizar, pnlPesquisa);
    B_Localizar->setObjectName(QStringLiteral("B_Localizar"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them. Enter is handled by the event filters instead.
    B_Localizar->setAutoDefault(false);

    // Stays empty until montaGrade puts the grid in; the stretch of 1 gives it the spare height.
    layoutGrade_ = new QVBoxLayout;
    layout->addLayout(layoutGrade_, 1);

    layoutBotoes_ = new QHBoxLayout;
    layoutBotoes_->addStretch(1);
    B_OK = new QPushButton(QStringLiteral("&OK"), this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_Cancela = new QPushButton(QStringLiteral("&Cancela"), this);
    B_Cancela->setObjectName(QStringLiteral("B_Cancela"));
    for (QPushButton* button : {B_OK, B_Cancela}) {
        button->setAutoDefault(false);
        layoutBotoes_->addWidget(button);
    }
    layout->addLayout(layoutBotoes_);

    PopupMenu1 = new QMenu(this);
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));

    connect(B_OK, &QPushButton::clicked, this, guarded([this] { B_OKClick(); }));
    connect(OK1, &QAction::triggered, this, guarded([this] { B_OKClick(); }));
    connect(B_Cancela, &QPushButton::clicked, this, guarded([this] { B_CancelaClick(); }));
    connect(Cancela1, &QAction::triggered, this, guarded([this] { B_CancelaClick(); }));
}

// Query1 is a member and is destroyed before QWidget's destructor deletes the child widgets, so
// the grid would outlive its query. It is detached while both still exist.
TF_PesquisaBase::~TF_PesquisaBase() {
    if (cxGrid)
        cxGrid->setQuery(nullptr);
}

void TF_PesquisaBase::B_OKClick() {
    accept();
}

void TF_PesquisaBase::B_CancelaClick() {
    reject();
}

ColumnOptions TF_PesquisaBase::opcoesColuna(const std::string& campo, int) const {
    ColumnOptions options;
    options.visible = pesquisa::Maiusculas(campo) != "ROWID";
    return options;
}

// Builds a new grid from the columns of Query1, which is why preparaAbertura opens the query
// first. An earlier grid is detached and deleted, and its signal connections go with it, so the
// method can run once per opening.
void TF_PesquisaBase::montaGrade() {
    if (cxGrid) {
        cxGrid->setQuery(nullptr);
        delete cxGrid;
    }
    cxGrid = new DataGrid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setSortingEnabled(false); // the title click reorders the statement
    cxGrid->setFilterRowVisible(false);
    cxGrid->setQuery(&Query1);
    const auto& colunas = Query1.columns();
    for (size_t i = 0; i < colunas.size(); ++i)
        cxGrid->addColumn(colunas[i].name, QString::fromStdString(colunas[i].name),
                          opcoesColuna(colunas[i].name, static_cast<int>(i)));
    layoutGrade_->addWidget(cxGrid);
    cxGrid->refresh();

    QTableView* view = cxGrid->view();
    view->installEventFilter(this);
    // The columns were added with the field name as their title, so the header text can be handed
    // to TituloClick as a field name. Giving a column another title would break the reordering.
    connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this,
            guarded([this](int section) {
                const QString campo = cxGrid->view()
                                          ->model()
                                          ->headerData(section, Qt::Horizontal, Qt::DisplayRole)
                                          .toString();
                TituloClick(campo.toStdString());
            }));
    connect(cxGrid, &DataGrid::rowDoubleClicked, this,
            guarded([this](int linha) { GradeDuploClique(linha); }));
}

void TF_PesquisaBase::atualizaGrade() {
    if (cxGrid)
        cxGrid->refresh();
}

// Being noexcept, it must let nothing escape, or the program would terminate; a failure to close
// or refresh goes to the application's handler.
void TF_PesquisaBase::fechaConsulta() noexcept {
    try {
        Query1.close();
        atualizaGrade();
    } catch (...) {
        handleCurrentException();
    }
}

void TF_PesquisaBase::GradeDuploClique(int) {
    B_OKClick();
}

// Columns are counted from 1 here: with 4 columns, 1 to 4 pass while 0 and 5 throw. The text in
// papel only tells the user which column setting is wrong.
void TF_PesquisaBase::confereColuna(int coluna, const char* papel) const {
    if (coluna < 1 || coluna > Query1.fieldCount())
        throw Error(std::string("Coluna ") + papel + " inválida: " + std::to_string(coluna) +
                    " (a consulta tem " + std::to_string(Query1.fieldCount()) + " colunas).");
}

// Reads a column, counted from 1, of the grid's current row; column 2 is field(1). Without a
// current row or an active query the result is an empty Variant and the text is cleared, so the
// caller never keeps an old one. The column is not checked here; confereColuna does that.
Variant TF_PesquisaBase::valorColuna(int coluna, std::string* texto) {
    const int linha = cxGrid ? cxGrid->currentRow() : -1;
    if (linha < 0 || !Query1.active()) {
        if (texto)
            texto->clear();
        return {};
    }
    // The grid's row number serves as the query's record number, and the query stays on that
    // record afterwards.
    Query1.moveTo(linha);
    const db::Field field = Query1.field(coluna - 1);
    if (texto)
        *texto = field.asString();
    return field.value();
}

bool TF_PesquisaBase::eventFilter(QObject* watched, QEvent* event) {
    if (cxGrid && watched == cxGrid->view() && isEnter(event)) {
        semExcecao([this] { B_OKClick(); });
        // Swallowed, so the table view does not act on the same key after the dialog was accepted.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TF_PesquisaBase::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->popup(event->globalPos());
}

// ---- TF_PesquisaColunas ----

TF_PesquisaColunas::TF_PesquisaColunas(db::Database& database, const QString& textoLocalizar,
                                       std::vector<pesquisa::Operador> operadores, QWidget* parent)
    : TF_PesquisaBase(database, textoLocalizar, parent), operadores_(std::move(operadores)) {
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Pesquisar por:"), pnlPesquisa));
    ComboBox1 = new QComboBox(pnlPesquisa);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(pnlPesquisa);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Filled in the order of operadores_, because pesquisa uses the combo box index directly as
    // the index into that vector.
    for (const auto operador : operadores_)
        ComboBox2->addItem(QString::fromStdString(pesquisa::NomeOperador(operador)));
    Word_Search = new QLineEdit(pnlPesquisa);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    linha->addWidget(ComboBox1);
    linha->addWidget(ComboBox2);
    linha->addWidget(Word_Search, 1);
    linha->addWidget(B_Localizar);
    layoutPesquisa_->addLayout(linha);

    auto* caixa = new QHBoxLayout;
    rbMaiusculas = new QRadioButton(QStringLiteral("&Maiúsculas"), pnlPesquisa);
    rbMinusculas = new QRadioButton(QStringLiteral("Mi&núsculas"), pnlPesquisa);
    rbIdentico = new QRadioButton(QStringLiteral("&Idêntico"), pnlPesquisa);
    // Radio buttons with the same parent exclude each other, so checking one clears the other two.
    rbMaiusculas->setChecked(true);
    for (QRadioButton* button : {rbMaiusculas, rbMinusculas, rbIdentico})
        caixa->addWidget(button);
    caixa->addStretch(1);
    layoutPesquisa_->addLayout(caixa);

    B_Localizar->setEnabled(false);
    Word_Search->installEventFilter(this);
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& text) { B_Localizar->setEnabled(!text.isEmpty()); });
    connect(B_Localizar, &QPushButton::clicked, this, guarded([this] { B_LocalizarClick(); }));
}

TF_PesquisaColunas::~TF_PesquisaColunas() = default;

pesquisa::ModoCaixa TF_PesquisaColunas::modoCaixa() const {
    if (rbMinusculas->isChecked())
        return pesquisa::ModoCaixa::Minusculas;
    if (rbIdentico->isChecked())
        return pesquisa::ModoCaixa::Identico;
    return pesquisa::ModoCaixa::Maiusculas;
}

bool TF_PesquisaColunas::ofereceColuna(const std::string& campo) const {
    return pesquisa::Maiusculas(campo) != "ROWID";
}

void TF_PesquisaColunas::preparaAbertura(const std::string& sql, std::string_view colunaOrdem,
                                         pgStyle estilo, int operadorPadrao, int colunaPadrao) {
    sql_ = std::make_unique<pesquisa::SqlPesquisa>(sql, colunaOrdem);
    // The new statement starts without a search, so a value left from the previous opening must
    // not be bound to it.
    valor_.reset();
    Query1.setSql(sql_->Texto());
    Query1.open();
    montaGrade();

    ComboBox1->clear();
    for (const auto& coluna : Query1.columns())
        if (ofereceColuna(coluna.name))
            ComboBox1->addItem(QString::fromStdString(coluna.name));
    // The default position counts the offered columns only. With ROWID, CODIGO and NOME in the
    // query, colunaPadrao 2 gives index 1, which is NOME.
    ComboBox1->setCurrentIndex(limitado(colunaPadrao, ComboBox1->count()));
    ComboBox2->setCurrentIndex(limitado(operadorPadrao, ComboBox2->count()));
    rbMaiusculas->setChecked(true);

    estilo_ = estilo;
    pnlPesquisa->setVisible(estilo == pgWordSearch);
}

void TF_PesquisaColunas::showEvent(QShowEvent* event) {
    TF_PesquisaBase::showEvent(event);
    if (estilo_ == pgWordSearch) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else if (cxGrid) {
        cxGrid->view()->setFocus();
    }
}

bool TF_PesquisaColunas::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Word_Search && isEnter(event)) {
        if (B_Localizar->isEnabled())
            semExcecao([this] { B_LocalizarClick(); });
        // Enter is swallowed even while the button is disabled, so it never goes on to the line
        // edit or the dialog.
        return true;
    }
    return TF_PesquisaBase::eventFilter(watched, event);
}

void TF_PesquisaColunas::B_LocalizarClick() {
    pesquisa();
}

// Returns false when condicoesExtras gives no list, before the statement is touched; an empty list
// lets the search go on. True means the query ran, even if it found no rows.
bool TF_PesquisaColunas::pesquisa() {
    if (!sql_)
        throw Error("A pesquisa não foi aberta.");
    const std::optional<std::vector<std::string>> extras = condicoesExtras();
    if (!extras)
        return false;

    std::vector<std::string> condicoes;
    std::optional<std::string> valor;
    const std::string digitado = Word_Search->text().toStdString();
    // Blank text adds no condition and leaves valor unset, so only the extra conditions apply.
    // Otherwise the text is passed on untrimmed.
    if (!Trim(digitado).empty()) {
        const std::string coluna = ComboBox1->currentText().toStdString();
        // The column comes from the list, which holds the query's own fields only.
        if (coluna.empty() || !Query1.findField(coluna))
            throw Error("Escolha uma das colunas da lista para pesquisar.");
        const int indice = ComboBox2->currentIndex();
        if (indice < 0 || indice >= static_cast<int>(operadores_.size()))
            throw Error("Escolha um dos operadores da lista para pesquisar.");
        const pesquisa::Operador operador = operadores_[static_cast<size_t>(indice)];
        condicoes.push_back(pesquisa::CondicaoPesquisa(coluna, operador, modoCaixa()));
        valor = pesquisa::ValorPesquisa(digitado, operador, modoCaixa());
    }
    condicoes.insert(condicoes.end(), extras->begin(), extras->end());

    std::string where;
    // Conditions A and B become "A AND B", without added parentheses, so an extra condition
    // containing OR has to bring its own.
    for (const auto& condicao : condicoes)
        where += (where.empty() ? "" : " AND ") + condicao;
    sql_->DefineWhere(where);
    // Changed together with the WHERE text, since reabre binds a value exactly when valor_ holds
    // one.
    valor_ = std::move(valor);
    reabre();
    aposPesquisa(Query1.recordCount());
    return true;
}

// A single hit closes the dialog as if OK had been pressed; several put the grid on its first
// displayed row; none leaves the dialog open for another try.
void TF_PesquisaColunas::aposPesquisa(int linhas) {
    if (linhas == 1)
        B_OKClick();
    else if (linhas > 1 && cxGrid)
        cxGrid->setCurrentRow(cxGrid->displayRows().front());
}

// Sets the statement text, then the value, then opens. If the opening throws, the grid is not
// refreshed.
void TF_PesquisaColunas::reabre() {
    Query1.setSql(sql_->Texto());
    if (valor_)
        Query1.setText(pesquisa::kParametroValor, *valor_);
    Query1.open();
    atualizaGrade();
}

void TF_PesquisaColunas::TituloClick(const std::string& campo) {
    if (!sql_)
        return;
    const CursorEspera espera;
    // Only the order changes; valor_ is left alone, so reabre binds the value of the last search
    // again.
    sql_->DefineOrdem(campo);
    reabre();
}

// Gives the text held by Query1, not sql_, so it can be called before preparaAbertura has created
// the statement object.
std::string TF_PesquisaColunas::sqlAtual() const {
    return Query1.sql();
}

} // namespace korva::ui
