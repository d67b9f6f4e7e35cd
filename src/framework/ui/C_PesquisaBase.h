#pragma once
// What the four global lookup dialogs share.
//
// TF_PesquisaBase: the dialog (caption "Pesquisa "), its query on the library's connection, the
// grid over the query's rows (built again for every Open, one column per field, ROWID hidden),
// "&OK" and "&Cancela" with their menu items, the search panel area, the title click (the
// members reorder in SQL, not in the grid) and Enter or a double click in the grid as "&OK".
//
// TF_PesquisaColunas: the search of TF_PesquisaGlobal2, TF_PesquisaGlobal5 and
// TF_PesquisaGlobal5Report over the wrapped statement (PesquisaSql.h): the column list
// (ComboBox1, taken from the query's fields only), the operator list (ComboBox2), the value
// (Word_Search, always a bound parameter) and the case choice.
#include "PesquisaSql.h"
#include "Variant.h"
#include "db/Query.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace korva::ui {

using pesquisa::pgSingle;
using pesquisa::pgStyle;
using pesquisa::pgWordSearch;
using pesquisa::TParametrosPesquisa;

class DataGrid;
struct ColumnOptions;

class TF_PesquisaBase : public QDialog {
    Q_OBJECT
public:
    TF_PesquisaBase(db::Database& database, const QString& caption, QWidget* parent = nullptr);
    ~TF_PesquisaBase() override;

    db::Query Query1;
    DataGrid* cxGrid = nullptr; // rebuilt by montaGrade()
    QWidget* pnlPesquisa = nullptr;
    QPushButton* B_Localizar = nullptr; // "&Localizar" or "&Pesquisar"
    QPushButton* B_OK = nullptr;
    QPushButton* B_Cancela = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;

    void B_OKClick();
    void B_CancelaClick();
    // The column title clicked: reorders the query in SQL.
    virtual void TituloClick(const std::string& campo) = 0;

protected:
    // A new grid over Query1 with one column per field (captions are the field names); ROWID
    // hidden. Call after the query opened for a new statement.
    void montaGrade();
    // The options of a field's column (hidden ROWID by default).
    virtual ColumnOptions opcoesColuna(const std::string& campo, int indice) const;
    // Shows the query's rows again after it was reopened.
    void atualizaGrade();
    // The value and its text of the given 1-based column in the grid's current row; Null and ""
    // when there is no current row.
    Variant valorColuna(int coluna, std::string* texto = nullptr);
    // Error unless the 1-based column exists in the open query.
    void confereColuna(int coluna, const char* papel) const;
    virtual void GradeDuploClique(int linha);
    // Closes the query and empties the grid (at the end of every Open).
    void fechaConsulta() noexcept;

    QVBoxLayout* layoutPesquisa_ = nullptr; // inside pnlPesquisa
    QVBoxLayout* layoutGrade_ = nullptr;
    QHBoxLayout* layoutBotoes_ = nullptr; // the bottom row, before "&OK"

    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

class TF_PesquisaColunas : public TF_PesquisaBase {
    Q_OBJECT
public:
    TF_PesquisaColunas(db::Database& database, const QString& textoLocalizar,
                       std::vector<pesquisa::Operador> operadores, QWidget* parent = nullptr);
    ~TF_PesquisaColunas() override;

    QComboBox* ComboBox1 = nullptr; // columns
    QComboBox* ComboBox2 = nullptr; // operators
    QLineEdit* Word_Search = nullptr;
    QRadioButton* rbMaiusculas = nullptr;
    QRadioButton* rbMinusculas = nullptr;
    QRadioButton* rbIdentico = nullptr;

    // The search: "&Localizar", or Enter in the value while the button is enabled.
    void B_LocalizarClick();
    void TituloClick(const std::string& campo) override;

    // The statement as the dialog runs it now.
    std::string sqlAtual() const;

protected:
    // Builds the wrapped statement, opens it, builds the grid and the lists, and sets the style.
    void preparaAbertura(const std::string& sql, std::string_view colunaOrdem, pgStyle estilo,
                         int operadorPadrao, int colunaPadrao);
    // Runs the search with the panel's column, operator, case and value (no value: no value
    // condition); false when it did not run.
    bool pesquisa();
    // Further conditions of the WHERE line; nullopt cancels the search.
    virtual std::optional<std::vector<std::string>> condicoesExtras() {
        return std::vector<std::string>();
    }
    // Whether a field is offered in the column list.
    virtual bool ofereceColuna(const std::string& campo) const;
    // What follows a search that found `linhas` rows.
    virtual void aposPesquisa(int linhas);
    // Reopens the statement (with the bound value, when there is one) and the grid.
    void reabre();

    std::unique_ptr<pesquisa::SqlPesquisa> sql_;
    std::optional<std::string> valor_; // the bound value of the current search
    pgStyle estilo_ = pgWordSearch;

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<pesquisa::Operador> operadores_;
    pesquisa::ModoCaixa modoCaixa() const;
};

} // namespace korva::ui
