#pragma once
// A unit of work that owns its transaction from start to end (an import run, the recording of an
// export run). A transaction found open already (another action's, or one left behind) is not
// joined: it is rolled back and the unit refused, since committing or rolling back here would
// commit or undo half of someone else's work. Committed explicitly, rolled back on every other
// path (also when an exception leaves the unit). A transaction that the database ends underneath
// makes the unit's next statement fail (kTransacaoDesfeita) instead of going on in
// automatic-commit mode.
#include "Database.h"

namespace korva::db {

inline constexpr const char* kTransacaoJaAberta =
    "Já existe uma transação em andamento no banco de dados. A operação foi cancelada e a "
    "transação em andamento desfeita.";

class Transacao {
public:
    explicit Transacao(Database& database) : database_(database) {
        if (database_.inTransaction()) {
            // Through the backend: the owner of that transaction, if any, finds it lost too.
            database_.backend().rollback();
            throw DatabaseError(kTransacaoJaAberta);
        }
        database_.startTransaction();
    }
    ~Transacao() {
        if (!aberta_)
            return;
        try {
            database_.rollback();
        } catch (...) {
            // A failed rollback during unwinding: the connection reports it on its next use.
        }
    }
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;

    void commit() {
        database_.commit();
        aberta_ = false;
    }
    void rollback() {
        aberta_ = false;
        database_.rollback();
    }

private:
    Database& database_;
    bool aberta_ = true;
};

} // namespace korva::db
