#pragma once
// Ravex 2.0: the routes Ravex planned in the window of the "obterRotas" pointer (one day) turned
// into delivery loads ("Processa Retorno"), with the return recorded in the route-return tables.
// Each route is committed as it is imported; a route id already on a load is skipped.
namespace korva::trip_monitoring {
class MonitoramentoViagens;
}

namespace korva::trip_monitoring::ravex {

void retornoRotas(MonitoramentoViagens& janela);

} // namespace korva::trip_monitoring::ravex
