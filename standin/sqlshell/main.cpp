// korva-sql: a shell over the stand-in database in the host's Oracle dialect, the way an
// administrator looks into the host's database.
//
//   korva-sql --init DB                  creates DB with the schema and the demo data
//   korva-sql [--user U] DB "STATEMENT"  runs one statement or anonymous block (autocommitted)
//   korva-sql [--user U] DB < file       the same, statement read from standard input
//
// Rows are printed as a header line of column names and one line per row, columns separated by a
// tab, NULL as "NULL", numbers with a decimal point, dates as YYYY-MM-DD HH24:MI:SS. An error
// prints the database's message on standard error and exits with 1.
#include "db/Database.h"
#include "db/Query.h"

#include <hostdb/HostDatabase.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: korva-sql --init DB\n"
    "       korva-sql [--user USER] DB [\"STATEMENT\"]   (statement from standard input if "
    "omitted)\n";

// Whole numbers without decimals; others with a decimal point and up to 15 significant digits.
std::string formatNumber(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        return buffer;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

std::string formatValue(const korva::Variant& value) {
    using Type = korva::Variant::Type;
    switch (value.type()) {
    case Type::Null:
        return "NULL";
    case Type::Bool:
        return value.get<bool>() ? "1" : "0";
    case Type::Int32:
        return std::to_string(value.get<std::int32_t>());
    case Type::Int64:
        return std::to_string(value.get<std::int64_t>());
    case Type::Double:
        return formatNumber(value.get<double>());
    case Type::String:
        return value.get<std::string>();
    case Type::Date:
        return value.get<korva::DateTime>().iso();
    case Type::Blob: {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string text;
        for (unsigned char byte : value.get<korva::Blob>()) {
            text += kHex[byte >> 4];
            text += kHex[byte & 15];
        }
        return text;
    }
    }
    return {};
}

int run(const std::string& path, const std::string& user, const std::string& statement) {
    hostdb::HostDatabase host(path, user);
    korva::db::Database database;
    database.attach(korva::db::HandleKind::Sqlite, host.handle());
    korva::db::Statement& prepared = database.backend().prepare(statement);
    const korva::db::ResultSet result = prepared.execute({});
    if (!result.columns().empty()) {
        std::ostringstream out;
        for (size_t i = 0; i < result.columns().size(); ++i)
            out << (i ? "\t" : "") << result.columns()[i].name;
        out << '\n';
        for (const auto& row : result.rows) {
            for (size_t i = 0; i < row.size(); ++i)
                out << (i ? "\t" : "") << formatValue(row[i]);
            out << '\n';
        }
        std::cout << out.str();
    }
    database.detach();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string user = "KORVA";
    std::string path;
    std::string statement;
    bool init = false;
    bool haveStatement = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--init") {
            init = true;
        } else if (arg == "--user" && i + 1 < argc) {
            user = argv[++i];
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            std::cerr << "korva-sql: unknown option " << arg << '\n' << kUsage;
            return 2;
        } else if (path.empty()) {
            path = arg;
        } else if (!haveStatement) {
            statement = arg;
            haveStatement = true;
        } else {
            std::cerr << kUsage;
            return 2;
        }
    }
    if (path.empty() || (init && haveStatement)) {
        std::cerr << kUsage;
        return 2;
    }
    try {
        if (init) {
            hostdb::createDatabase(path, true);
            return 0;
        }
        if (!std::filesystem::exists(path)) {
            std::cerr << "korva-sql: " << path
                      << ": no such database (create it with korva-sql --init)\n";
            return 1;
        }
        if (!haveStatement)
            statement.assign(std::istreambuf_iterator<char>(std::cin), {});
        return run(path, user, statement);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
