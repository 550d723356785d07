/*
 * Prepares one shared environment for the whole test run. SetUp makes a temporary folder as the
 * Win32Stub drive root, installs the renderer into it, starts CEF, then starts a page server
 * filled from MakeTestPages. The file-scope pointer and flag let the static IsRunning and Url
 * reach that state from any fixture. TearDown clears the pointer before destroying the server and
 * shuts CEF down only if it started. It removes the drive folder unless RENDERBRIDGE_KEEP_ROOT is
 * set.
 */
#include "BridgeEnvironment.hpp"

#include <cstdlib>
#include <filesystem>

#include "include/cef_app.h"

#include "RendererInstall.hpp"
#include "TestPages.hpp"
#include "Win32Stub.hpp"

namespace {

// Set only as the last step of SetUp, so a failed assertion earlier in SetUp leaves IsRunning
// false and every fixture skips.
TestHttpServer* runningServer = nullptr;   // owned by the environment, test thread only
bool cefRunning = false;

// The browser process's application: CEF's defaults throughout.
class TestBrowserApp : public CefApp {
    IMPLEMENT_REFCOUNTING(TestBrowserApp);
};

std::string MakeDriveRoot()
{
    // mkdtemp rewrites the trailing XXXXXX in place, so the buffer must be writable and end in
    // exactly those six characters.
    std::string pattern = (std::filesystem::temp_directory_path() / "renderbridge-XXXXXX").string();
    // An empty string reports failure, and SetUp asserts on it.
    if (::mkdtemp(pattern.data()) == nullptr)
        return std::string();
    return pattern;
}

}

void BridgeEnvironment::SetUp()
{
    driveRoot = MakeDriveRoot();
    ASSERT_FALSE(driveRoot.empty()) << "no temporary folder for the virtual drive";
    Win32Stub::SetDriveRoot(driveRoot);
    std::filesystem::create_directories(std::filesystem::path(driveRoot) / "c" / "temp");

    std::string error;
    ASSERT_TRUE(RendererInstall::InstallRenderer(driveRoot, QUANDREL_BUILT_RENDERER, &error)) << error;

    CefSettings settings;
    settings.no_sandbox = 1;
    settings.multi_threaded_message_loop = 1;
    CefString(&settings.browser_subprocess_path) = "c:\\Windows\\System32\\CEF_Renderer_Quandrel.exe";
    CefString(&settings.cache_path) = "c:\\temp\\cache";
    CefString(&settings.log_file) = "c:\\temp\\ceflog.txt";
    CefMainArgs mainArgs(nullptr);
    cefRunning = CefInitialize(mainArgs, settings, new TestBrowserApp(), nullptr);
    ASSERT_TRUE(cefRunning) << "CEF did not start (is chromium installed?)";

    server = std::make_unique<TestHttpServer>();
    for (const auto& [path, html] : MakeTestPages())
        server->Add(path, html);
    runningServer = server.get();
}

void BridgeEnvironment::TearDown()
{
    // Cleared before the server is destroyed so IsRunning never reports a server that is being
    // torn down.
    runningServer = nullptr;
    server.reset();
    if (cefRunning)
        CefShutdown();
    cefRunning = false;
    if (!driveRoot.empty() && std::getenv("RENDERBRIDGE_KEEP_ROOT") == nullptr) {
        std::error_code ignored;
        std::filesystem::remove_all(driveRoot, ignored);
    }
}

bool BridgeEnvironment::IsRunning()
{
    return cefRunning && runningServer != nullptr;
}

std::string BridgeEnvironment::Url(const std::string& path)
{
    // Precondition: IsRunning() is true, because runningServer is dereferenced unchecked.
    return runningServer->Url(path);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new BridgeEnvironment());
    return RUN_ALL_TESTS();
}
