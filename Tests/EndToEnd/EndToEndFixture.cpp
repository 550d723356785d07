#include "EndToEndFixture.hpp"

#include <dirent.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "Win32Stub.hpp"

void EndToEndFixture::SetUp()
{
    server = std::make_unique<TestHttpServer>(QUANDREL_TEST_PAGES);
    host = std::make_unique<HostSim::Host>();
    std::string error;
    ASSERT_TRUE(host->LoadProjectFile(QUANDREL_TEST_PROJECT, &error)) << error;
    UseHomePage("/app");
    BeforeAddOnLoad();
    std::string name, description;
    ASSERT_TRUE(host->LoadAddOn(QUANDREL_ADDON_MODULE, &name, &description, &error)) << error;
    EXPECT_EQ(name, "Quandrel");
    EXPECT_EQ(description, "Quandrel Add-on GER version 1.6");
}

void EndToEndFixture::TearDown()
{
    // As when ARCHICAD quits: the project closes (the add-on ends its palette
    // then), and the add-ons are unloaded.
    if (host != nullptr) {
        host->SendProjectEvent(32);
        host->UnloadAddOns();
    }
    host.reset();
    server.reset();
}

std::string EndToEndFixture::NativePath(const std::string& windowsPath) const
{
    return Win32Stub::ToNativePath(windowsPath).value_or(std::string());
}

void EndToEndFixture::WriteIniFile(const std::string& text)
{
    const std::filesystem::path path = NativePath("c:\\Users\\" + Win32Stub::GetUserName()
                                                  + "\\AppData\\Roaming\\QuandrelForArchicad\\quandrelarchicadconfig.ini");
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void EndToEndFixture::UseHomePage(const std::string& path)
{
    homePage = server->Url(path);
    WriteIniFile("[Settings]\r\ndefault_homepage=" + homePage + "\r\nGDL_Libraries_folder=QuandrelTest\r\n");
}

namespace {

// A script whose Promise resolves to true once the JavaScript expression is true
// in the main frame (it may throw meanwhile), or to false after `timeoutMs`.
std::string PollScript(const std::string& expression, int timeoutMs)
{
    return "new Promise((resolve) => { const start = Date.now(); (function check() {"
           " let done = false; try { done = !!(" + expression + "); } catch (e) {}"
           " if (done) resolve(true); else if (Date.now() - start > " + std::to_string(timeoutMs) + ") resolve(false);"
           " else setTimeout(check, 20); })(); })";
}

}

void EndToEndFixture::OpenPalette()
{
    std::string error;
    ASSERT_TRUE(host->RunMenu(32500, 1, &error)) << error;
    ASSERT_TRUE(host->RunUntil([&] { return host->FindBrowserWindow() != nullptr; }, PageTimeoutMs))
        << "no browser window in the palette";
    // The page polls for itself, so one evaluation waits for the document and
    // bimPlugin; until the page's render process is attached, the evaluation
    // answers with an error and is tried again.
    const std::string script = PollScript("document.readyState === 'complete' && window.bimPlugin"
                                          " && ['getPluginData', 'callSearch', 'callImportProperties'].every("
                                          "(name) => typeof window.bimPlugin[name] === 'function')", 20000);
    Json::Value ready;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PageTimeoutMs);
    do {
        ready = Eval(script, PageTimeoutMs);
        if (!ready.isObject() || !ready.isMember("error"))
            break;
        host->RunMainLoop(50);
    } while (std::chrono::steady_clock::now() < deadline);
    ASSERT_TRUE(ready.isBool() && ready.asBool()) << "the page never had bimPlugin: " << ready.toStyledString();
}

Json::Value EndToEndFixture::Eval(const std::string& script, int timeoutMs)
{
    HWND window = host->FindBrowserWindow();
    if (window == nullptr) {
        ADD_FAILURE() << "no browser window";
        return Json::Value();
    }
    // The call blocks its thread; the host's main loop keeps running meanwhile.
    std::future<std::string> result = std::async(std::launch::async, [window, script, timeoutMs] {
        return Win32Stub::CallWindowService(window, "eval", script, timeoutMs);
    });
    host->RunUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                   timeoutMs + 5000);
    std::string text;
    try {
        text = result.get();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "eval failed: " << e.what() << "\n" << script;
        return Json::Value();
    }
    Json::Value value;
    if (!Json::Reader().parse(text, value))
        ADD_FAILURE() << "eval gave no JSON: " << text;
    return value;
}

bool EndToEndFixture::WaitInPage(const std::string& expression, int timeoutMs)
{
    const Json::Value done = Eval(PollScript(expression, timeoutMs), timeoutMs + 5000);
    return done.isBool() && done.asBool();
}

void EndToEndFixture::StartTask(const std::string& script)
{
    Eval("setTimeout(() => { " + script + " }, 0), true");
}

std::string EndToEndFixture::CallPlugin(const std::string& call)
{
    // Called from a task of the page, as the page's own script would.
    const std::string script = "new Promise((resolve) => setTimeout(() => { try { window.bimPlugin." + call
                             + ".then((v) => resolve({ value: v }), (e) => resolve({ rejected: String(e) })); }"
                               " catch (e) { resolve({ thrown: String(e) }); } }, 0))";
    const Json::Value outcome = Eval(script);
    EXPECT_TRUE(outcome.isObject() && outcome["value"].isString()) << call << " gave " << outcome.toStyledString();
    return outcome.isObject() && outcome["value"].isString() ? outcome["value"].asString() : std::string();
}

bool EndToEndFixture::ReportHas(const std::string& text, bool alert) const
{
    for (const HostSim::ReportLine& line : host->GetReport()) {
        if (line.text.find(text) != std::string::npos && line.alert == alert)
            return true;
    }
    return false;
}

int EndToEndFixture::CountProcessesOfDrive() const
{
    int count = 0;
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return 0;
    while (dirent* entry = readdir(proc)) {
        const std::string pid = entry->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream cmdline("/proc/" + pid + "/cmdline", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
        if (text.find(host->GetRoot()) != std::string::npos)
            ++count;
    }
    closedir(proc);
    return count;
}
