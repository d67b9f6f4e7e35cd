#pragma once
// F_PesquisaGlobal, the simplest library-wide lookup dialog: the caller's query is run as it
// stands (setSql, setParam), optionally with a search panel ("Modo de Pesquisa:") that sets the
// query's parameter WordSearch to the typed value upper-cased and trimmed with "%" around it,
// after it or before it ("Conteúdo", "Iniciado por", "Finalizado por"). A title click rewrites
// the statement's ORDER BY (ascending, then descending on the next click); a rewritten statement
// that fails shows "Erro no filtro!" and the previous one is restored.
#include "C_PesquisaBase.h"

#include <string>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace korva::ui {

class TF_PesquisaGlobal : public TF_PesquisaBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(db::Database& database, QWidget* parent = nullptr);

    // The 1-based column whose value Open returns.
    int ResultField = 1;
    // Shows the search panel and sets the parameter WordSearch.
    bool WordSearch = false;

    QLabel* lblModoPesquisa = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* rbConteudo = nullptr;
    QRadioButton* rbIniciadoPor = nullptr;
    QRadioButton* rbFinalizadoPor = nullptr;

    // The caller's statement and its parameter values (kept when a title click rewrites it).
    void setSql(std::string sql);
    void setParam(const std::string& name, const Variant& value);
    const std::string& sql() const { return sql_; }

    // Shows the rows modally; the value of column ResultField of the chosen row, or Null when
    // cancelled. Afterwards GetResults gives every column of the chosen row.
    Variant Open();
    // 1-based; Null when out of range or nothing was chosen.
    Variant GetResults(int index) const;

    void B_PesquisarClick();
    void TituloClick(const std::string& campo) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void abre();
    pesquisa::Operador modo() const;

    std::string sql_;
    std::vector<std::pair<std::string, Variant>> params_;
    std::vector<Variant> resultados_;
};

} // namespace korva::ui
