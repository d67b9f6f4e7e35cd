#pragma once
// The seam between the data access layer and a database engine. The SQLite backend translates
// the host's Oracle dialect through the stand-in; an ODBC backend passes the text through.
#include "../Variant.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace korva::db {

// A failed statement; what() is the database's own message (Oracle wording).
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Column {
    std::string name;
    bool isDate = false; // declared DATE, or values in the database's date form
};

// The column descriptions are the statement's own, shared by every execution; an execution that
// finds a date in a column not described as one gets its own copy with that column marked.
class ResultSet {
public:
    const std::vector<Column>& columns() const {
        static const std::vector<Column> none;
        return columns_ ? *columns_ : none;
    }
    const std::shared_ptr<const std::vector<Column>>& sharedColumns() const { return columns_; }
    void setColumns(std::shared_ptr<const std::vector<Column>> columns) {
        columns_ = std::move(columns);
    }
    void markDate(std::size_t column) {
        if ((*columns_)[column].isDate)
            return;
        auto own = std::make_shared<std::vector<Column>>(*columns_);
        (*own)[column].isDate = true;
        columns_ = std::move(own);
    }

    std::vector<std::vector<Variant>> rows; // Int64, Double, String, Date, Blob or Null

private:
    std::shared_ptr<const std::vector<Column>> columns_;
};

// One prepared statement, reused for every execution of the same SQL text.
class Statement {
public:
    virtual ~Statement() = default;
    // Distinct parameter names in upper case, in order of first appearance.
    virtual const std::vector<std::string>& parameterNames() const = 0;
    // Values by upper-case name; a name never set throws "ORA-01008: not all variables bound"
    // (a value set to Null binds NULL). Returns the rows (empty for DML).
    virtual ResultSet execute(const std::vector<std::pair<std::string, Variant>>& values) = 0;
    virtual long long rowsAffected() const = 0;
    // A COMMIT or ROLLBACK sent as a statement of its own: it ends the connection's transaction
    // on purpose (a COMMIT inside a block does not count).
    virtual bool endsTransaction() const { return false; }
};

class Backend {
public:
    virtual ~Backend() = default;
    // Cached per SQL text: the same object for the same text. Throws DatabaseError.
    virtual Statement& prepare(const std::string& sql) = 0;
    virtual void startTransaction() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
};

} // namespace korva::db
