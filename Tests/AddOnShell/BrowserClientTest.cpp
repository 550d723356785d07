// The browser client: its life span with the message router, the dispatch of the
// page's requests, the router's handler and the browser-process application.
#include <gtest/gtest.h>

#include "CEF_MyBrowserApp.hpp"
#include "CEF_MyHandler.hpp"
#include "CefFakes.hpp"
#include "CefStartup.hpp"
#include "CefUiThread.hpp"
#include "MessageHandler.hpp"
#include "ShellFixture.hpp"

namespace {

CefRefPtr<CefProcessMessage> Message(const std::string& name)
{
    return CefProcessMessage::Create(name);
}

// ---- Life span ---------------------------------------------------------------------

TEST(BrowserClientLifeSpan, InstanceFollowsConstructionAndDestruction)
{
    EXPECT_EQ(CEF_MyHandler::GetInstance(), nullptr);
    {
        CefRefPtr<CEF_MyHandler> handler(new CEF_MyHandler());
        EXPECT_EQ(CEF_MyHandler::GetInstance(), handler.get());
        EXPECT_EQ(CEF_MyHandler::AcquireInstance().get(), handler.get());
    }
    EXPECT_EQ(CEF_MyHandler::GetInstance(), nullptr);
    EXPECT_EQ(CEF_MyHandler::AcquireInstance(), nullptr);
}

TEST(BrowserClientLifeSpan, OlderClientDestroyedLaterLeavesNewerReachable)
{
    CefRefPtr<CEF_MyHandler> older(new CEF_MyHandler());
    CefRefPtr<CEF_MyHandler> newer(new CEF_MyHandler());
    older = nullptr;
    EXPECT_EQ(CEF_MyHandler::GetInstance(), newer.get());
}

TEST(BrowserClientLifeSpan, BrowsersListedInOrderAndZoomed)
{
    CefRefPtr<CEF_MyHandler> handler(new CEF_MyHandler());
    CefRefPtr<FakeBrowser> first(new FakeBrowser(1));
    CefRefPtr<FakeBrowser> popup(new FakeBrowser(2));
    CefRefPtr<FakeBrowser> stranger(new FakeBrowser(3));

    handler->OnAfterCreated(first.get());
    handler->OnAfterCreated(popup.get());
    EXPECT_EQ(handler->CountBrowsers(), 2u);
    EXPECT_EQ(handler->GetFirstBrowser()->GetIdentifier(), 1);
    EXPECT_DOUBLE_EQ(first->host->zoomLevel, -1.0);
    EXPECT_DOUBLE_EQ(popup->host->zoomLevel, -1.0);
    EXPECT_FALSE(handler->DoClose(first.get()));

    handler->OnBeforeClose(stranger.get());
    EXPECT_EQ(handler->CountBrowsers(), 2u);
    handler->OnBeforeClose(first.get());
    EXPECT_EQ(handler->GetFirstBrowser()->GetIdentifier(), 2);

    // While a browser is listed, messages of other names reach the router.
    EXPECT_FALSE(handler->OnProcessMessageReceived(popup.get(), PID_RENDERER, Message("unknownMessage")));
    handler->OnBeforeClose(popup.get());
    EXPECT_EQ(handler->CountBrowsers(), 0u);
    EXPECT_EQ(handler->GetFirstBrowser(), nullptr);
}

TEST(BrowserClientLifeSpan, CloseAllBrowsersWithoutCefClosesNothingAndKeepsNoReference)
{
    // Without CEF running, CefCurrentlyOn(TID_UI) is false and the post fails:
    // nothing is closed from a thread that is not CEF's.
    CefRefPtr<CEF_MyHandler> handler(new CEF_MyHandler());
    CefRefPtr<FakeBrowser> browser(new FakeBrowser(1));
    handler->OnAfterCreated(browser.get());
    handler->CloseAllBrowsers(true);
    EXPECT_TRUE(browser->host->closeRequests.empty());
    EXPECT_TRUE(handler->HasOneRef());   // no reference left behind by a failed post
    handler->OnBeforeClose(browser.get());
}

// ---- With CEF's UI thread ----------------------------------------------------------------

// A "cefQueryMsg" of the page's main frame: [frame id low, high, is main frame,
// context id, request id, request, persistent].
CefRefPtr<CefProcessMessage> Query(int requestId)
{
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("cefQueryMsg");
    CefRefPtr<CefListValue> arguments = message->GetArgumentList();
    arguments->SetInt(0, 1);
    arguments->SetInt(1, 0);
    arguments->SetBool(2, true);
    arguments->SetInt(3, 1);
    arguments->SetInt(4, requestId);
    arguments->SetString(5, "ping");
    arguments->SetBool(6, true);   // persistent: it stays with the router after its answer
    return message;
}

// The router's answers to a browser: "" for a success, "Canceled" when its
// handler went ([context, request, false, -1, "The query has been canceled"]).
std::vector<std::string> RouterAnswers(const FakeBrowser& browser)
{
    std::vector<std::string> answers;
    for (const FakeBrowser::SentMessage& message : browser.sent) {
        if (message.name != "cefQueryMsg")
            continue;
        if (message.stringArguments.size() == 4)
            answers.push_back(message.stringArguments.at(3));
        else if (message.stringArguments.size() == 5 && message.stringArguments.at(4) == "The query has been canceled")
            answers.push_back("Canceled");
        else
            answers.push_back("unexpected");
    }
    return answers;
}

using BrowserClientOnUiThread = CefRunningFixture;

// One router for all browsers of the client: each browser's query is answered,
// and stays with that router until its handler is removed, which happens when
// the last browser closes, not before. The next browser gets a new router.
TEST_F(BrowserClientOnUiThread, BrowsersShareOneRouterWhoseHandlerGoesWithTheLastBrowser)
{
    CefRefPtr<CEF_MyHandler> handler(new CEF_MyHandler());
    CefRefPtr<FakeBrowser> first(new FakeBrowser(1));
    CefRefPtr<FakeBrowser> popup(new FakeBrowser(2));
    CefRefPtr<FakeBrowser> next(new FakeBrowser(3));
    RunOnUiThread([&] {
        handler->OnAfterCreated(first.get());
        EXPECT_TRUE(handler->OnProcessMessageReceived(first.get(), PID_RENDERER, Query(11)));
        handler->OnAfterCreated(popup.get());   // joins the router that holds the first query
        EXPECT_TRUE(handler->OnProcessMessageReceived(popup.get(), PID_RENDERER, Query(12)));
    });
    EXPECT_EQ(RouterAnswers(*first), std::vector<std::string> { "" });
    EXPECT_EQ(RouterAnswers(*popup), std::vector<std::string> { "" });

    RunOnUiThread([&] { handler->OnBeforeClose(first.get()); });
    EXPECT_EQ(RouterAnswers(*first), std::vector<std::string> { "" });   // the router and its handler stay

    RunOnUiThread([&] { handler->OnBeforeClose(popup.get()); });
    // The handler is removed from the router that held both queries: both are cancelled.
    EXPECT_EQ(RouterAnswers(*first), (std::vector<std::string> { "", "Canceled" }));
    EXPECT_EQ(RouterAnswers(*popup), (std::vector<std::string> { "", "Canceled" }));

    RunOnUiThread([&] {
        handler->OnAfterCreated(next.get());
        EXPECT_TRUE(handler->OnProcessMessageReceived(next.get(), PID_RENDERER, Query(13)));
    });
    EXPECT_EQ(RouterAnswers(*next), std::vector<std::string> { "" });
    RunOnUiThread([&] { handler->OnBeforeClose(next.get()); });
    EXPECT_EQ(RouterAnswers(*next), (std::vector<std::string> { "", "Canceled" }));
    EXPECT_EQ(RouterAnswers(*first).size(), 2u);   // nothing more from the old router
}

TEST_F(BrowserClientOnUiThread, CloseAllBrowsersClosesEveryListedBrowser)
{
    CefRefPtr<CEF_MyHandler> handler(new CEF_MyHandler());
    std::vector<CefRefPtr<FakeBrowser>> browsers { new FakeBrowser(1), new FakeBrowser(2), new FakeBrowser(3) };
    RunOnUiThread([&] {
        for (const CefRefPtr<FakeBrowser>& browser : browsers)
            handler->OnAfterCreated(browser.get());
        handler->CloseAllBrowsers(true);   // on the UI thread: at once
        for (const CefRefPtr<FakeBrowser>& browser : browsers)
            EXPECT_EQ(browser->host->closeRequests, std::vector<bool> { true }) << browser->GetIdentifier();
    });

    // From another thread: posted to the UI thread, then the same.
    handler->CloseAllBrowsers(false);
    RunOnUiThread([] {});   // tasks run in order: the posted close has run
    for (const CefRefPtr<FakeBrowser>& browser : browsers)
        EXPECT_EQ(browser->host->closeRequests, (std::vector<bool> { true, false })) << browser->GetIdentifier();
    RunOnUiThread([&] {
        for (const CefRefPtr<FakeBrowser>& browser : browsers)
            handler->OnBeforeClose(browser.get());
    });
}

// ---- Message router handler -----------------------------------------------------------

class RecordingCallback : public CefMessageRouterBrowserSide::Callback {
public:
    std::vector<std::string> successes;
    int failures = 0;
    void Success(const CefString& response) override { successes.push_back(response.ToString()); }
    void Failure(int, const CefString&) override { ++failures; }

private:
    IMPLEMENT_REFCOUNTING(RecordingCallback);
};

TEST(MessageHandlerQuery, EveryQuerySucceedsWithEmptyResponse)
{
    MessageHandler handler;
    for (bool persistent : { false, true }) {
        CefRefPtr<RecordingCallback> callback(new RecordingCallback());
        EXPECT_TRUE(handler.OnQuery(nullptr, nullptr, 7, CefString("irgendwas"), persistent, callback.get()));
        ASSERT_EQ(callback->successes.size(), 1u);
        EXPECT_EQ(callback->successes[0], "");
        EXPECT_EQ(callback->failures, 0);
    }
}

// ---- Request dispatch -------------------------------------------------------------------

class RequestDispatch : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        handler = new CEF_MyHandler();
        browser = new FakeBrowser(1);
        handler->OnAfterCreated(browser.get());
    }
    void TearDown() override
    {
        handler->OnBeforeClose(browser.get());
        handler = nullptr;
        ShellFixture::TearDown();
    }

    CefRefPtr<CEF_MyHandler> handler;
    CefRefPtr<FakeBrowser> browser;
};

