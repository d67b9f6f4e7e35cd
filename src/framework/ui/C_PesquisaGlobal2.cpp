/*
 * Supplies the constructor settings, column choice and result handling of one variant of the
 * column search, while the inherited class builds and runs the statement. Open prepares, checks
 * the result column, shows the dialog and then reads the chosen value.
 */
#include "C_PesquisaGlobal2.h"

#include "DataGrid.h"

namespace korva::ui {

TF_PesquisaGlobal2::TF_PesquisaGlobal2(db::Database& database, QWidget* parent)
    : TF_PesquisaColunas(database, QStringLiteral("&Pesquisar"), pesquisa::OperadoresPesquisa2(),
                         parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
}

bool TF_PesquisaGlobal2::ofereceColuna(const std::string&) const {
    return true;
}

void TF_PesquisaGlobal2::aposPesquisa(int linhas) {
    if (linhas > 0 && cxGrid)
        cxGrid->setCurrentRow(cxGrid->displayRows().front());
}

Variant TF_PesquisaGlobal2::Open(const std::string& sql, int resultField, pgStyle style,
                                 int defaultOperator, int defaultField) {
    textoResultado_.clear();
    // Destroyed after valorColuna has read the row, so the query is still open at that point and
    // closed on every exit.
    struct Fecha {
        TF_PesquisaGlobal2& dialogo;
        ~Fecha() { dialogo.fechaConsulta(); }
    } fecha{*this};
    preparaAbertura(sql, {}, style, defaultOperator, defaultField);
    confereColuna(resultField, "de resultado");
    if (exec() != QDialog::Accepted)
        return {};
    return valorColuna(resultField, &textoResultado_);
}

} // namespace korva::ui
