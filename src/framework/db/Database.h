#pragma once
// The library's one database connection (the "Data_Base" of every query). It never owns the
// host's session: attach() takes the host's open handle and detach() lets it go; neither opens
// nor closes the host's connection. Statements run in automatic-commit mode unless a transaction
// was started. Prepared statements (and their dialect translation) are cached per distinct SQL
// text for as long as the connection stays attached.
#include "Backend.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korva::db {

// A transaction started here that the database has ended by itself (SQLite rolls back the
// whole transaction on a full disk, an I/O error, a busy lock or lack of memory; a COMMIT sent
// as a statement ends it too).
inline constexpr const char* kTransacaoDesfeita =
    "A transação em andamento foi encerrada pelo banco de dados antes do fim da operação; "
    "nenhuma alteração da operação foi gravada.";

// What the host hands over: the kind of handle and the handle itself.
enum class HandleKind { Sqlite, Odbc };

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void attach(HandleKind kind, void* handle); // throws DatabaseError on a null handle
    void detach();
    bool attached() const;

    // Parameter list "NAME=VALUE" lines (replaced as a whole by the host's session rows).
    std::vector<std::string>& params() { return params_; }
    std::string param(const std::string& name) const; // "" when missing

    // A transaction started here stays owned until commit() or rollback(). While it is owned,
    // every statement first checks that the database still has it open: one that the database
    // ended underneath makes every statement, and commit(), throw kTransacaoDesfeita instead of
    // running outside of it, until rollback() acknowledges the loss.
    void startTransaction();
    void commit();
    void rollback(); // also when the database has no transaction open any more
    bool inTransaction() const;
    void checkTransaction() const;
    // A COMMIT or ROLLBACK statement of the library's own ended the transaction on purpose.
    void transactionEnded() { transactionStarted_ = false; }

    Backend& backend(); // throws DatabaseError when not attached

    // Called when a statement needs the connection while none is attached: the connection logs
    // in by itself with its own parameter list. The handler must attach() the database.
    void setLoginHandler(std::function<void()> handler) { loginHandler_ = std::move(handler); }
    // Changes whenever the attached backend changes, so that callers may keep references to its
    // cached statements while the value stays the same.
    std::uint64_t generation() const { return generation_; }

private:
    std::unique_ptr<Backend> backend_;
    std::vector<std::string> params_;
    std::function<void()> loginHandler_;
    bool loggingIn_ = false;
    bool transactionStarted_ = false;
    std::uint64_t generation_ = 0;
};

} // namespace korva::db
