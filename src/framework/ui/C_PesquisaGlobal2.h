#pragma once
// F_PesquisaGlobal2, the library-wide lookup dialog of the older form: as F_PesquisaGlobal5
// without the order column argument, with the operators in the order "Contendo", "Iniciado",
// "Finalizado", "=", "<", "<=", ">", ">=", "<>", ROWID offered in the column list, "&Pesquisar",
// and no automatic "&OK" when a search finds one row.
#include "C_PesquisaBase.h"

namespace korva::ui {

class TF_PesquisaGlobal2 : public TF_PesquisaColunas {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(db::Database& database, QWidget* parent = nullptr);

    // As TF_PesquisaGlobal5::Open without the order column.
    Variant Open(const std::string& sql, int resultField, pgStyle style, int defaultOperator,
                 int defaultField);
    const std::string& TextoResultado() const { return textoResultado_; }

protected:
    bool ofereceColuna(const std::string& campo) const override;
    void aposPesquisa(int linhas) override;

private:
    std::string textoResultado_;
};

} // namespace korva::ui
