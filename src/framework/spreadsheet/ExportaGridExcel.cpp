/*
 * Takes an export from the file dialog to the finished file. ExportaGridExcel chooses a writer by
 * extension, has writeGridSheet fill it through the common SpreadsheetWriter interface, closes it
 * and renames the result onto the target. TemporaryFile guards the steps in between: if an
 * exception leaves the function before release(), its destructor removes the partial file.
 */
#include "ExportaGridExcel.h"
#include "SystemMessages.h"

#include "Errors.h"
#include "GridWorkbook.h"
#include "TextRoutines.h"
#include "XlsWriter.h"
#include "XlsxWriter.h"
#include "dialogs/Dialogs.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace korva {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTitle = "Exportar dados do grid";
constexpr const char* kFilter = "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS";
constexpr const char* kDefaultExtension = "Null";
constexpr const char* kReplaceQuestion = "Arquivo já existe. Deseja substituí-lo?";
constexpr const char* kUnsupportedExtension = "Extensão de arquivo não suportada!";
constexpr const char* kDone = "Exportação do grid concluída.";

// A file name beside the target that no one else uses; removed unless release() was called.
class TemporaryFile {
public:
    explicit TemporaryFile(const fs::path& target) {
        // The process id keeps running programs apart and the atomic counter keeps exports within
        // one apart: "a.xls" in process 4711 gives ".a.xls.4711-1.tmp".
        static std::atomic<unsigned> counter{0};
        const std::string name = "." + target.filename().string() + "." +
                                 std::to_string(::getpid()) + "-" + std::to_string(++counter) +
                                 ".tmp";
        // Staying in the target's folder keeps the final rename within one file system.
        path_ = target.parent_path() / name;
    }
    ~TemporaryFile() {
        if (!released_) {
            // The non-throwing form is needed because the destructor may run while another
            // exception is passing.
            std::error_code ignored;
            fs::remove(path_, ignored);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const fs::path& path() const { return path_; }
    void release() { released_ = true; }

private:
    fs::path path_;
    bool released_ = false;
};

} // namespace

void ExportaGridExcel(const GridData& data) {
    const std::optional<std::string> chosen =
        dialogs().saveFileName(kTitle, kFilter, kDefaultExtension);
    if (!chosen || chosen->empty())
        return;
    const fs::path target(*chosen);
    std::error_code error;
    if (fs::exists(target, error) && !dialogs().question(kReplaceQuestion))
        return;

    const std::string extension = AnsiUpperCase(target.extension().string());
    const bool xls = extension == ".XLS";
    if (!xls && extension != ".XLSX")
        throw Error(kUnsupportedExtension);

    // Declared before the writer, so the writer is destroyed first and the file is removed
    // afterwards.
    TemporaryFile temporary(target);
    std::unique_ptr<SpreadsheetWriter> writer;
    if (xls)
        writer = std::make_unique<XlsWriter>(temporary.path());
    else
        writer = std::make_unique<XlsxWriter>(temporary.path());
    writeGridSheet(*writer, data);
    // Must come before the rename, so that the target name is given only to a completed file.
    writer->close();
    fs::rename(temporary.path(), target, error);
    if (error)
        throw Error("Não foi possível gravar o arquivo \"" + target.string() +
                    "\": " + MensagemSistema(error));
    temporary.release();

    dialogs().message(MessageKind::Information, kDone);
}

} // namespace korva
