#pragma once
// The statement kinds of the ODBC backend: one statement prepared once on its own statement
// handle (queries, DML and, on Oracle, anonymous blocks), and on the SQLite stand-in an anonymous
// block handed to the stand-in's block runner through the SQL function ora_run_block.
#include "Backend.h"
#include "OdbcHandles.h"

#include <functional>
#include <string>
#include <vector>

namespace korva::db {

// How values travel for the server behind the driver.
enum class OdbcDialect { Oracle, Sqlite };

// One prepared statement; marker i takes the value named markers.positions[i]. Every name must
// have been set (ORA-01008 otherwise); a Null value binds NULL, text '' too.
class OdbcStatement : public Statement {
public:
    OdbcStatement(SQLHDBC connection, OdbcDialect dialect, OdbcMarkers markers);
    const std::vector<std::string>& parameterNames() const override { return markers_.names; }
    ResultSet execute(const std::vector<std::pair<std::string, Variant>>& values) override;
    long long rowsAffected() const override { return rowsAffected_; }

    // Rewords the driver's error messages (the stand-in's SQLite text into Oracle's wording).
    using Wording = std::function<std::string(const std::string&)>;
    void setWording(const Wording* wording) { wording_ = wording; }

private:
    enum class ReadAs { Integer, Number, Date, Binary, Text };
    struct Buffer {
        SQLLEN indicator = 0;
        std::int64_t integer = 0;
        double number = 0;
        SQL_TIMESTAMP_STRUCT timestamp{};
        std::string text;
    };
    ResultSet run(const std::vector<std::pair<std::string, Variant>>& values);
    void bind(std::size_t position, const Variant& value);
    void describe();
    ReadAs readAsDeclared(SQLUSMALLINT column);
    Variant read(SQLUSMALLINT column, ReadAs readAs);

    OdbcDialect dialect_;
    OdbcStatementHandle statement_;
    OdbcMarkers markers_;
    std::vector<Buffer> buffers_;
    bool described_ = false;
    std::shared_ptr<const std::vector<Column>> columns_; // set by describe()
    std::vector<ReadAs> readAs_;
    long long rowsAffected_ = 0;
    const Wording* wording_ = nullptr;
};

// An anonymous block on the SQLite stand-in behind ODBC: "SELECT ora_run_block(text, values...)",
// which the stand-in's loadable extension runs with its block runner on the driver's connection.
class OdbcBlockStatement : public Statement {
public:
    OdbcBlockStatement(SQLHDBC connection, std::string blockText, std::vector<std::string> names);
    const std::vector<std::string>& parameterNames() const override { return names_; }
    ResultSet execute(const std::vector<std::pair<std::string, Variant>>& values) override;
    long long rowsAffected() const override { return rowsAffected_; }
    void setWording(const OdbcStatement::Wording* wording) { call_.setWording(wording); }

private:
    std::string text_;
    std::vector<std::string> names_;
    OdbcStatement call_;
    long long rowsAffected_ = 0;
};

} // namespace korva::db
