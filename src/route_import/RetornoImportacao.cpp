// The file importers run as "Processar Retorno" runs them (kept apart from the undo so that
// what needs no importer links without them).
#include "ImportacaoPathFindRotas.h"
#include "ImportacaoRoadnetRotas.h"
#include "RetornoRoteirizador.h"

namespace korva::route_import {

double processaRetornoPathFind(ImportacaoPathFindRotas& importador,
                               const ParametrosRetorno& parametros, const std::string& caminho,
                               int codigoEmpresa) {
    importador.idTipoDespesaPedagio = tipoDespesaPedagio(parametros.idTipoDespesaPedagio);
    if (importacaoDoLayout(parametros) == ImportacaoRetorno::PathFind14_6)
        return importador.processaRetorno14_6(caminho, codigoEmpresa);
    return importador.processaRetorno(caminho, codigoEmpresa);
}

double processaRetornoRoadnet(ImportacaoRoadnetRotas& importador,
                              const ParametrosRetorno& parametros, const std::string& caminho,
                              int codigoEmpresa) {
    importador.idTipoDespesaPedagio = tipoDespesaPedagio(parametros.idTipoDespesaPedagio);
    return importador.processaRetorno(caminho, codigoEmpresa);
}

} // namespace korva::route_import