TEST_F(RequestDispatch, GetPluginDataAnsweredTheSameWithOrWithoutArguments)
{
    EXPECT_TRUE(handler->OnProcessMessageReceived(browser.get(), PID_RENDERER, Message("getPluginData")));
    CefRefPtr<CefProcessMessage> withArguments = Message("getPluginData");
    withArguments->GetArgumentList()->SetSize(2);
    withArguments->GetArgumentList()->SetInt(0, 5);
    withArguments->GetArgumentList()->SetString(1, "x");
    EXPECT_TRUE(handler->OnProcessMessageReceived(browser.get(), PID_RENDERER, withArguments));

    ASSERT_EQ(browser->sent.size(), 2u);
    EXPECT_EQ(browser->lastTarget, PID_RENDERER);
    for (const FakeBrowser::SentMessage& reply : browser->sent) {
        EXPECT_EQ(reply.name, "getPluginDataSuccess");
        ASSERT_EQ(reply.types.size(), 1u);
        EXPECT_EQ(reply.types[0], VTYPE_STRING);
    }
    EXPECT_NE(browser->sent[0].stringArguments[0].find("\"PluginVersion\":\"1.6\""), std::string::npos);
    EXPECT_EQ(browser->sent[0].stringArguments[0], browser->sent[1].stringArguments[0]);
}

