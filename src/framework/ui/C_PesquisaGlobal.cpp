/*
 * Runs the caller's statement in a modal dialog and hands back the row the user picks. Open, the
 * search button and a title click all reach the database through abre(), which loads sql_ and
 * params_ into Query1 afresh each time, so a rewritten statement or a new search value takes
 * effect only there. Parameters belong to the current statement and have to be set after it. Open
 * copies the chosen row into resultados_ before the query is closed, which is why GetResults still
 * answers afterwards.
 */
#include "C_PesquisaGlobal.h"

#include "DataGrid.h"
#include "Errors.h"
#include "EventGuard.h"
#include "db/Names.h"
#include "dialogs/Dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace korva::ui {
namespace {

constexpr const char* kParametroWordSearch = "WordSearch";

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(db::Database& database, QWidget* parent)
    : TF_PesquisaBase(database, QStringLiteral("&Pesquisar"), parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    auto* linha = new QHBoxLayout;
    lblModoPesquisa = new QLabel(QStringLiteral("Modo de Pesquisa:"), pnlPesquisa);
    rbConteudo = new QRadioButton(QStringLiteral("Conteúdo"), pnlPesquisa);
    rbIniciadoPor = new QRadioButton(QStringLiteral("Iniciado por"), pnlPesquisa);
    rbFinalizadoPor = new QRadioButton(QStringLiteral("Finalizado por"), pnlPesquisa);
    rbConteudo->setChecked(true);
    Word_Search = new QLineEdit(QStringLiteral("%"), pnlPesquisa);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    linha->addWidget(lblModoPesquisa);
    for (QRadioButton* button : {rbConteudo, rbIniciadoPor, rbFinalizadoPor})
        linha->addWidget(button);
    layoutPesquisa_->addLayout(linha);
    auto* valor = new QHBoxLayout;
    valor->addWidget(Word_Search, 1);
    valor->addWidget(B_Localizar);
    layoutPesquisa_->addLayout(valor);

    Word_Search->installEventFilter(this);
    // The button's enabled state is also what eventFilter consults for Enter, so with an empty
    // value neither route starts a search.
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& text) { B_Localizar->setEnabled(!text.isEmpty()); });
    connect(B_Localizar, &QPushButton::clicked, this, guarded([this] { B_PesquisarClick(); }));
}

// Drops the parameters of the previous statement, so setParam calls must come after it.
// TituloClick assigns sql_ directly instead and thereby keeps them.
void TF_PesquisaGlobal::setSql(std::string sql) {
    sql_ = std::move(sql);
    params_.clear();
}

// Names are compared without regard to case: setting "wordsearch" and then "WordSearch" leaves one
// entry holding the later value.
void TF_PesquisaGlobal::setParam(const std::string& name, const Variant& value) {
    for (auto& [key, current] : params_)
        if (db::equalsIgnoreCase(key, name)) {
            current = value;
            return;
        }
    params_.emplace_back(name, value);
}

pesquisa::Operador TF_PesquisaGlobal::modo() const {
    if (rbIniciadoPor->isChecked())
        return pesquisa::Operador::Iniciado;
    if (rbFinalizadoPor->isChecked())
        return pesquisa::Operador::Finalizado;
    return pesquisa::Operador::Contendo;
}

void TF_PesquisaGlobal::abre() {
    Query1.setSql(sql_);
    for (const auto& [name, value] : params_)
        Query1.setParam(name, value);
    Query1.open();
}

Variant TF_PesquisaGlobal::Open() {
    // Emptied before anything can fail, so after a cancelled or failed Open GetResults gives Null
    // and not the previous choice.
    resultados_.clear();
    // Closes the query on every way out, exceptions included; the return value is built before
    // this destructor runs.
    struct Fecha {
        TF_PesquisaGlobal& dialogo;
        ~Fecha() { dialogo.fechaConsulta(); }
    } fecha{*this};
    pnlPesquisa->setVisible(WordSearch);
    // Has to precede abre(), which passes on only what params_ holds at that moment.
    if (WordSearch)
        setParam(kParametroWordSearch,
                 pesquisa::ValorWordSearch(Word_Search->text().toStdString(), modo()));
    abre();
    montaGrade();
    confereColuna(ResultField, "de resultado");
    if (exec() != QDialog::Accepted)
        return {};
    const int linha = cxGrid->currentRow();
    if (linha < 0)
        return {};
    // The grid's row number serves directly as the query's row position. This holds because title
    // clicks reorder in SQL and not in the grid.
    Query1.moveTo(linha);
    for (int coluna = 0; coluna < Query1.fieldCount(); ++coluna)
        resultados_.push_back(Query1.field(coluna).value());
    // confereColuna accepted ResultField before the dialog was shown, so the index is in range:
    // ResultField 1 reads element 0.
    return resultados_[static_cast<size_t>(ResultField - 1)];
}

Variant TF_PesquisaGlobal::GetResults(int index) const {
    if (index < 1 || index > static_cast<int>(resultados_.size()))
        return {};
    return resultados_[static_cast<size_t>(index - 1)];
}

void TF_PesquisaGlobal::B_PesquisarClick() {
    setParam(kParametroWordSearch,
             pesquisa::ValorWordSearch(Word_Search->text().toStdString(), modo()));
    abre();
    atualizaGrade();
}

void TF_PesquisaGlobal::TituloClick(const std::string& campo) {
    // Kept for the way back; ReordenaSql runs before sql_ is touched, so an exception from it
    // leaves the current statement in place.
    const std::string anterior = sql_;
    const std::string novo = pesquisa::ReordenaSql(sql_, campo);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        sql_ = novo;
        abre();
        QApplication::restoreOverrideCursor();
    } catch (const std::exception&) {
        // The wait cursor goes before the message appears, so the user does not answer it under an
        // hourglass.
        QApplication::restoreOverrideCursor();
        sql_ = anterior;
        dialogs().message(MessageKind::Error, "Erro no filtro!");
        // Reopens the restored statement so that atualizaGrade() has its rows again; an error from
        // this second attempt leaves the method.
        abre();
    }
    atualizaGrade();
}

void TF_PesquisaGlobal::showEvent(QShowEvent* event) {
    TF_PesquisaBase::showEvent(event);
    if (WordSearch) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else if (cxGrid) {
        cxGrid->view()->setFocus();
    }
}

bool TF_PesquisaGlobal::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Word_Search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (B_Localizar->isEnabled())
                guarded([this] { B_PesquisarClick(); })();
            // Enter is consumed even while the button is disabled; otherwise it would go on to the
            // dialog and could press its default button.
            return true;
        }
    }
    return TF_PesquisaBase::eventFilter(watched, event);
}

} // namespace korva::ui
