// Host database routines as SQL functions: positional and named ("=>NAME", value) arguments
// mapped to the declared parameters, the body's exceptions failing the statement.
#include "State.h"
#include "Utf8.h"
#include "Values.h"
#include "oracle/Runtime.h"

#include <cctype>
#include <memory>
#include <new>

namespace oracle {
namespace {

// Heap object handed to SQLite as the function's user data; it lives as long as the registration
// and is freed by destroyRoutine.
struct Routine {
    std::string qualifiedName;
    std::string shortName; // the last part, as Oracle names it in PLS-00306
    // Upper case, in declaration order; a parameter's index here is also the index of its value in
    // the vector mapArguments returns.
    std::vector<std::string> parameters;
    RoutineBody body;
};

using detail::upperCase;

[[noreturn]] void wrongArguments(const Routine& routine) {
    throw Error("ORA-06550: line 1, column 7:\nPLS-00306: wrong number or types of arguments in "
                "call to '" +
                routine.shortName + "'");
}

// Returns one slot per declared parameter, whatever the call passes; a parameter the call leaves
// out keeps a default-constructed SqlValue and raises no error. With parameters A, B, C, the
// arguments (1, '=>C', 5) fill slot 0 with 1 and slot 2 with 5, and leave slot 1 at its default.
std::vector<SqlValue> mapArguments(const Routine& routine, int argc, sqlite3_value** argv) {
    std::vector<SqlValue> arguments(routine.parameters.size());
    std::size_t positional = 0;
    for (int i = 0; i < argc; ++i) {
        const detail::Arg arg(argv[i]);
        if (arg.isText() && arg.text().starts_with("=>")) {
            const std::string name = upperCase(arg.text().substr(2));
            std::size_t index = 0;
            while (index < routine.parameters.size() && routine.parameters[index] != name)
                ++index;
            // Fails for a name that isn't declared, and for a name that comes last with no value
            // after it, which would otherwise read past argv.
            if (index == routine.parameters.size() || i + 1 >= argc)
                wrongArguments(routine);
            // The increment consumes the value together with its name, so a value that itself
            // starts with "=>" is stored and not taken for another name.
            arguments[index] = detail::toSqlValue(argv[++i]);
            continue;
        }
        if (positional >= arguments.size())
            wrongArguments(routine);
        arguments[positional++] = detail::toSqlValue(argv[i]);
    }
    return arguments;
}

// No exception may unwind through SQLite's C frames, so errors become the function's result;
// bad_alloc is caught first because it also derives from std::exception.
void callRoutine(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const auto* routine = static_cast<const Routine*>(sqlite3_user_data(context));
    try {
        sqlite3* db = sqlite3_context_db_handle(context);
        RoutineCall call{db, sessionOf(db), mapArguments(*routine, argc, argv)};
        detail::setResult(context, routine->body(call));
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    } catch (const std::exception& e) {
        // SQLite copies the message, so it outlives e.
        sqlite3_result_error(context, e.what(), -1);
    }
}

void destroyRoutine(void* routine) {
    delete static_cast<Routine*>(routine);
}

} // namespace

// Turns "Hr.Pay.Run" into hr__pay__run and drops double quotes; names differing only in case or
// quotes therefore share one function.
std::string routineFunctionName(std::string_view qualifiedName) {
    std::string result;
    for (char c : qualifiedName) {
        if (c == '.')
            result += "__";
        else if (c != '"')
            result.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return result;
}

void registerRoutine(sqlite3* db, std::string_view qualifiedName,
                     std::vector<std::string> parameterNames, RoutineBody body) {
    if (!body)
        throw Error("registerRoutine: no body for " + std::string(qualifiedName));
    auto routine = std::make_unique<Routine>();
    routine->qualifiedName = upperCase(qualifiedName);
    const std::size_t dot = routine->qualifiedName.rfind('.');
    routine->shortName =
        dot == std::string::npos ? routine->qualifiedName : routine->qualifiedName.substr(dot + 1);
    // Upper case to match mapArguments, which compares exactly after upper-casing the name in the
    // call.
    for (auto& name : parameterNames)
        routine->parameters.push_back(upperCase(name));
    routine->body = std::move(body);
    // Registered below for any argument count, since a named argument takes two SQL arguments;
    // mapArguments does the checking.
    const std::string name = routineFunctionName(qualifiedName);
    // SQLite owns the routine from here on (the destructor runs also when registration fails).
    if (sqlite3_create_function_v2(db, name.c_str(), -1, SQLITE_UTF8, routine.release(),
                                   callRoutine, nullptr, nullptr, destroyRoutine) != SQLITE_OK)
        throw Error("cannot register " + std::string(qualifiedName) + ": " + sqlite3_errmsg(db));
}

} // namespace oracle
