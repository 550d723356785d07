// The browser client's callbacks: error page, proxy credentials, downloads.
#include <filesystem>

#include <gtest/gtest.h>

#include "CEF_MyHandler.hpp"
#include "CefFakes.hpp"
#include "DownloadPath.hpp"
#include "ErrorPage.hpp"
#include "ShellFixture.hpp"
#include "include/cef_auth_callback.h"

namespace {

TEST(ErrorPage, MarkupOfAddressAndTextShownAsPlainText)
{
    EXPECT_EQ(BuildErrorPage("http://a.example/?x=1&y=\"<b>\"", "ERR_NAME_NOT_RESOLVED", -105),
              "<html><body bgcolor=\"white\"><h2>Failed to load URL "
              "http://a.example/?x=1&amp;y=&quot;&lt;b&gt;&quot; with error ERR_NAME_NOT_RESOLVED (-105)."
              "</h2></body></html>");
    EXPECT_EQ(HtmlText("Tür 'ä'"), "Tür 'ä'");
}

TEST(LoadError, AbortedLoadLeavesFrameOtherErrorsShowThePage)
{
    CefRefPtr<CEF_MyHandler> handler(new CEF_MyHandler());
    CefRefPtr<FakeBrowser> browser(new FakeBrowser(1));
    CefRefPtr<FakeFrame> frame(new FakeFrame());

    handler->OnLoadError(browser.get(), frame.get(), ERR_ABORTED, "ERR_ABORTED", "http://a.example/");
    EXPECT_TRUE(frame->loaded.empty());

    handler->OnLoadError(browser.get(), frame.get(), static_cast<CefLoadHandler::ErrorCode>(-105),
                         "ERR_NAME_NOT_RESOLVED", "http://b.example/");
    ASSERT_EQ(frame->loaded.size(), 1u);
    EXPECT_EQ(frame->loaded[0].url, "http://b.example/");
    EXPECT_NE(frame->loaded[0].html.find("(-105).</h2>"), std::string::npos);
}

TEST(Downloads, PopupClosedByForceAtEveryUpdatePaletteBrowserKept)
{
    CefRefPtr<CEF_MyHandler> handler(new CEF_MyHandler());
    CefRefPtr<FakeBrowser> palette(new FakeBrowser(1));
    CefRefPtr<FakeBrowser> popup(new FakeBrowser(2));
    popup->popup = true;
    for (int update = 0; update < 2; ++update) {
        handler->OnDownloadUpdated(palette.get(), nullptr, nullptr);
        handler->OnDownloadUpdated(popup.get(), nullptr, nullptr);
    }
    EXPECT_TRUE(palette->host->closeRequests.empty());
    EXPECT_EQ(popup->host->closeRequests, std::vector<bool>({ true, true }));
}

class RecordingAuthCallback : public CefAuthCallback {
public:
    std::vector<std::pair<std::string, std::string>> continued;
    int cancelled = 0;
    void Continue(const CefString& user, const CefString& password) override
    {
        continued.emplace_back(user.ToString(), password.ToString());
    }
    void Cancel() override { ++cancelled; }

private:
    IMPLEMENT_REFCOUNTING(RecordingAuthCallback);
};

class Credentials : public ShellFixture {
protected:
    bool Ask(bool isProxy, RecordingAuthCallback* callback)
    {
        CefRefPtr<CEF_MyHandler> handler(new CEF_MyHandler());
        return handler->GetAuthCredentials(nullptr, nullptr, isProxy, "proxy.example", 3128, "realm", "basic", callback);
    }
};

TEST_F(Credentials, ServerChallengeIsRefused)
{
    WriteIniFile("[Settings]\nProxyUserName=anna\nProxyPassword=geheim\n");
    CefRefPtr<RecordingAuthCallback> callback(new RecordingAuthCallback());
    EXPECT_FALSE(Ask(false, callback.get()));
    EXPECT_EQ(callback->cancelled, 1);
    EXPECT_TRUE(callback->continued.empty());
}

TEST_F(Credentials, ProxyChallengeAnsweredFromTheIniFileReadAfresh)
{
    CefRefPtr<RecordingAuthCallback> callback(new RecordingAuthCallback());
    EXPECT_TRUE(Ask(true, callback.get()));   // no INI file: two empty texts
    WriteIniFile("[Settings]\nProxyUserName=anna\nProxyPassword=geheim\n");
    EXPECT_TRUE(Ask(true, callback.get()));
    WriteIniFile("[Settings]\nProxyUserName=björn\nProxyPassword=neu\n");
    EXPECT_TRUE(Ask(true, callback.get()));
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(callback->continued, std::vector<Pair>({ { "", "" }, { "anna", "geheim" }, { "björn", "neu" } }));
    EXPECT_EQ(callback->cancelled, 0);
}

using DownloadTarget = ShellFixture;

TEST_F(DownloadTarget, DocumentsFolderCreatedAndNameAppended)
{
    EXPECT_EQ(BuildDownloadPath("Katalog Türen.pdf"), "c:\\Users\\user\\Documents\\Katalog Türen.pdf");
    EXPECT_TRUE(std::filesystem::is_directory(NativePath("c:\\Users\\user\\Documents")));
}

}
