#pragma once
// korva-sql run as a separate process against a fresh demo database of its own.
#include "TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace korva::test {

struct Outcome {
    int exitCode;
    std::string out;
    std::string err;
};

// The text quoted for the shell.
inline std::string quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class KorvaSqlShell {
protected:
    TempDir dir;
    std::string db = freshDatabase(dir);

    // Runs korva-sql with the arguments; the statement goes through standard input when given.
    Outcome run(const std::string& arguments, const std::string* input = nullptr) {
        std::string command = std::string(KORVA_SQL_BINARY) + " " + arguments;
        if (input) {
            std::ofstream(dir.file("stdin.sql")) << *input;
            command += " < " + quote(dir.file("stdin.sql"));
        } else {
            command += " < /dev/null";
        }
        command += " > " + quote(dir.file("out.txt")) + " 2> " + quote(dir.file("err.txt"));
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir.file("out.txt")),
                slurp(dir.file("err.txt"))};
    }
    Outcome sql(const std::string& statement) { return run(quote(db), &statement); }
};

} // namespace korva::test