TEST_F(RequestDispatch, NamesThatAreNoRequestGoToTheRouterWithoutReply)
{
    for (const char* name : { "GetPluginData", "getPluginData ", "getPluginDataSuccess", "callSearchFailure" }) {
        EXPECT_FALSE(handler->OnProcessMessageReceived(browser.get(), PID_RENDERER, Message(name))) << name;
    }
    EXPECT_TRUE(browser->sent.empty());
}

TEST_F(RequestDispatch, ImportWithoutStringArgumentRepliesEmptyText)
{
    CefRefPtr<CefProcessMessage> noArguments = Message("callImportProperties");
    CefRefPtr<CefProcessMessage> integerArgument = Message("callImportProperties");
    integerArgument->GetArgumentList()->SetSize(1);
    integerArgument->GetArgumentList()->SetInt(0, 42);
    for (CefRefPtr<CefProcessMessage> message : { noArguments, integerArgument })
        EXPECT_TRUE(handler->OnProcessMessageReceived(browser.get(), PID_RENDERER, message));

    ASSERT_EQ(browser->sent.size(), 2u);
    for (const FakeBrowser::SentMessage& reply : browser->sent) {
        EXPECT_EQ(reply.name, "callImportPropertiesSuccess");
        ASSERT_EQ(reply.types.size(), 1u);
        EXPECT_EQ(reply.types[0], VTYPE_STRING);
        EXPECT_EQ(reply.stringArguments[0], "");
    }
    EXPECT_TRUE(host->GetAlerts().empty());   // the import handler did not run
}

