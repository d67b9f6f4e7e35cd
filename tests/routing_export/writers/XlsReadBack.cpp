/*
 * Runs a small Python script on xlrd in a child process and turns its tab-separated output into
 * sheet structures. Each run writes the script to a temporary file and collects both output
 * streams of the child. Text fields are escaped by the script, so a record stays on one line, and
 * readXls splits a line first and unescapes the fields afterwards. A "sheet" record opens a sheet,
 * and the "width" and "cell" records that follow belong to it, so their order matters.
 */
#include "XlsReadBack.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace korva::routing_export::test {
namespace {

// The import stands before the mode test, so "check" fails when xlrd is absent. esc doubles
// backslashes first; done later, it would also double those it adds for tabs and line ends. Widths
// arrive in 1/256 of a character, so 2560 is written as 10.0, and a numeric 3 as "3.0".
constexpr const char* kScript = R"PY(
import sys

def esc(s):
    return s.replace('\\', '\\\\').replace('\t', '\\t').replace('\n', '\\n').replace('\r', '\\r')

def out(*fields):
    sys.stdout.write('\t'.join(str(f) for f in fields) + '\n')

import xlrd
if sys.argv[1] == 'check':
    out('ok')
    raise SystemExit(0)
book = xlrd.open_workbook(sys.argv[2], formatting_info=True)
kinds = {xlrd.XL_CELL_TEXT: 'text', xlrd.XL_CELL_NUMBER: 'number', xlrd.XL_CELL_DATE: 'date',
         xlrd.XL_CELL_BOOLEAN: 'bool', xlrd.XL_CELL_BLANK: 'blank', xlrd.XL_CELL_ERROR: 'error'}
for sh in book.sheets():
    out('sheet', esc(sh.name), sh.nrows, sh.ncols)
    for c, info in sorted(sh.colinfo_map.items()):
        out('width', c, info.width / 256.0)
    for r in range(sh.nrows):
        for c in range(sh.ncols):
            cell = sh.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
            if cell.ctype == xlrd.XL_CELL_DATE:
                value = '%04d-%02d-%02d %02d:%02d:%02d' % xlrd.xldate_as_tuple(cell.value, book.datemode)
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                value = repr(float(cell.value))
            else:
                value = str(cell.value)
            out('cell', r, c, kinds[cell.ctype], esc(value), esc(fmt))
)PY";

// An empty KORVA_PYTHON counts as unset.
std::string python() {
    if (const char* configured = std::getenv("KORVA_PYTHON"); configured && *configured)
        return configured;
    // The system interpreter carries the Debian package even when another python3 comes first.
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// Quotes an argument for the shell: it's becomes 'it'\''s', since a single-quoted string cannot
// contain its own quote.
std::string quote(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct Run {
    int status = -1;
    std::string output;
};

// mode goes into the command unquoted, so it must stay a plain word such as "read" or "check".
Run runReader(const std::string& mode, const std::filesystem::path& file) {
    // The process id keeps test processes that run at the same time from overwriting each other's
    // script.
    const std::filesystem::path script =
        std::filesystem::temp_directory_path() /
        ("korva_writers_xls_" + std::to_string(::getpid()) + ".py");
    {
        // The inner block closes the stream, so the whole script is on disk before the interpreter
        // starts.
        std::ofstream out(script, std::ios::trunc);
        out << kScript;
    }
    const std::string command = quote(python()) + " " + quote(script.string()) + " " + mode + " " +
                                quote(file.string()) + " 2>&1";
    Run run;
    // The deleter closes the pipe if reading throws.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        throw std::runtime_error("cannot start " + command);
    std::array<char, 65536> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
        run.output.append(buffer.data(), n);
    // release() hands the pipe over, so it is closed once and its exit status can be read here.
    const int status = ::pclose(pipe.release());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::filesystem::remove(script);
    return run;
}

// Works in a single pass, so an escaped backslash followed by t gives a backslash and a t, not a
// tab. A lone backslash at the end is kept.
std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        // For the last field tab is npos, and the huge length makes substr take the rest. Empty
        // fields are kept: a, tab, tab, b gives three.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

} // namespace

XlsCell XlsSheet::at(int row, int column) const {
    const auto found = cells.find({row, column});
    return found == cells.end() ? XlsCell{} : found->second;
}

std::vector<XlsSheet> readXls(const std::filesystem::path& file) {
    const Run run = runReader("read", file);
    if (run.status != 0)
        throw std::runtime_error("xlrd failed on " + file.string() + ":\n" + run.output);
    std::vector<XlsSheet> sheets;
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> f = split(line);
        // The field counts are checked before any index is used. Anything else in the output,
        // including a warning from standard error, ends in the exception below.
        if (f[0] == "sheet" && f.size() == 4)
            sheets.push_back({unescape(f[1]), std::stoi(f[2]), std::stoi(f[3]), {}, {}});
        else if (f[0] == "width" && f.size() == 3 && !sheets.empty())
            sheets.back().widths[std::stoi(f[1])] = std::stod(f[2]);
        else if (f[0] == "cell" && f.size() == 6 && !sheets.empty())
            sheets.back().cells[{std::stoi(f[1]), std::stoi(f[2])}] =
                XlsCell{f[3], unescape(f[4]), unescape(f[5])};
        else
            throw std::runtime_error("unexpected reader output: " + line);
    }
    return sheets;
}

std::string xlsReaderMissing() {
    // Evaluated once per process, so many tests can ask without starting Python again.
    static const std::string missing = [] {
        const Run run = runReader("check", "-");
        if (run.status == 0 && run.output == "ok\n")
            return std::string();
        return "reading the workbooks back needs " + python() +
               " with xlrd (Debian package python3-xlrd; KORVA_PYTHON names another "
               "interpreter):\n" +
               run.output;
    }();
    return missing;
}

} // namespace korva::routing_export::test
