/*
 * Opens a wrapped, optionally ordered statement for a modal lookup and returns one column of the
 * chosen row, leaving search and grid to the inherited class.
 */
#include "C_PesquisaGlobal5.h"

namespace korva::ui {

TF_PesquisaGlobal5::TF_PesquisaGlobal5(db::Database& database, QWidget* parent)
    : TF_PesquisaColunas(database, QStringLiteral("&Localizar"), pesquisa::OperadoresPesquisa5(),
                         parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
}

Variant TF_PesquisaGlobal5::Open(const std::string& sql, int resultField,
                                 const std::string& orderField, pgStyle style, int defaultOperator,
                                 int defaultField) {
    textoResultado_.clear();
    // The query closes only after valorColuna has filled both the return value and
    // textoResultado_, and also when a check throws.
    struct Fecha {
        TF_PesquisaGlobal5& dialogo;
        ~Fecha() { dialogo.fechaConsulta(); }
    } fecha{*this};
    preparaAbertura(sql, orderField, style, defaultOperator, defaultField);
    confereColuna(resultField, "de resultado");
    if (exec() != QDialog::Accepted)
        return {};
    return valorColuna(resultField, &textoResultado_);
}

} // namespace korva::ui
