#pragma once
// Drives the real plug-in as a host does: loaded by file name with dlopen, reached only through
// its three exports, on a stand-in database session of the test.
// The test program does not link the plug-in, so the contract header is taken by its path.
#include <korva_roteirizacao.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

struct sqlite3;
class QApplication;
class QWidget;

namespace korva::test {

// The test program's QApplication (the host's), created on first use with the offscreen
// platform unless another one is chosen.
QApplication& hostApplication();

// The plug-in loaded by file name; on destruction calls LibExit when the test did not, and
// unloads the file.
class LoadedPlugin {
public:
    LoadedPlugin();
    ~LoadedPlugin();
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    void dbSync(const HostConnection* connection) const { DBSync_(nullptr, connection, nullptr); }
    void dbSync(sqlite3* db) const;
    void open(bool modal) const { Ex_F_(nullptr, modal ? 1 : 0); }
    void libExit();

    // True while the file is mapped in the process (dlopen with RTLD_NOLOAD).
    static bool isLoaded();

private:
    void* handle_ = nullptr;
    DBSyncFunction DBSync_ = nullptr;
    Ex_F_IntegracaoPedidosRoteirizacaoFunction Ex_F_ = nullptr;
    LibExitFunction LibExit_ = nullptr;
    bool exited_ = false;
};

// The routing windows among the top-level widgets (class TF_IntegracaoPedidosRoteirizacao).
std::vector<QWidget*> routingWindows(bool visibleOnly = true);

// What happened while a modal call ran: the texts of the message boxes and of the library's
// error dialog shown (each answered with its default button) and whether a routing window was
// shown (it is then closed).
struct ModalEvents {
    QStringList messages;
    int routingWindowsShown = 0;
};

// Runs call while a timer answers every message box and hands every routing window that appears
// to onRoutingWindow (default: closes it); gives up (closing everything) after a few seconds so
// that no test hangs.
ModalEvents whileAnswering(const std::function<void()>& call,
                           const std::function<void(QWidget*)>& onRoutingWindow = {});

// Session rows of the host.
void insertSessionRow(sqlite3* db, const std::string& name, const std::string& value, double order);
// Number of KORVA.KORVA_SESSION rows whose NAME begins with prefix (all when empty).
int sessionRowCount(sqlite3* db, const std::string& prefix = "");

// Waits (letting events run) until the current second has just begun, so that a comparison of
// two clocks read at once does not straddle a second boundary.
void waitForFreshSecond();

} // namespace korva::test
