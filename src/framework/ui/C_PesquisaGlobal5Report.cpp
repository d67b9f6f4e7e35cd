/*
 * Runs a lookup described by a parameter record, adding an active/inactive filter and row ticking
 * to the inherited column search. Open copies the record, sets multipla_ and campoAtivo_, builds
 * the grid and runs a first search before the dialog is shown; resultado() then collects the
 * texts. The overrides called from the inherited class read those two members, so they have to be
 * set before preparaAbertura. Leaving Open resets the record and closes the query, so callers fill
 * the record anew each time.
 */
#include "C_PesquisaGlobal5Report.h"

#include "DataGrid.h"
#include "Errors.h"
#include "EventGuard.h"
#include "TextRoutines.h"
#include "dialogs/Dialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

namespace korva::ui {
namespace {

constexpr const char* kSelecao = "SEL";
constexpr int kColunasDeDados = 10;

// A value that yields a number is judged by that number; text counts after trimming, so " 1 " is
// accepted.
bool ehUm(const Variant& value) {
    if (const auto number = value.number())
        return *number == 1;
    return value.type() == Variant::Type::String && Trim(value.get<std::string>()) == "1";
}

// Only a is converted to upper case, so b must already be: "sel" matches "SEL", but a lower-case b
// would never match.
bool mesmoNome(const std::string& a, const char* b) {
    return pesquisa::Maiusculas(a) == b;
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(db::Database& database, QWidget* parent)
    : TF_PesquisaColunas(database, QStringLiteral("&Localizar"), pesquisa::OperadoresPesquisa5(),
                         parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));

    // Beside the buttons, not in the search panel: the filter stays with the single style.
    pnlSituacao = new QWidget(this);
    pnlSituacao->setObjectName(QStringLiteral("pnlSituacao"));
    auto* situacao = new QHBoxLayout(pnlSituacao);
    situacao->setContentsMargins(0, 0, 0, 0);
    cbAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlSituacao);
    cbInativos = new QCheckBox(QStringLiteral("Inativos"), pnlSituacao);
    situacao->addWidget(cbAtivos);
    situacao->addWidget(cbInativos);
    situacao->addStretch(1);

    pnlSelecao = new QWidget(this);
    pnlSelecao->setObjectName(QStringLiteral("pnlSelecao"));
    auto* selecao = new QHBoxLayout(pnlSelecao);
    selecao->setContentsMargins(0, 0, 0, 0);
    btnSelecionarTodos = new QPushButton(QStringLiteral("Selecionar Todos"), pnlSelecao);
    btnDesmarcarTodos = new QPushButton(QStringLiteral("Desmarcar Todos"), pnlSelecao);
    btnInverterSelecao = new QPushButton(QStringLiteral("Inverter Seleção"), pnlSelecao);
    for (QPushButton* button : {btnSelecionarTodos, btnDesmarcarTodos, btnInverterSelecao}) {
        // Keeps Qt from making these the default button when they get the focus, which would let
        // Enter change the ticks.
        button->setAutoDefault(false);
        selecao->addWidget(button);
    }
    layoutBotoes_->insertWidget(0, pnlSituacao);
    layoutBotoes_->insertWidget(1, pnlSelecao);

    connect(cbAtivos, &QCheckBox::clicked, this, guarded([this] { cbSituacaoClick(); }));
    connect(cbInativos, &QCheckBox::clicked, this, guarded([this] { cbSituacaoClick(); }));
    connect(btnSelecionarTodos, &QPushButton::clicked, this,
            guarded([this] { btnSelecionarTodosClick(); }));
    connect(btnDesmarcarTodos, &QPushButton::clicked, this,
            guarded([this] { btnDesmarcarTodosClick(); }));
    connect(btnInverterSelecao, &QPushButton::clicked, this,
            guarded([this] { btnInverterSelecaoClick(); }));
}

bool TF_PesquisaGlobal5Report::ofereceColuna(const std::string& campo) const {
    return TF_PesquisaColunas::ofereceColuna(campo) && !(multipla_ && mesmoNome(campo, kSelecao));
}