TEST_F(RequestDispatch, CallSearchWithNothingSelectedRepliesEmptyObject)
{
    host->Select({}, nullptr);
    EXPECT_TRUE(handler->OnProcessMessageReceived(browser.get(), PID_RENDERER, Message("callSearch")));
    ASSERT_EQ(browser->sent.size(), 1u);
    EXPECT_EQ(browser->sent[0].name, "callSearchSuccess");
    EXPECT_EQ(browser->sent[0].stringArguments[0], "{}");
}

// ---- Browser-process application and settings --------------------------------------------

TEST(BrowserApp, AppendsGpuSwitchesAndOffersNoRenderHandler)
{
    CefRefPtr<CEF_MyBrowserApp> app(new CEF_MyBrowserApp());
    for (const char* processType : { "", "renderer" }) {
        CefRefPtr<CefCommandLine> commandLine = CefCommandLine::CreateCommandLine();
        app->OnBeforeCommandLineProcessing(processType, commandLine);
        std::vector<CefString> argv;
        commandLine->GetArgv(argv);
        ASSERT_GE(argv.size(), 2u);
        EXPECT_EQ(argv[argv.size() - 2].ToString(), "--disable-gpu");
        EXPECT_EQ(argv[argv.size() - 1].ToString(), "--disable-gpu-compositing");
    }
    EXPECT_EQ(app->GetRenderProcessHandler(), nullptr);
    EXPECT_EQ(app->GetBrowserProcessHandler().get(), static_cast<CefBrowserProcessHandler*>(app.get()));
}

TEST(CefSettingsFromIni, RemoteDebuggingOnlyForPositivePort)
{
    const std::pair<Int32, int> cases[] = { { 9222, 9222 }, { 0, 0 }, { -5, 0 } };
    for (const auto& [iniPort, expected] : cases) {
        IniSettings ini;
        ini.RemoteDebuggingPort = iniPort;
        CefSettings settings;
        FillCefSettings(settings, ini);
        EXPECT_EQ(settings.remote_debugging_port, expected) << iniPort;
        EXPECT_EQ(settings.no_sandbox, 1);
        EXPECT_EQ(settings.multi_threaded_message_loop, 1);
        EXPECT_EQ(settings.persist_session_cookies, 1);
        EXPECT_EQ(CefString(&settings.browser_subprocess_path).ToString(),
                  "c:\\Windows\\System32\\CEF_Renderer_Quandrel.exe");
        EXPECT_EQ(CefString(&settings.cache_path).ToString(), "c:\\temp\\cache");
        EXPECT_EQ(CefString(&settings.log_file).ToString(), "c:\\temp\\ceflog.txt");
        EXPECT_EQ(CefString(&settings.resources_dir_path).ToString(), "c:\\Windows\\System32");
    }
}

}
