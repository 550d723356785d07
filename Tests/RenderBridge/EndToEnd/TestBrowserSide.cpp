/*
 * Records the render process's named requests and answers them, and hands every other process
 * message to CEF's message router. OnAfterCreated creates the router once and stores the browser,
 * and OnBeforeClose detaches the router, drops held queries and marks the side closed.
 * OnProcessMessageReceived records a request under `lock`, wakes waiters, then sends any automatic
 * reply outside the lock. The test thread blocks on `changed` with predicates over `requests`,
 * `closed` and `canceledQueries`, so every change made under the lock is followed by notify_all.
 */
#include "TestBrowserSide.hpp"

namespace {

// Only messages with exactly these names are recorded; anything else, including "...Success"
// replies, goes to the router.
const char* const requestNames[] = { "getPluginData", "callSearch", "callImportProperties" };

bool IsRequest(const std::string& name)
{
    // The comparison is exact and case-sensitive, so "callsearch" or "callSearch " is not a
    // request.
    for (const char* request : requestNames) {
        if (name == request)
            return true;
    }
    return false;
}

}

TestBrowserSide::TestBrowserSide() = default;

TestBrowserSide::~TestBrowserSide() = default;

void TestBrowserSide::AnswerWith(const std::string& requestName, const std::string& replyText)
{
    std::lock_guard<std::mutex> guard(lock);
    // A later call for the same name replaces the text, and it applies only to requests that
    // arrive afterwards.
    automaticReplies[requestName] = replyText;
}

void TestBrowserSide::SendStringReply(const std::string& replyName, const std::string& text)
{
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(replyName);
    message->GetArgumentList()->SetString(0, text);
    Send(message);
}

void TestBrowserSide::SendIntegerReply(const std::string& replyName, int value)
{
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(replyName);
    message->GetArgumentList()->SetInt(0, value);
    Send(message);
}

void TestBrowserSide::SendEmptyReply(const std::string& replyName)
{
    Send(CefProcessMessage::Create(replyName));
}

void TestBrowserSide::Send(CefRefPtr<CefProcessMessage> message)
{
    // GetBrowser takes `lock`, so the message is simply not sent before OnAfterCreated or after
    // OnBeforeClose.
    CefRefPtr<CefBrowser> target = GetBrowser();
    if (target)
        target->SendProcessMessage(PID_RENDERER, message);
}

bool TestBrowserSide::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> guard(lock);
    // The predicate is checked first, so a count already reached (or 0) returns true at once.
    return changed.wait_for(guard, timeout, [&] { return requests.size() >= count; });
}

std::vector<RecordedRequest> TestBrowserSide::GetRequests()
{
    std::lock_guard<std::mutex> guard(lock);
    return requests;
}

CefRefPtr<CefBrowser> TestBrowserSide::GetBrowser()
{
    std::lock_guard<std::mutex> guard(lock);
    return browser;
}

bool TestBrowserSide::WaitUntilClosed(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, timeout, [&] { return closed; });
}

RecordedRequest TestBrowserSide::Record(CefRefPtr<CefProcessMessage> message)
{
    RecordedRequest request;
    request.name = message->GetName().ToString();
    CefRefPtr<CefListValue> arguments = message->GetArgumentList();
    request.argumentCount = arguments->GetSize();
    // firstString stays empty unless argument 0 is a string.
    request.firstType = arguments->GetType(0);
    if (request.firstType == VTYPE_STRING)
        request.firstString = arguments->GetString(0).ToString();
    return request;
}

bool TestBrowserSide::OnProcessMessageReceived(CefRefPtr<CefBrowser> from, CefProcessId sourceProcess,
                                               CefRefPtr<CefProcessMessage> message)
{
    const std::string name = message->GetName().ToString();
    // With no router yet, false tells CEF the message was not handled.
    if (!IsRequest(name))
        return messageRouter && messageRouter->OnProcessMessageReceived(from, sourceProcess, message);

    // The reply text is copied out under the lock so that sending happens without holding it.
    std::optional<std::string> replyText;
    {
        std::lock_guard<std::mutex> guard(lock);
        requests.push_back(Record(message));
        const auto automatic = automaticReplies.find(name);
        if (automatic != automaticReplies.end())
            replyText = automatic->second;
    }
    changed.notify_all();
    if (replyText) {
        // The reply goes to the sending browser, named after the request, e.g. "callSearch" gives
        // "callSearchSuccess".
        CefRefPtr<CefProcessMessage> reply = CefProcessMessage::Create(name + "Success");
        reply->GetArgumentList()->SetString(0, *replyText);
        from->SendProcessMessage(PID_RENDERER, reply);
    }
    return true;
}

void TestBrowserSide::OnAfterCreated(CefRefPtr<CefBrowser> created)
{
    // The router is created only on the first creation; later calls only replace the stored
    // browser.
    if (!messageRouter) {
        messageRouter = CefMessageRouterBrowserSide::Create(CefMessageRouterConfig());
        messageRouter->AddHandler(this, false);
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        browser = created;
    }
    changed.notify_all();
}

void TestBrowserSide::OnBeforeClose(CefRefPtr<CefBrowser> closing)
{
    if (messageRouter) {
        // Any OnQueryCanceled the router makes from here takes `lock`, so this runs before the
        // lock is taken below.
        messageRouter->OnBeforeClose(closing);
        messageRouter->RemoveHandler(this);
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        // Dropping the held callbacks releases them with the browser.
        heldQueries.clear();
        browser = nullptr;
        closed = true;
    }
    changed.notify_all();
}

bool TestBrowserSide::OnQuery(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/, int64 queryId,
                              const CefString& request, bool /*persistent*/, CefRefPtr<Callback> callback)
{
    const std::string text = request.ToString();
    // rfind at position 0 is a prefix test.
    if (text.rfind("hold:", 0) == 0) {
        std::lock_guard<std::mutex> guard(lock);
        // Keeping the callback and returning true leaves the query pending until it is cancelled.
        heldQueries[queryId] = callback;
        return true;
    }
    // Any other query is answered at once with its own text.
    callback->Success(request);
    return true;
}

void TestBrowserSide::OnQueryCanceled(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/, int64 queryId)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        heldQueries.erase(queryId);
        // The count rises even for a query that was not held.
        ++canceledQueries;
    }
    changed.notify_all();
}

bool TestBrowserSide::WaitForCanceledQueries(std::size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, timeout, [&] { return canceledQueries >= count; });
}