ColumnOptions TF_PesquisaGlobal5Report::opcoesColuna(const std::string& campo, int indice) const {
    ColumnOptions options = TF_PesquisaColunas::opcoesColuna(campo, indice);
    // SEL returns before the column limit is applied, so the check boxes stay visible wherever the
    // field stands in the query. Among the other fields, indice 9 keeps its inherited visibility
    // and indice 10 is hidden.
    if (multipla_ && mesmoNome(campo, kSelecao)) {
        options.checkBox = true;
        return options;
    }
    if (indice >= kColunasDeDados)
        options.visible = false;
    return options;
}

// False as well when the query has no such column.
bool TF_PesquisaGlobal5Report::ativo(int linha) const {
    const auto coluna = Query1.findField(campoAtivo_);
    return coluna && ehUm(Query1.value(linha, *coluna));
}

// Three outcomes: an empty list searches without a situation condition, one entry adds the filter,
// and nullopt, after the warning, cancels the search.
std::optional<std::vector<std::string>> TF_PesquisaGlobal5Report::condicoesExtras() {
    if (campoAtivo_.empty())
        return std::vector<std::string>();
    const auto filtro =
        pesquisa::FiltroAtivo(campoAtivo_, cbAtivos->isChecked(), cbInativos->isChecked());
    if (!filtro) {
        dialogs().message(MessageKind::Warning, pesquisa::kMensagemSituacao);
        return std::nullopt;
    }
    if (filtro->empty())
        return std::vector<std::string>();
    return std::vector<std::string>{*filtro};
}

void TF_PesquisaGlobal5Report::aposPesquisa(int linhas) {
    // Selecting the first row here matters for a single result: Open then skips exec(), and
    // resultado() needs a current row to read.
    if (pesquisaInicial_) {
        // The dialog is not up yet: Open decides whether it waits.
        if (linhas > 0 && cxGrid)
            cxGrid->setCurrentRow(cxGrid->displayRows().front());
        return;
    }
    TF_PesquisaColunas::aposPesquisa(linhas);
}

void TF_PesquisaGlobal5Report::GradeDuploClique(int linha) {
    // The tick is set before "&OK" because resultado() goes by the ticks and not by the current
    // row; rows ticked earlier are returned too.
    if (multipla_ && linha >= 0)
        cxGrid->setChecked(linha, kSelecao, true);
    B_OKClick();
}

void TF_PesquisaGlobal5Report::cbSituacaoClick() {
    pesquisa();
}

void TF_PesquisaGlobal5Report::btnSelecionarTodosClick() {
    // The current row is noted and set again, so the user's place in the list survives the bulk
    // change.
    const int atual = cxGrid->currentRow();
    cxGrid->checkAll(kSelecao);
    cxGrid->setCurrentRow(atual);
}

void TF_PesquisaGlobal5Report::btnDesmarcarTodosClick() {
    const int atual = cxGrid->currentRow();
    cxGrid->uncheckAll(kSelecao);
    cxGrid->setCurrentRow(atual);
}

void TF_PesquisaGlobal5Report::btnInverterSelecaoClick() {
    const int atual = cxGrid->currentRow();
    cxGrid->invertChecks(kSelecao);
    cxGrid->setCurrentRow(atual);
}

// With the multiple selection an empty list means that no row was ticked, which differs from the
// nullopt Open gives for a cancel.
std::vector<std::string> TF_PesquisaGlobal5Report::resultado(int resultField) {
    std::vector<std::string> lista;
    const int coluna = resultField - 1;
    if (!multipla_) {
        std::string texto;
        if (cxGrid && cxGrid->currentRow() >= 0) {
            valorColuna(resultField, &texto);
            lista.push_back(texto);
        }
        return lista;
    }
    const int linhas = Query1.recordCount();
    // Dereferenced without a test because Open has already thrown if SEL is not in the query.
    const int selecao = *Query1.findField(kSelecao);
    for (int linha = 0; linha < linhas; ++linha) {
        // A lone row is returned whatever its SEL says. With three rows holding 0, 1 and 1, the
        // last two are returned.
        if (linhas > 1 && !ehUm(Query1.value(linha, selecao)))
            continue;
        Query1.moveTo(linha);
        lista.push_back(Query1.field(coluna).asString());
    }
    return lista;
}

