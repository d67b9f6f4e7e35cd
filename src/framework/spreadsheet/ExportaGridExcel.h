#pragma once
// The grid's spreadsheet export: asks for a file through the dialogs service ("Exportar dados do
// grid", .xlsx or .xls), asks before replacing an existing file, writes every record of the grid
// in the format the extension names and tells the user when it is done. Cancelling either dialog
// ends quietly; any other extension (also the "Null" the dialog appends to a name typed without
// one) throws Error("Extensão de arquivo não suportada!"). The file is written under a temporary
// name in the same folder and renamed at the end, so a failure never leaves a half-written file
// nor touches the file being replaced.
#include "GridData.h"

namespace korva {

void ExportaGridExcel(const GridData& data);

} // namespace korva
