#pragma once
// Ravex 2.0: the routes Ravex planned in the window of the "obterRotas" pointer (one day) turned
// into delivery loads ("Processa Retorno"), with the return recorded in the route-return tables.
// Each route is one unit: its return row, its load and its accepted orders are committed together
// when the route ends, or rolled back when it fails, so a route id already on a load is a route
// completed and is skipped; a route that failed is imported whole by the next run.
namespace korva::trip_monitoring {
class MonitoramentoViagens;
}

namespace korva::trip_monitoring::ravex {

void retornoRotas(MonitoramentoViagens& janela);

} // namespace korva::trip_monitoring::ravex
