// Stands in for the add-on's browser side in the tests: a CefClient for one
// browser that records the render process's requests, answers them with
// "Success" replies chosen by the test (or holds them until the test replies),
// and runs CEF's message router, whose queries it answers with their own text.
//
// Threads: CEF callbacks come on CEF's UI thread; the test's calls come from
// the test thread. Everything shared is guarded by `lock`.
#ifndef QUANDREL_TESTBROWSERSIDE_HPP
#define QUANDREL_TESTBROWSERSIDE_HPP

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "include/cef_client.h"
#include "include/cef_life_span_handler.h"
#include "include/wrapper/cef_message_router.h"

// One request as it arrived: its name and what its argument list held.
struct RecordedRequest {
    std::string name;
    std::size_t argumentCount = 0;
    CefValueType firstType = VTYPE_INVALID;
    std::string firstString;   // UTF-8, when the first argument is a string
};

class TestBrowserSide : public CefClient, public CefLifeSpanHandler, public CefMessageRouterBrowserSide::Handler {
public:
    TestBrowserSide();
    ~TestBrowserSide() override;

    // From now on, requests of this name get "<name>Success" with this text at once.
    void AnswerWith(const std::string& requestName, const std::string& replyText);

    // Sends a reply built by the test: name, and argument 0 as a UTF-8 string,
    // as an integer, or no argument at all.
    void SendStringReply(const std::string& replyName, const std::string& text);
    void SendIntegerReply(const std::string& replyName, int value);
    void SendEmptyReply(const std::string& replyName);

    // Waits until at least `count` requests have arrived; false on time-out.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout);
    std::vector<RecordedRequest> GetRequests();

    // Router queries whose request starts with "hold:" stay unanswered; their
    // cancellation (the renderer's router cancels a released context's
    // queries) is counted. Waits until at least `count` were cancelled.
    bool WaitForCanceledQueries(std::size_t count, std::chrono::milliseconds timeout);

    CefRefPtr<CefBrowser> GetBrowser();
    bool WaitUntilClosed(std::chrono::milliseconds timeout);

    // CefClient
    CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
    bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId sourceProcess,
                                  CefRefPtr<CefProcessMessage> message) override;

    // CefLifeSpanHandler
    void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
    void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

    // CefMessageRouterBrowserSide::Handler
    bool OnQuery(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int64 queryId, const CefString& request,
                 bool persistent, CefRefPtr<Callback> callback) override;
    void OnQueryCanceled(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int64 queryId) override;

private:
    void Send(CefRefPtr<CefProcessMessage> message);
    static RecordedRequest Record(CefRefPtr<CefProcessMessage> message);

    std::mutex lock;
    std::condition_variable changed;
    std::map<std::string, std::string> automaticReplies;     // request name -> reply text
    std::vector<RecordedRequest> requests;
    CefRefPtr<CefBrowser> browser;                           // from OnAfterCreated until OnBeforeClose
    bool closed = false;
    std::map<int64, CefRefPtr<Callback>> heldQueries;
    std::size_t canceledQueries = 0;
    CefRefPtr<CefMessageRouterBrowserSide> messageRouter;    // UI thread only, from the first OnAfterCreated

    IMPLEMENT_REFCOUNTING(TestBrowserSide);
};

#endif