std::optional<std::vector<std::string>> TF_PesquisaGlobal5Report::Open() {
    // Whatever happens below, the next caller starts from the defaults.
    struct Reinicia {
        TF_PesquisaGlobal5Report& dialogo;
        ~Reinicia() {
            dialogo.parametrosPesquisa.Reinicia();
            dialogo.fechaConsulta();
        }
    } reinicia{*this};
    // Open works from this copy, so changes made to the member while the dialog is up do not reach
    // the current run.
    const TParametrosPesquisa parametros = parametrosPesquisa;

    // Both members must be set before preparaAbertura, which builds the grid and the column list
    // and so depends on opcoesColuna and ofereceColuna.
    multipla_ = parametros.utilizaMultiplasSelecao;
    campoAtivo_ = pesquisa::CampoAtivo(parametros);
    preparaAbertura(parametros.Sql, {}, parametros.Style, parametros.DefaultOperator,
                    parametros.DefaultField);
    confereColuna(parametros.ResultField, "de resultado");
    if (multipla_ && !Query1.findField(kSelecao))
        throw Error("A pesquisa com seleção múltipla precisa da coluna SEL (0 ou 1) na consulta.");
    if (!campoAtivo_.empty() && !Query1.findField(campoAtivo_)) {
        // "ATIVO" only appeared somewhere in the text: no such column, no filter.
        if (!parametros.nomeCampoAtivo.empty())
            throw Error("A consulta da pesquisa não tem a coluna de situação " + campoAtivo_ + ".");
        campoAtivo_.clear();
    }

    pnlSituacao->setVisible(!campoAtivo_.empty());
    {
        // Every Open starts with active rows only, whatever the last one left ticked. The boxes
        // must be set before the first search, since condicoesExtras reads them.
        const QSignalBlocker ativos(cbAtivos);
        const QSignalBlocker inativos(cbInativos);
        cbAtivos->setChecked(true);
        cbInativos->setChecked(false);
    }
    pnlSelecao->setVisible(multipla_);
    // The count includes hidden fields, so two visible columns plus ROWID still share the full
    // width.
    if (Query1.fieldCount() <= 3)
        cxGrid->view()->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Set again in each Open because preparaAbertura builds a new grid. Without an active column
    // no row is coloured.
    cxGrid->setCellColor([this](int linha, const std::string&) -> std::optional<QColor> {
        if (campoAtivo_.empty() || ativo(linha))
            return std::nullopt;
        return QColor(Qt::red);
    });
    QPalette cores = cxGrid->view()->palette();
    // Both groups are set so that the selected row looks the same while the window is inactive.
    for (const auto grupo : {QPalette::Active, QPalette::Inactive}) {
        cores.setColor(grupo, QPalette::Highlight, QColor(0, 0, 139));
        cores.setColor(grupo, QPalette::HighlightedText, Qt::white);
    }
    cxGrid->view()->setPalette(cores);

    pesquisaInicial_ = true;
    // Clears the flag if the first search throws; otherwise later searches on this dialog would
    // still count as the initial one.
    struct FimPesquisaInicial {
        bool& flag;
        ~FimPesquisaInicial() { flag = false; }
    } fim{pesquisaInicial_};
    pesquisa();
    // Cleared here as well because fim lives until Open returns, and searches made during exec()
    // must get the inherited follow-up.
    pesquisaInicial_ = false;

    // One row found: "&OK" at once, without waiting for the user.
    const bool umaLinha = Query1.active() && Query1.recordCount() == 1;
    // Only exactly one row skips the dialog. With none it still opens, so the user can change the
    // search.
    if (!umaLinha && exec() != QDialog::Accepted)
        return std::nullopt;
    // Evaluated before reinicia closes the query, whose rows it still reads.
    return resultado(parametros.ResultField);
}

} // namespace korva::ui
