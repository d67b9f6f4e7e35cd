#pragma once
// The transaction of an import run: owned by the run from start to end (db::Transacao).
#include "db/Transacao.h"

namespace korva::route_import {

using TransacaoImportacao = db::Transacao;

} // namespace korva::route_import
