// The host simulator in-process with the real add-on module, the real render
// executable under real headless Chromium, and a test page served on loopback.
// Every wait is on a condition, with a time limit.
#ifndef QUANDREL_TESTS_ENDTOENDFIXTURE_HPP
#define QUANDREL_TESTS_ENDTOENDFIXTURE_HPP

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <json/json.h>

#include "HostSim/Host.hpp"
#include "TestHttpServer.hpp"

constexpr int PageTimeoutMs = 30000;
constexpr int CallTimeoutMs = 15000;

class EndToEndFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // After the server and the INI file are ready, before the add-on loads (and CEF starts).
    virtual void BeforeAddOnLoad() {}

    // INI file of the add-on on the virtual drive.
    void WriteIniFile(const std::string& text);
    // The INI file with the test server's page at `path` as home page.
    void UseHomePage(const std::string& path);
    std::string NativePath(const std::string& windowsPath) const;

    // The menu command, then waits until the page in the palette has bimPlugin.
    void OpenPalette();
    // Evaluates `script` in the palette browser's main frame (awaiting a Promise)
    // while the host's main loop runs; gives the value as parsed JSON.
    Json::Value Eval(const std::string& script, int timeoutMs = CallTimeoutMs);
    // Waits, polling inside the page, until the expression is true in the main frame.
    bool WaitInPage(const std::string& expression, int timeoutMs = CallTimeoutMs);
    // Runs script as a task of the page of its own, and returns at once.
    void StartTask(const std::string& script);
    // The page's bimPlugin call `call` (e.g. "getPluginData()"): the reply text.
    std::string CallPlugin(const std::string& call);

    bool ReportHas(const std::string& text, bool alert) const;
    // Processes whose command line names this test's virtual drive.
    int CountProcessesOfDrive() const;

    std::unique_ptr<TestHttpServer> server;
    std::unique_ptr<HostSim::Host> host;
    std::string homePage;
};

#endif
