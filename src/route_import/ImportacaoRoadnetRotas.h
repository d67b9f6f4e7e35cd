#pragma once
// The Roadnet route file import: one delivery per line, a new load whenever the route number
// changes, each order checked and attached with the planner's stop sequence as its loading and
// delivery order. A file that cannot be opened or read raises its error to the caller (the
// library's error dialog) before the import starts.
#include "ImportadorRotas.h"

#include <string>

namespace korva::route_import {

class ImportacaoRoadnetRotas : public ImportadorRotas {
public:
    ImportacaoRoadnetRotas(db::Database& database, ProgressSink& progress);
    double processaRetorno(const std::string& caminho, int codigo_empresa);

protected:
    std::string_view condicaoPlaca() const override;
    void leLinhas(const std::vector<std::string_view>& linhas) override;
};

} // namespace korva::route_import
