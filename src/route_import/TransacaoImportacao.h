#pragma once
// The transaction of an import run: started unless one is open already, committed explicitly,
// rolled back on every other path (also when an exception leaves the run).
#include "db/Database.h"

namespace korva::route_import {

class TransacaoImportacao {
public:
    explicit TransacaoImportacao(db::Database& database) : database_(database) {
        if (!database_.inTransaction())
            database_.startTransaction();
    }
    ~TransacaoImportacao() {
        if (!aberta_)
            return;
        try {
            if (database_.inTransaction())
                database_.rollback();
        } catch (...) {
            // A failed rollback during unwinding: the connection reports it on its next use.
        }
    }
    TransacaoImportacao(const TransacaoImportacao&) = delete;
    TransacaoImportacao& operator=(const TransacaoImportacao&) = delete;

    void commit() {
        database_.commit();
        aberta_ = false;
    }
    void rollback() {
        aberta_ = false;
        if (database_.inTransaction())
            database_.rollback();
    }

private:
    db::Database& database_;
    bool aberta_ = true;
};

} // namespace korva::route_import
