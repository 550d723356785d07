// The add-on's browser client against real Chromium: the error page of a failed
// load, downloads into the Documents folder, proxy credentials from the INI file.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

#include "EndToEndFixture.hpp"
#include "Win32Stub.hpp"

namespace {

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using BrowserClient = EndToEndFixture;

TEST_F(BrowserClient, FailedHomePageShowsTheErrorPageWithTheFailedAddressAndCode)
{
    const std::string refused = TestHttpServer::RefusedUrl("/app?a=1&b=2");
    WriteIniFile("[Settings]\r\ndefault_homepage=" + refused + "\r\nGDL_Libraries_folder=QuandrelTest\r\n");
    std::string error;
    ASSERT_TRUE(host->RunMenu(32500, 1, &error)) << error;
    ASSERT_TRUE(host->RunUntil([&] { return host->FindBrowserWindow() != nullptr; }, PageTimeoutMs));
    const std::string heading = "Failed to load URL " + refused + " with error ERR_CONNECTION_REFUSED (-102).";
    Json::Value shown;
    ASSERT_TRUE(host->RunUntil([&] {
        shown = Eval("(function() { var h = document.querySelector('h2'); return h ? h.textContent : null; })()");
        return shown.isString();
    }, PageTimeoutMs)) << shown.toStyledString();
    EXPECT_EQ(shown.asString(), heading);
    EXPECT_EQ(Eval("document.body.getAttribute('bgcolor')").asString(), "white");
    EXPECT_NE(Eval("document.body.innerHTML").asString().find("a=1&amp;b=2"), std::string::npos);
}

TEST_F(BrowserClient, DownloadsGoToTheDocumentsFolderAlsoFromAPopupThatThenCloses)
{
    TestHttpServer::Response file;
    file.contentType = "text/plain; charset=utf-8";
    file.headers = { { "Content-Disposition", "attachment; filename*=UTF-8''Bericht%20T%C3%BCren.txt" } };
    file.body = "Türen: 3";
    server->Add("/files/report", file);
    ASSERT_NO_FATAL_FAILURE(OpenPalette());
    const std::string saved = NativePath("c:\\Users\\" + Win32Stub::GetUserName() + "\\Documents\\Bericht Türen.txt");

    // From the palette's own page: the browser stays.
    Eval("(function() { var a = document.createElement('a'); a.href = '/files/report';"
         " document.body.appendChild(a); a.click(); return 1; })()");
    ASSERT_TRUE(host->RunUntil([&] { return FileText(saved) == "Türen: 3"; }, PageTimeoutMs)) << saved;
    EXPECT_NE(host->FindBrowserWindow(), nullptr);

    // From a popup with a page of its own (Chromium keeps such a popup open by
    // itself): the file arrives all the same, the client closes the popup, and
    // the palette's browser still answers.
    TestHttpServer::Response popupPage;
    popupPage.contentType = "text/html; charset=utf-8";
    popupPage.body = "<html><body><a id='file' href='/files/report'>Bericht</a>"
                     "<script>document.getElementById('file').click();</script></body></html>";
    server->Add("/files/popup", popupPage);
    std::filesystem::remove(saved);
    Eval("window.downloadPopup = window.open('/files/popup', 'download'); 1");
    ASSERT_TRUE(host->RunUntil([&] { return FileText(saved) == "Türen: 3"; }, PageTimeoutMs)) << saved;
    EXPECT_TRUE(host->RunUntil([&] { return Eval("window.downloadPopup.closed") == Json::Value(true); }, PageTimeoutMs));
    EXPECT_EQ(Eval("1 + 1").asInt(), 2);
}

TEST_F(BrowserClient, FocusFromTheSystemAndTypedKeysReachThePage)
{
    ASSERT_NO_FATAL_FAILURE(OpenPalette());
    HWND window = host->FindBrowserWindow();
    ::SetFocus(window);
    EXPECT_TRUE(host->RunUntil([&] { return Eval("document.hasFocus()") == Json::Value(true); }, CallTimeoutMs));
    Eval("(function() { var i = document.createElement('input'); i.id = 'q'; document.body.appendChild(i);"
         " i.focus(); return 1; })()");
    for (const char* key : { "T", "\xC3\xBC", "r" }) {
        std::future<std::string> typed = std::async(std::launch::async, [window, key] {
            return Win32Stub::CallWindowService(window, "key", key, CallTimeoutMs);
        });
        host->RunUntil([&] { return typed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                       CallTimeoutMs + 5000);
        const std::string result = typed.get();
        EXPECT_EQ(result.find("error"), std::string::npos) << result;
    }
    EXPECT_EQ(Eval("document.getElementById('q').value").asString(), "T\xC3\xBCr");
}

// Chromium's proxy, as the system configures it on this platform (the
// environment), is the test server; a host name that is not loopback goes
// through it, and it asks for the credentials of the INI file.
class ProxyCredentials : public EndToEndFixture {
protected:
    void BeforeAddOnLoad() override
    {
        setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(server->Port())).c_str(), 1);
        homePage = "http://catalogue.quandrel.test/app";
        WriteIniFile("[Settings]\r\ndefault_homepage=" + homePage + "\r\nGDL_Libraries_folder=QuandrelTest\r\n"
                     "ProxyUserName=proxyuser\r\nProxyPassword=proxypass\r\n");
        server->Add("/app", [](const std::string& head) {
            TestHttpServer::Response response;
            if (head.find("Proxy-Authorization: Basic cHJveHl1c2VyOnByb3h5cGFzcw==") != std::string::npos) {
                response.body = "<html><body><p>behind the proxy</p></body></html>";
                return response;
            }
            response.status = 407;
            response.headers = { { "Proxy-Authenticate", "Basic realm=\"office\"" } };
            return response;
        });
    }
    void TearDown() override
    {
        EndToEndFixture::TearDown();
        unsetenv("http_proxy");
    }
};

TEST_F(ProxyCredentials, ProxyChallengeIsAnsweredWithTheIniCredentials)
{
    ASSERT_NO_FATAL_FAILURE(OpenPalette());
    EXPECT_EQ(Eval("document.body.innerText").asString(), "behind the proxy");
    const auto heads = server->RequestHeads("/app");
    ASSERT_GE(heads.size(), 2u);
    EXPECT_EQ(heads.front().find("Proxy-Authorization"), std::string::npos);
    EXPECT_NE(heads.back().find("GET http://catalogue.quandrel.test/app"), std::string::npos);
}

}
