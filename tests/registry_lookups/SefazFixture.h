#pragma once
// A fresh demo database attached to the library's connection, the session on a company, and the
// fiscal document manager stand-in on a free loopback port, which the company's manager settings
// point at. Plain-SQLite helpers arrange rows and read effects away from the dialect stand-in.
#include "LoopbackServer.h"
#include "ServicoFiscal.h"
#include "db/Database.h"

#include <TestSupport.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>
#include <vector>

namespace korva::registry::test {

class SefazFixture : public ::testing::Test {
protected:
    explicit SefazFixture(int company = 3);
    ~SefazFixture() override;

    void rawExec(const std::string& sql) const;
    // The first column of every row, as text ("NULL" for Null).
    std::vector<std::string> rawColumn(const std::string& sql) const;
    std::string rawValue(const std::string& sql) const;
    // Points the session's company at another manager host and port.
    void pointManagerAt(const std::string& host, int port);

    korva::test::DemoDatabase demo;
    db::Database database;
    int company;
    services::fiscal::ServicoFiscal manager;
    httplib::Server server;
    std::unique_ptr<services::LoopbackServer> listening;
};

} // namespace korva::registry::test
