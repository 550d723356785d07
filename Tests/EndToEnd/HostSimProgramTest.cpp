// The hostsim program with the real add-on: a script loads it, opens the
// palette, waits for the page's first request, evaluates in the page, reads the
// browser window's title and unloads; then loads it again.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "TestHttpServer.hpp"
#include "Win32Stub.hpp"

namespace {

// The exit code stays -1 when the pipe cannot be opened or the program did not end by a normal
// exit, so a test that expects 0 fails in either case.
struct RunResult {
    int exitCode = -1;
    std::string output;
};

RunResult RunHostSim(const std::string& root, const std::string& scriptFile)
{
    // Each path is wrapped in single quotes for the shell that popen starts, and stderr is merged
    // into stdout so that the captured output holds both streams.
    const std::string command = std::string("'") + QUANDREL_HOSTSIM + "' --root '" + root + "' --project '"
                              + QUANDREL_TEST_PROJECT + "' --addon '" + QUANDREL_ADDON_MODULE + "' --script '"
                              + scriptFile + "' 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    // Reads until fread returns 0, which happens at the end of the stream and also on a read
    // error.
    while (std::size_t n = std::fread(buffer, 1, sizeof(buffer), pipe))
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    // pclose returns a wait status; when the program was ended by a signal, WIFEXITED is false and
    // the result is -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(HostSimProgram, ScriptEvaluatesInPageAndReadsTitle)
{
    TestHttpServer server(QUANDREL_TEST_PAGES);
    char rootTemplate[] = "/tmp/quandrel-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(rootTemplate), nullptr);
    const std::filesystem::path root = rootTemplate;
    // The settings file lies under the drive root at a Windows user's roaming path, so the add-on
    // under hostsim reads its homepage from there.
    const std::filesystem::path ini = root / "c" / "Users" / Win32Stub::GetUserName() / "AppData" / "Roaming"
                                    / "QuandrelForArchicad" / "quandrelarchicadconfig.ini";
    std::filesystem::create_directories(ini.parent_path());
    // default_homepage sends the palette's browser to the test server's "/ready/index.html" page.
    std::ofstream(ini) << "[Settings]\ndefault_homepage=" << server.Url("/ready/index.html") << "\n";

    const std::filesystem::path script = root / "script.txt";
    // Twice: an unloaded add-on loads afresh (nothing of the first load stays).
    const std::string reply = "eval --timeout 30000 new Promise((resolve) => { (function check() { "
                              "if (window.pluginReply) resolve(window.pluginReply); else setTimeout(check, 20); })(); })\n";
    // The second round skips the wait and the title, so its eval alone waits for the page's reply
    // after the fresh load.
    std::ofstream(script) << "load\n"
                             "menu 32500 1\n"
                             "wait --timeout 30000 report Response to GetPluginData:\n"
                          << reply << "title\n"
                             "event 32\n"
                             "unload\n"
                             "load\n"
                             "menu 32500 1\n"
                          << reply << "event 32\n"
                             "unload\n";

    const RunResult run = RunHostSim(root.string(), script.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* expected : { "Quandrel Add-on GER version 1.6", "PluginVersion", "Quandrel Bereit", "unloaded" })
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << " missing in:\n" << run.output;
    // Counts overlapping matches too, since each search resumes one character after the previous
    // match; "aa" in "aaa" counts 2.
    const auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = run.output.find(text); at != std::string::npos; at = run.output.find(text, at + 1))
            ++n;
        return n;
    };
    // Two matches mean each load's eval got the page's reply, and two "unloaded" lines mean each
    // unload ran.
    EXPECT_EQ(count("PluginVersion"), 2u) << run.output;
    EXPECT_EQ(count("unloaded"), 2u) << run.output;
    std::filesystem::remove_all(root);
}

}
