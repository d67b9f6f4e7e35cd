// The plug-in's dynamic symbol table: the host contract's functions (the three of the lifecycle,
// the lookup dialog and the monitoring window) and nothing else of ours (the libraries linked into
// it are built with hidden or excluded symbols).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

// "nm -D --defined-only" of the plug-in: the names of the defined dynamic symbols, except the
// linker's own section markers.
std::set<std::string> definedDynamicSymbols() {
    const std::string command = std::string("nm -D --defined-only '") + KORVA_PLUGIN_FILE + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    std::set<std::string> names;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe.get())) {
        std::istringstream fields(line);
        std::string address, type, name;
        if (!(fields >> address >> type >> name))
            continue;
        if (type == "A") // absolute markers such as _edata, _end, __bss_start
            continue;
        names.insert(name.substr(0, name.find('@')));
    }
    return names;
}

TEST(PluginExports, OnlyTheHostContract) {
    EXPECT_EQ(definedDynamicSymbols(),
              (std::set<std::string>{"DBSync", "Ex_F_IntegracaoPedidosRoteirizacao", "LibExit",
                                     "Ex_F_PesquisaGlobal5", "Ex_F_MonitoramentoViagens"}));
}

} // namespace
