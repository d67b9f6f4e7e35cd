#pragma once
// The statement kinds of the SQLite backend: one SQLite statement (queries and DML), an anonymous
// block run by the stand-in's block runner, and COMMIT / ROLLBACK sent as statement text.
#include "Backend.h"
#include "SqliteHandles.h"

#include <oracle/Translator.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace korva::db {

// A query or DML statement: the translated text prepared once; parameter ?i is names[i-1].
// rowNumbersFromEnd: the columns (counted from the last) that this statement numbers itself,
// each row its position among the rows returned (the translation's ROWNUM columns).
class SqlStatement : public Statement {
public:
    SqlStatement(sqlite3* db, const std::string& translatedSql, std::vector<std::string> names,
                 const std::vector<std::size_t>& rowNumbersFromEnd = {});
    const std::vector<std::string>& parameterNames() const override { return names_; }
    ResultSet execute(const std::vector<std::pair<std::string, Variant>>& values) override;
    long long rowsAffected() const override { return rowsAffected_; }

private:
    sqlite3* db_;
    StatementHandle statement_;
    std::vector<std::string> names_;
    std::shared_ptr<const std::vector<Column>> columns_;
    std::vector<bool> expression_; // per column: no declared type
    std::vector<bool> rowNumber_;  // per column: the row's position
    long long rowsAffected_ = 0;
};

// An anonymous block; its inner statements are prepared once by the block runner. Sent outside a
// transaction, the block is one statement as the host database runs a block call: its changes
// are committed together when it ends, and rolled back together when it fails.
class BlockStatement : public Statement {
public:
    BlockStatement(Backend& backend, sqlite3* db, std::shared_ptr<const oracle::Block> block);
    const std::vector<std::string>& parameterNames() const override { return names_; }
    ResultSet execute(const std::vector<std::pair<std::string, Variant>>& values) override;
    long long rowsAffected() const override { return rowsAffected_; }

private:
    void run();

    Backend& backend_;
    oracle::PreparedBlock block_;
    std::vector<std::string> names_;
    oracle::Parameters parameters_; // reused between executions
    long long rowsAffected_ = 0;
};

// COMMIT or ROLLBACK as statement text: ends the backend's open transaction; outside a
// transaction every statement is already committed, so there is nothing to do.
class TransactionStatement : public Statement {
public:
    TransactionStatement(Backend& backend, bool commit) : backend_(backend), commit_(commit) {}
    const std::vector<std::string>& parameterNames() const override { return names_; }
    ResultSet execute(const std::vector<std::pair<std::string, Variant>>& values) override;
    long long rowsAffected() const override { return 0; }
    bool endsTransaction() const override { return true; }

private:
    Backend& backend_;
    bool commit_;
    std::vector<std::string> names_;
};

} // namespace korva::db
