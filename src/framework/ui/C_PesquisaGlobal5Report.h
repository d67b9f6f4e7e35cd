#pragma once
// F_PesquisaGlobal5Report, the library-wide lookup dialog whose caller fills parametrosPesquisa
// (a TParametrosPesquisa) and calls Open. Besides the search of F_PesquisaGlobal5 it has:
// - the Ativos/Inativos filter on the active column (nomeCampoAtivo, or ATIVO when the SQL names
//   it): rows not active are drawn in red; ticking either box searches again;
// - the multiple selection (utilizaMultiplasSelecao): the query's SEL column (0/1) as check
//   boxes, "Selecionar Todos", "Desmarcar Todos", "Inverter Seleção", a double click that ticks
//   the row and closes;
// - the search runs once as the dialog opens (one row found: the dialog does not wait);
// - up to ten data columns shown, in field order.
// parametrosPesquisa returns to its defaults after every Open (chosen, cancelled or failed).
#include "C_PesquisaBase.h"

#include <optional>
#include <string>
#include <vector>

class QCheckBox;

namespace korva::ui {

class TF_PesquisaGlobal5Report : public TF_PesquisaColunas {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(db::Database& database, QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    QWidget* pnlSituacao = nullptr;
    QCheckBox* cbAtivos = nullptr;
    QCheckBox* cbInativos = nullptr;
    QWidget* pnlSelecao = nullptr;
    QPushButton* btnSelecionarTodos = nullptr;
    QPushButton* btnDesmarcarTodos = nullptr;
    QPushButton* btnInverterSelecao = nullptr;

    // The texts of the result column: of every ticked row (of the only row when the query has
    // one) with the multiple selection, else of the chosen row; nullopt when cancelled. Throws on
    // statement errors, a missing result column, a missing SEL column with the multiple
    // selection, or an active column the query does not have.
    std::optional<std::vector<std::string>> Open();

    void btnSelecionarTodosClick();
    void btnDesmarcarTodosClick();
    void btnInverterSelecaoClick();
    void cbSituacaoClick();

    // The active column in force for the current Open ("" when there is no filter).
    const std::string& campoAtivo() const { return campoAtivo_; }

protected:
    std::optional<std::vector<std::string>> condicoesExtras() override;
    bool ofereceColuna(const std::string& campo) const override;
    ColumnOptions opcoesColuna(const std::string& campo, int indice) const override;
    void aposPesquisa(int linhas) override;
    void GradeDuploClique(int linha) override;

private:
    bool ativo(int linha) const;
    std::vector<std::string> resultado(int resultField);

    std::string campoAtivo_;
    bool multipla_ = false;
    bool pesquisaInicial_ = false;
};

} // namespace korva::ui
