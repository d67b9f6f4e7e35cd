#pragma once
// F_PesquisaGlobal5, the library-wide lookup dialog over a caller's query: the query wrapped
// with the WHERE and ORDER BY markers, an optional order column, the search by column, operator
// ("Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>") and case, and the
// title click that orders by the clicked column. A search that finds exactly one row closes the
// dialog with it. The host reaches it through the export Ex_F_PesquisaGlobal5.
#include "C_PesquisaBase.h"

namespace korva::ui {

class TF_PesquisaGlobal5 : public TF_PesquisaColunas {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(db::Database& database, QWidget* parent = nullptr);

    // Shows the rows of sql modally; resultField, defaultOperator and defaultField are 1-based
    // (the latter two clamped to their lists); orderField may be empty. Returns the value of the
    // result column of the chosen row, or Null when cancelled. Statement errors and a result
    // column the query does not have throw; the query is closed on every path.
    Variant Open(const std::string& sql, int resultField, const std::string& orderField,
                 pgStyle style, int defaultOperator, int defaultField);
    // The text of the value the last Open returned ("" when Null).
    const std::string& TextoResultado() const { return textoResultado_; }

private:
    std::string textoResultado_;
};

} // namespace korva::ui
