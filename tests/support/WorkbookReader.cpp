/*
 * Runs an embedded Python script in a child process and turns its printed lines into C++ values.
 * The script is written to a temporary file, started through the shell with a mode and a path, and
 * its whole output is collected before anything is parsed. Each line is one record of
 * tab-separated fields; text that could contain a tab or line break is escaped by the script and
 * unescaped here. The script and the parser must therefore change together, and so must the byte
 * pattern, which both sides compute.
 */
#include "WorkbookReader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace korva::test {

namespace {

// Both branches print the same records: sheet (name, rows, columns), width (column, characters)
// and cell (row, column, kind, value, format, bold). Rows and columns count from 0, so the
// openpyxl numbers are lowered by one; xlrd widths are divided by 256 to get characters. esc
// doubles backslashes first, otherwise it would double the ones it adds for tabs and line breaks.
// An uncaught Python error ends the script with a non-zero status, which the callers test.
constexpr const char* kScript = R"PY(
import sys

def esc(s):
    return s.replace('\\', '\\\\').replace('\t', '\\t').replace('\n', '\\n').replace('\r', '\\r')

def out(*fields):
    sys.stdout.write('\t'.join(str(f) for f in fields) + '\n')

mode, path = sys.argv[1], sys.argv[2]

if mode == 'check':
    import xlrd, openpyxl
    out('ok')
elif mode == 'pattern':
    from xlrd import compdoc
    with open(path, 'rb') as f:
        doc = compdoc.CompDoc(f.read(), logfile=sys.stderr)
    data = doc.get_named_stream('Workbook')
    for i, b in enumerate(data):
        if b != ((i * 7 + i // 509) % 251):
            raise SystemExit('stream byte %d differs' % i)
    out('size', len(data))
elif path.lower().endswith('.xls'):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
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
                xf = book.xf_list[cell.xf_index]
                fmt = book.format_map[xf.format_key].format_str
                bold = 1 if book.font_list[xf.font_index].bold else 0
                if cell.ctype == xlrd.XL_CELL_DATE:
                    value = '%04d-%02d-%02d %02d:%02d:%02d' % xlrd.xldate_as_tuple(cell.value, book.datemode)
                elif cell.ctype == xlrd.XL_CELL_NUMBER:
                    value = repr(float(cell.value))
                else:
                    value = str(cell.value)
                out('cell', r, c, kinds[cell.ctype], esc(value), esc(fmt), bold)
else:
    import openpyxl, datetime
    from openpyxl.utils import column_index_from_string
    book = openpyxl.load_workbook(path)
    for sh in book.worksheets:
        out('sheet', esc(sh.title), sh.max_row, sh.max_column)
        for key, dim in sorted(sh.column_dimensions.items()):
            if dim.customWidth and dim.width:
                for c in range(dim.min or column_index_from_string(key), (dim.max or column_index_from_string(key)) + 1):
                    out('width', c - 1, dim.width)
        for row in sh.iter_rows():
            for cell in row:
                v = cell.value
                bold = 1 if cell.font is not None and cell.font.b else 0
                if v is None:
                    if cell.has_style:
                        out('cell', cell.row - 1, cell.column - 1, 'blank', '', esc(cell.number_format), bold)
                    continue
                if isinstance(v, datetime.datetime):
                    kind, value = 'date', v.strftime('%Y-%m-%d %H:%M:%S')
                elif isinstance(v, bool):
                    kind, value = 'bool', str(v)
                elif isinstance(v, (int, float)):
                    kind, value = 'number', repr(float(v))
                else:
                    kind, value = 'text', str(v)
                out('cell', cell.row - 1, cell.column - 1, kind, esc(value), esc(cell.number_format), bold)
)PY";

std::string python() {
    // A variable set to the empty string counts as unset.
    if (const char* configured = std::getenv("KORVA_PYTHON"); configured && *configured)
        return configured;
    // The system interpreter carries the Debian packages even when another python3 comes first
    // in PATH.
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

std::string quote(const std::string& text) {
    std::string out = "'";
    // Single quotes keep the shell from interpreting anything inside. A quote in the text closes
    // the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct RunResult {
    int status = -1;
    std::string output;
};

RunResult runReader(const std::string& mode, const std::filesystem::path& file) {
    // The process id keeps test programs running at the same time from overwriting each other's
    // script.
    const std::filesystem::path script =
        std::filesystem::temp_directory_path() /
        ("korva_read_workbook_" + std::to_string(::getpid()) + ".py");
    {
        // The inner block closes the stream, so the script is completely on disk before Python
        // opens it.
        std::ofstream out(script, std::ios::trunc);
        out << kScript;
    }
    // mode goes in unquoted, so callers pass a plain word. Standard error joins the output, which
    // puts a Python traceback into the message the callers throw.
    const std::string command = quote(python()) + " " + quote(script.string()) + " " + mode + " " +
                                quote(file.string()) + " 2>&1";
    RunResult result;
    // The pointer closes the pipe if collecting the output throws. On the normal path release()
    // hands it over, so that pclose runs once and its exit status can be read.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        throw std::runtime_error("cannot start " + command);
    std::array<char, 65536> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
        result.output.append(buffer.data(), n);
    const int status = ::pclose(pipe.release());
    // A child ended by a signal has no exit code and is reported as -1, which the callers treat as
    // a failure like any other non-zero status.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::filesystem::remove(script);
    return result;
}

std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        // A character other than t, n or r stands for itself, which turns a doubled backslash back
        // into one. Reading pairs from the left matters: two backslashes followed by t give a
        // backslash and a t, not a tab.
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        // Without a further tab the count is huge and substr stops at the end of the line. Empty
        // fields are kept, so a blank cell still has its 7 fields, and even an empty line yields
        // one field, which makes f[0] valid for the caller.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

} // namespace

ReadCell ReadSheet::at(int row, int column) const {
    const auto found = cells.find({row, column});
    return found == cells.end() ? ReadCell{"none", "", "", false} : found->second;
}

std::vector<ReadSheet> readWorkbook(const std::filesystem::path& file) {
    const RunResult run = runReader("read", file);
    if (run.status != 0)
        throw std::runtime_error("the reader failed on " + file.string() + ":\n" + run.output);
    std::vector<ReadSheet> sheets;
    std::istringstream lines(run.output);
    std::string line;
    // Widths and cells belong to the last sheet line read, so one that arrives before any sheet is
    // rejected along with unknown records and wrong field counts.
    while (std::getline(lines, line)) {
        const std::vector<std::string> f = split(line);
        if (f[0] == "sheet" && f.size() == 4) {
            sheets.push_back({unescape(f[1]), std::stoi(f[2]), std::stoi(f[3]), {}, {}});
        } else if (f[0] == "width" && f.size() == 3 && !sheets.empty()) {
            sheets.back().widths[std::stoi(f[1])] = std::stod(f[2]);
        } else if (f[0] == "cell" && f.size() == 7 && !sheets.empty()) {
            sheets.back().cells[{std::stoi(f[1]), std::stoi(f[2])}] =
                ReadCell{f[3], unescape(f[4]), unescape(f[5]), f[6] == "1"};
        } else {
            throw std::runtime_error("unexpected reader output: " + line);
        }
    }
    return sheets;
}

unsigned char patternByte(std::size_t index) {
    // Must stay equal to the formula in the script's pattern mode. 7 * index alone would repeat
    // every 251 bytes; the second term shifts that cycle every 509 bytes. Index 36 gives 252 % 251
    // = 1, index 509 gives (3563 + 1) % 251 = 50.
    return static_cast<unsigned char>((index * 7 + index / 509) % 251);
}

std::size_t readPatternStream(const std::filesystem::path& file) {
    const RunResult run = runReader("pattern", file);
    if (run.status != 0 || run.output.rfind("size\t", 0) != 0)
        throw std::runtime_error("the compound-document reader failed on " + file.string() + ":\n" +
                                 run.output);
    // Skips the 5 characters of "size" and its tab; stoull stops at the line break, so "size", a
    // tab and "4096" give 4096.
    return std::stoull(run.output.substr(5));
}

std::string readersMissing() {
    // The static is initialised once, so Python starts for this check a single time per program
    // and later calls return the stored answer.
    static const std::string missing = [] {
        // The script reads a path argument in every mode, so the check passes "-" to fill the
        // place.
        const RunResult run = runReader("check", "-");
        if (run.status == 0 && run.output == "ok\n")
            return std::string();
        return "reading the workbooks back needs " + python() +
               " with the modules xlrd and openpyxl (scripts/setup installs python3-xlrd and "
               "python3-openpyxl; KORVA_PYTHON names another interpreter):\n" +
               run.output;
    }();
    return missing;
}

} // namespace korva::test
