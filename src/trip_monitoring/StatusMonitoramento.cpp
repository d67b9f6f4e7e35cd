/*
 * Writes the monitoring status of one load, found by its sequential number, through a bound
 * update; a number that matches no row changes nothing and is not reported here.
 */
#include "StatusMonitoramento.h"

#include "db/Query.h"

namespace korva::trip_monitoring {

void gravaStatusMonitoramento(db::Database& database, double romaneio, int status) {
    db::Query update(database, "update korva_ven.romaneio set status_monitoramento = "
                               ":status_monitoramento where sequencial_romaneio = "
                               ":sequencial_romaneio");
    update.setInteger("status_monitoramento", status);
    update.setFloat("sequencial_romaneio", romaneio);
    update.execSql();
}

} // namespace korva::trip_monitoring
