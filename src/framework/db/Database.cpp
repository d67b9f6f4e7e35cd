/*
 * Holds the attached backend and follows the transaction started through it. Callers reach the
 * engine through backend(), which first runs the login handler when nothing is attached.
 * transactionStarted_ is the library's own view and inTransaction() the backend's; the first
 * without the second means the transaction was lost.
 */
#include "Database.h"

#include "Names.h"
#include "OdbcBackend.h"
#include "SqliteBackend.h"

namespace korva::db {

Database::Database() = default;

Database::~Database() {
    detach();
}

void Database::attach(HandleKind kind, void* handle) {
    if (handle == nullptr)
        throw DatabaseError("Invalid database handle");
    std::unique_ptr<Backend> backend;
    // The new backend is built before the old one is dropped, so a throwing constructor leaves the
    // current attachment intact.
    switch (kind) {
    case HandleKind::Sqlite:
        backend = std::make_unique<SqliteBackend>(static_cast<sqlite3*>(handle));
        break;
    case HandleKind::Odbc:
        backend = std::make_unique<OdbcBackend>(handle);
        break;
    }
    detach();
    backend_ = std::move(backend);
    ++generation_;
}

void Database::detach() {
    if (!backend_)
        return;
    backend_.reset();
    ++generation_;
}

bool Database::attached() const {
    return backend_ != nullptr;
}

std::string Database::param(const std::string& name) const {
    for (const auto& line : params_) {
        // Splitting at the first '=' keeps later ones in the value: "PASSWORD=a=b" gives "a=b".
        // The first matching line wins.
        const auto equals = line.find('=');
        if (equals != std::string::npos &&
            equalsIgnoreCase(std::string_view(line).substr(0, equals), name))
            return line.substr(equals + 1);
    }
    return {};
}

void Database::startTransaction() {
    backend().startTransaction();
    transactionStarted_ = true;
}

void Database::commit() {
    checkTransaction();
    transactionStarted_ = false;
    backend().commit();
}

void Database::rollback() {
    transactionStarted_ = false;
    if (inTransaction())
        backend().rollback();
}

void Database::checkTransaction() const {
    if (transactionStarted_ && !inTransaction())
        throw DatabaseError(kTransacaoDesfeita);
}
bool Database::inTransaction() const {
    return backend_ && backend_->inTransaction();
}

Backend& Database::backend() {
    // loggingIn_ stops recursion: a handler that needs the backend before attaching gets the error
    // below instead of another login.
    if (!backend_ && loginHandler_ && !loggingIn_) {
        loggingIn_ = true;
        try {
            loginHandler_();
        } catch (...) {
            loggingIn_ = false;
            throw;
        }
        loggingIn_ = false;
    }
    if (!backend_)
        throw DatabaseError("Database is not connected");
    return *backend_;
}

} // namespace korva::db
