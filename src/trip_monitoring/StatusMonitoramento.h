#pragma once
// The monitoring progress of a load (KORVA_VEN.ROMANEIO.STATUS_MONITORAMENTO), written by the
// Pathfind and Trafegus sequences. One statement text, the status bound.
#include "db/Database.h"

namespace korva::trip_monitoring {

void gravaStatusMonitoramento(db::Database& database, double romaneio, int status);

} // namespace korva::trip_monitoring
