/*
 * Drives test browsers from the test thread. Open creates a stub parent window and a CEF child
 * browser with a fresh TestBrowserSide. Every page query goes through TryEval, which wraps the
 * expression so the page returns {ok} or {error} over the window's "eval" service. Eval turns that
 * into a value or a test failure, WaitFor polls TryEval until the expression is true, and Barrier
 * and CallAndWait build on both. Each opened browser stays in browsers until TearDown closes it,
 * waits for its side to report the close, and destroys its parent window.
 */
#include "BridgeFixture.hpp"

#include <optional>
#include <stdexcept>
#include <thread>

#include "BridgeEnvironment.hpp"
#include "Win32Stub.hpp"

namespace {

constexpr std::chrono::milliseconds pollInterval{ 20 };

std::string Quoted(const std::string& text)
{
    // Produces a quoted, escaped string literal so paths and labels can be pasted safely into
    // JavaScript expressions.
    return Json::valueToQuotedString(text.c_str());
}

// {ok: value} or {error: text} of the expression, or nothing when the page
// cannot be asked at all (still loading, no window yet).
std::optional<Json::Value> TryEval(HWND window, const std::string& expression, int timeoutMs)
{
    // The expression is placed in parentheses inside an object literal, so it must be one
    // expression; a comma expression such as a, b, true still works and yields its last value.
    const std::string script = "(function () { try { return { ok: (" + expression +
                               ") }; } catch (e) { return { error: String(e && e.stack || e) }; } })()";
    std::string text;
    try {
        // Any exception from the window service becomes "no answer", so WaitFor keeps polling
        // instead of failing.
        text = Win32Stub::CallWindowService(window, "eval", script, timeoutMs);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    Json::Value result;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // A reply that is not a JSON object, such as empty text, also counts as no answer.
    if (!reader->parse(text.data(), text.data() + text.size(), &result, &errors) || !result.isObject())
        return std::nullopt;
    return result;
}

}

void BridgeFixture::SetUp()
{
    if (!BridgeEnvironment::IsRunning())
        GTEST_SKIP() << "CEF is not running";
}

void BridgeFixture::TearDown()
{
    for (const auto& entry : browsers) {
        if (entry->browser)
            entry->browser->GetHost()->CloseBrowser(true);
        // The parent window is destroyed only after the side has reported the browser closed.
        EXPECT_TRUE(entry->side->WaitUntilClosed(timeout)) << "a test browser did not close";
        if (entry->parent != nullptr)
            Win32Stub::DestroyWindowEntry(entry->parent);
    }
    browsers.clear();
}

TestBrowser& BridgeFixture::Open(const std::string& path)
{
    // Held through unique_ptr so the returned reference stays valid when later calls to Open grow
    // the vector.
    browsers.push_back(std::make_unique<TestBrowser>());
    TestBrowser& entry = *browsers.back();
    entry.side = new TestBrowserSide();
    RECT rect{ 0, 0, 800, 600 };
    entry.parent = Win32Stub::CreateWindowEntry(nullptr, rect, u"RenderBridge test", 0);
    CefWindowInfo windowInfo;
    windowInfo.SetAsChild(entry.parent, rect);
    entry.browser = CefBrowserHost::CreateBrowserSync(windowInfo, entry.side, BridgeEnvironment::Url(path),
                                                      CefBrowserSettings());
    if (!entry.browser) {
        ADD_FAILURE() << "no browser for " << path;
        // The entry is still returned and stays in browsers, so TearDown handles it like the
        // others.
        return entry;
    }
    entry.window = entry.browser->GetHost()->GetWindowHandle();
    WaitFor(entry, "document.readyState === 'complete' && location.pathname === " + Quoted(path), loadTimeout);
    return entry;
}

void BridgeFixture::Navigate(TestBrowser& browser, const std::string& path)
{
    browser.browser->GetMainFrame()->LoadURL(BridgeEnvironment::Url(path));
    // Checking the pathname as well as readyState keeps the previous page's complete state from
    // ending the wait early.
    WaitFor(browser, "document.readyState === 'complete' && location.pathname === " + Quoted(path), loadTimeout);
}

Json::Value BridgeFixture::Eval(TestBrowser& browser, const std::string& expression)
{
    const auto result = TryEval(browser.window, expression, static_cast<int>(timeout.count()));
    if (!result) {
        ADD_FAILURE() << "the page could not be asked: " << expression;
        return Json::Value();
    }
    if (result->isMember("error")) {
        ADD_FAILURE() << "script failed: " << expression << "\n" << (*result)["error"].asString();
        return Json::Value();
    }
    return (*result)["ok"];
}

bool BridgeFixture::WaitFor(TestBrowser& browser, const std::string& expression, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        // Each single query is bounded by timeout, while the loop as a whole is bounded by limit;
        // only the JSON value true ends the wait, not a merely truthy result.
        const auto result = TryEval(browser.window, expression, static_cast<int>(timeout.count()));
        if (result && (*result)["ok"] == Json::Value(true))
            return true;
        std::this_thread::sleep_for(pollInterval);
    }
    ADD_FAILURE() << "timed out waiting for: " << expression;
    return false;
}

void BridgeFixture::Barrier(TestBrowser& browser)
{
    // The counter makes each tag unique, so an earlier barrier's reply cannot satisfy this wait;
    // the third barrier, for example, waits for window.barrierDone === 'barrier-3'.
    const std::string tag = Quoted("barrier-" + std::to_string(++barriers));
    Eval(browser, "(cefQuery({ request: " + tag + ", onSuccess: function (r) { window.barrierDone = r; }, "
                  "onFailure: function () {} }), true)");
    WaitFor(browser, "window.barrierDone === " + tag);
}

void BridgeFixture::CallAndWait(TestBrowser& browser, const std::string& script, std::size_t requestsInTotal)
{
    Eval(browser, script);
    // requestsInTotal counts every request the side has seen since Open, not just those caused by
    // this script.
    EXPECT_TRUE(browser.side->WaitForRequests(requestsInTotal, timeout))
        << "expected " << requestsInTotal << " requests after: " << script;
}

Json::Value BridgeFixture::Outcome(TestBrowser& browser, const std::string& label)
{
    // || null turns an unset label into null instead of undefined, which JSON cannot carry.
    return Eval(browser, "outcomes[" + Quoted(label) + "] || null");
}
