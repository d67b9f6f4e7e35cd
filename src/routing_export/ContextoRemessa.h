#pragma once
// What every export writer needs besides its arguments: the database session, where progress
// goes, and the workstation's clock (some file names and stamps use it; tests fix it).
#include "DateTime.h"
#include "ProgressSink.h"
#include "db/Database.h"

#include <exception>
#include <functional>

namespace korva::routing_export {

struct ContextoRemessa {
    db::Database& database;
    ProgressSink& progress;
    std::function<DateTime()> agoraLocal = [] { return DateTime::now(); };
};

// Thrown when a step has told the user why the run ends (a message already shown); the run
// stops without a further message.
class ExecucaoAbortada : public std::exception {
public:
    const char* what() const noexcept override { return "export run aborted"; }
};

} // namespace korva::routing_export
