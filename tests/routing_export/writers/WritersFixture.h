#pragma once
// A fresh demo database on the library's connection with the server clock fixed, a scripted
// dialogs service, a progress sink that records what the writers report, an export folder, and
// the test rows of the writers (company 3 with orders 7001-7004, clients 701-703, products
// 7101-7104, vehicles 7201-7203, families 71 and 72).
#include "ProgressSink.h"
#include "dialogs/ScriptedDialogs.h"
#include "routing_export/ContextoRemessa.h"
#include "routing_export/U_ExportacaoRemessa.h"

#include <TestSupport.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace korva::routing_export::test {

// Every call as one line: "label: ...", "maximum: 3", "position: 0", "events", "show", "hide".
class RecordingProgress final : public ProgressSink {
public:
    void showPanel() override { calls.push_back("show"); }
    void hidePanel() override { calls.push_back("hide"); }
    void setLabel(const std::string& text) override { calls.push_back("label: " + text); }
    void setMaximum(int maximum) override {
        calls.push_back("maximum: " + std::to_string(maximum));
    }
    void setPosition(int position) override {
        calls.push_back("position: " + std::to_string(position));
    }
    void processEvents() override { calls.push_back("events"); }
    std::vector<std::string> calls;
};

class WritersFixture : public ::testing::Test {
protected:
    WritersFixture();
    ~WritersFixture() override;

    void rawExec(const std::string& sql) const;
    // The first column of every row, as text ("NULL" for Null).
    std::vector<std::string> rawColumn(const std::string& sql) const;
    // Replaces the numbers under the key of KORVA.CLAUSULA_IN.
    void setKey(int chave, std::initializer_list<long long> numeros) const;
    // The bytes of a file (fails the test when it cannot be read).
    static std::string bytes(const std::filesystem::path& file);
    // The names of the files in the folder, sorted.
    static std::vector<std::string> files(const std::filesystem::path& folder);
    // The texts of the folder (absolute path).
    std::string pasta() const { return folder.string(); }

    korva::test::DemoDatabase demo;
    db::Database database;
    RecordingProgress progress;
    ContextoRemessa contexto{database, progress};
    ScriptedDialogs* dialogs = nullptr; // owned by the library-wide service
    korva::test::TempDir output;
    std::filesystem::path folder;

private:
    std::unique_ptr<Dialogs> previousDialogs_;
};

} // namespace korva::routing_export::test
