// End-to-end tests of the CEF stand-in: the test program is the browser
// process, cef_test_renderer the render process, Chromium runs headless.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "CefBrowserTest.hpp"
#include "CefEnvironment.hpp"
#include "TestClient.hpp"
#include "Win32Stub.hpp"
#include "include/cef_app.h"

namespace {

using namespace std::chrono_literals;

// Runs each script of the table in the main frame and compares what Eval returns, a JSON text, so
// strings come back in quotes. The page's own HTML defines none of the native functions, so every
// one of them must come from the render process.
TEST_F(CefBrowserTest, NativeFunctionIsCalledSynchronouslyWithReceiverAndArguments) {
  auto browser = Open("/native.html", "<html><body>native</body></html>");
  // Each row holds a script for Eval and its expected result as text. For example, nativeAdd(2,
  // 0.5) * 2 gives 2.5 * 2 = 5, compared as the unquoted text 5.
  struct Case {
    const char* script;
    const char* expected;
  } cases[] = {
      {"nativeEcho.call({tag: 'R'}, 1, 'two', true, null)", "\"tag=R|1|two|true|null\""},
      {"nativeEcho()", "\"object\""},  // no receiver: the global object
      {"nativeAdd(2, 0.5) * 2", "5"},
      {"(function() { try { nativeThrow('bad'); return 'no'; } catch (e) { return e.message; } })()", "\"bad\""},
      {"nativeCall(function(x) { return x + '!'; }, 'nested')", "\"nested!\""},
      {"(function() { try { nativeCall(function(x) { throw new Error('inner ' + x); }, 'x'); }"
       " catch (e) { return e.message; } })()", "\"Error: inner x\""},
      // A reaction to what native code delivered may call native functions again.
      {"new Promise((ok) => cefQuery({request: 'r', onSuccess: (r) => ok(nativeEcho(r))}))", "\"object|answer:r\""},
      {"JSON.stringify(nativeObject())", "\"{\\\"made\\\":\\\"natively\\\",\\\"fixed\\\":7}\""},
      {"window.installedByScript", "\"yes\""},
      {"typeof nativeEcho + nativeEcho.name", "\"functionnativeEcho\""},
      // As in CEF: without a receiver the function runs on the global object; a date is no object.
      {"nativeCall(function() { 'use strict'; return this === window; }, 0)", "true"},
      {"nativeEcho(new Date(0), [1], function() {}, {})", "\"object|date|array|function|object\""},
  };
  // The script is streamed after a failed comparison so that the message names the row. The loop
  // after it adds nativeAdd(i, 1) for i from 0 to 999, which is 1 + 2 + ... + 1000 = 1000 * 1001 /
  // 2 = 500500, so one lost or wrong answer changes the total.
  for (const auto& c : cases) EXPECT_EQ(Eval(browser, c.script), c.expected) << c.script;
  // Every call of a loop hot enough for V8 to optimise the stand-in's code (from
  // some 400 calls on) is answered.
  EXPECT_EQ(Eval(browser, "(() => { let sum = 0; for (let i = 0; i < 1000; i++) sum += nativeAdd(i, 1); return sum; })()",
                 120000),
            "500500");
}

// The head script runs while the document is parsed, so its stored value shows that nativeEcho was
// already bound before any of the page's own scripts ran. An Eval alone could land before or after
// that point.
TEST_F(CefBrowserTest, PageScriptRunningAtLoadFindsTheNativeFunction) {
  auto browser = Open("/atload.html",
                      "<html><head><script>window.atLoad = typeof nativeEcho + ':' + nativeEcho(5);"
                      "</script></head><body></body></html>");
  // The context is announced before the page's own scripts run; wait for them.
  EXPECT_TRUE(client_->WaitFor([&] { return Eval(browser, "document.readyState") == "\"complete\""; }));
  // "function:object|5" joins typeof with nativeEcho(5). Without a receiver nativeEcho reports the
  // global as object, then the argument, as in the first test's table.
  EXPECT_EQ(Eval(browser, "window.atLoad"), "\"function:object|5\"");
}

// Every frame's context is set up before its first script, also when frames
// (one of them of another origin) load side by side, load after load.
TEST_F(CefBrowserTest, FramesLoadingInParallelFindTheirNativeFunctionsAtTheirFirstScript) {
  // The port is used twice: in the address of the third frame, whose host is localhost and so is
  // of another origin, and in the expected hosts.
  const std::string port = std::to_string(Server().Port());
  // Each child reports from its very first script: its host and query, then the types of
  // nativeEcho and cefQuery. A context set up too late would show up as "undefined" in that
  // message.
  Server().Add("/parallel-child.html",
               "<script>parent.postMessage(location.host + location.search + ' ' + typeof nativeEcho + ' ' +"
               " typeof cefQuery, '*');</script><p>child</p>");
  // The parent's own first look goes to index 0. Each child's message is pushed when it arrives,
  // so the children's entries can come in any order.
  const std::string page =
      "<script>window.firsts = [typeof nativeEcho + ' ' + typeof cefQuery];"
      " addEventListener('message', function(e) { firsts.push(e.data); });</script>"
      "<iframe src='/parallel-child.html?1'></iframe><iframe src='/parallel-child.html?2'></iframe>"
      "<iframe src='http://localhost:" + port + "/parallel-child.html?3'></iframe>";
  const std::string expected = "\"function function / 127.0.0.1:" + port + "?1 function function / 127.0.0.1:" +
                               port + "?2 function function / localhost:" + port + "?3 function function\"";
  // The first load opens parallel0.html. Each later round registers the same page under a new path
  // and navigates to it, so one browser runs three full loads.
  auto browser = Open("/parallel0.html", page);
  for (int load = 0; load < 3; ++load) {
    SCOPED_TRACE("load " + std::to_string(load));
    // A different path for each load lets the pathname check below tell the new document apart
    // from the one before it.
    const std::string path = "/parallel" + std::to_string(load) + ".html";
    if (load > 0) {
      Server().Add(path, page);
      browser->GetMainFrame()->LoadURL(Server().Url(path));
    }
    // Waits both for the new document and for all four entries, the parent's plus three
    // children's. A check on the count alone could pass on the previous load's page.
    EXPECT_TRUE(client_->WaitFor([&] {
      return Eval(browser, "location.pathname + ' ' + (window.firsts || []).length") == "\"" + path + " 4\"";
    }));
    // Only the child entries are sorted and the parent's stays in front, because the order of the
    // frames' messages is not fixed.
    EXPECT_EQ(Eval(browser, "[firsts[0]].concat(firsts.slice(1).sort()).join(' / ')"), expected);
  }
}

// The stand-in's own scripts in the page keep what they use from before the
// page's scripts: a page that replaces built-ins (and traps property reads on
// their prototypes) still gets its native calls answered and its replies.
TEST_F(CefBrowserTest, PageThatReplacesBuiltInsStillGetsNativeCallsAndReplies) {
  // The page saves fifteen built-ins with their owners. It then adds throwing getters and setters
  // for names such as 'k', 'v' and '3' on Object.prototype and Array.prototype, and replaces each
  // saved built-in with a function that throws. Its three synchronous native calls build results.
  // Each of the two nativeRequest replies goes through note, whose counter starts at 2, so the
  // title becomes 'replies in' only once both have arrived. restore puts back the saved functions
  // and deletes the traps.
  auto browser = Open("/builtins.html",
      "<script>"
      "var saved = [[Function.prototype, 'apply'], [Function.prototype, 'call'], [Function.prototype, 'bind'],"
      " [Reflect, 'apply'], [Object, 'defineProperty'], [Object, 'keys'], [JSON, 'stringify'], [JSON, 'parse'],"
      " [Array, 'isArray'], [Array.prototype, 'slice'], [Array.prototype, 'push'], [String.prototype, 'indexOf'],"
      " [String.prototype, 'slice'], [Date.prototype, 'getTime'], [MessagePort.prototype, 'postMessage']"
      "].map(function(r) { return [r[0], r[1], r[0][r[1]]]; });"
      "var traps = [[Object.prototype, ['k', 'v', 'f', 'c', 'fn', 't', 'a']], [Array.prototype, ['3', '4', '5']]];"
      "traps.forEach(function(t) { t[1].forEach(function(name) {"
      "  Object.defineProperty(t[0], name, {configurable: true,"
      "    get: function() { throw new Error('read ' + name); }, set: function() { throw new Error('set ' + name); }});"
      "}); });"
      "saved.forEach(function(r) { r[0][r[1]] = function() { throw new Error('replaced ' + r[1]); }; });"
      "window.restore = function() {"
      "  for (var i = 0; i < saved.length; i++) saved[i][0][saved[i][1]] = saved[i][2];"
      "  for (var j = 0; j < traps.length; j++) for (var k = 0; k < traps[j][1].length; k++)"
      "    delete traps[j][0][traps[j][1][k]];"
      "};"
      "var results = nativeEcho({tag: 'R'}, 'x', new Date(0)) + ' / ' + nativeAdd(2, 3) + ' / ' +"
      "              nativeCall(function(x) { return x + '!'; }, 'y');"
      "var waiting = 2;"
      "function note(v) { results += ' / ' + v; if (--waiting === 0) document.title = 'replies in'; }"
      "nativeRequest('q', note);"
      "new Promise(function(ok) { nativeRequest('p', ok); }).then(function(v) { note('settled ' + v); });"
      "</script>");
  // The title is the signal because it reaches the client through the display handler without any
  // further page script, while the page's built-ins stay broken. A count of exactly one means the
  // title was set only once.
  EXPECT_TRUE(client_->WaitFor(
      [&] { return std::count(client_->titles_.begin(), client_->titles_.end(), "replies in") == 1; }));
  // restore runs first in the same script, so nothing after it meets the throwing built-ins or
  // traps. The expected text lists the three synchronous results, then the reply to 'q', then the
  // Promise reaction for 'p'.
  EXPECT_EQ(Eval(browser, "restore(), results"),
            "\"object|tag=R|x|date / 5 / y! / answer:q / settled answer:p\"");
}

TEST_F(CefBrowserTest, ChildFramesHaveTheirOwnContexts) {
  // The child writes its result into the parent's window, so the value is read from the main frame
  // by Eval.
  Server().Add("/child.html", "<script>parent.childSaw = nativeEcho.call({tag: 'child'}, 'x');</script>");
  auto browser = Open("/parent.html", "<iframe src='/child.html'></iframe>");
  // Waits until the child frame's context is announced with the child's URL.
  WaitForContext(browser, Server().Url("/child.html"));
  // The child's script may not have run yet when its context exists, so this waits up to 10s for
  // the value to land in the parent.
  EXPECT_TRUE(client_->WaitFor([&] { return Eval(browser, "window.childSaw") != "null"; }, 10s));
  EXPECT_EQ(Eval(browser, "window.childSaw"), "\"tag=child|x\"");
  // The first operand is true only if the child has a function object of its own. The && then
  // yields the child's typeof, and otherwise false.
  EXPECT_EQ(Eval(browser, "frames[0].nativeEcho !== nativeEcho && typeof frames[0].nativeEcho"), "\"function\"");
  // Each contextCreated message carries its frame's URL in strings[0]. The search picks the
  // child's message among those of all frames.
  const auto created = client_->MessagesNamed("contextCreated");
  const auto child = std::find_if(created.begin(), created.end(),
                                  [&](auto& m) { return m.strings[0] == Server().Url("/child.html"); });
  // ASSERT ends the test here, because the dereferences below would be undefined on end().
  ASSERT_NE(child, created.end());
  EXPECT_EQ(child->strings[1], "false");  // not the main frame
  EXPECT_EQ(child->strings[2], "true");   // the context's browser is the frame's browser
}

TEST_F(CefBrowserTest, NavigationReleasesTheOldContext) {
  auto browser = Open("/first.html", "<p>first</p>");
  Server().Add("/second.html", "<p>second</p>");
  // Navigating the main frame replaces the first document, whose context must then be reported as
  // released.
  browser->GetMainFrame()->LoadURL(Server().Url("/second.html"));
  WaitForContext(browser, Server().Url("/second.html"));
  // The wait passes once any contextReleased message names first.html. All messages are scanned,
  // not only the newest.
  EXPECT_TRUE(client_->WaitFor([&] {
    return std::any_of(client_->messages_.begin(), client_->messages_.end(), [&](auto& m) {
      return m.name == "contextReleased" && m.strings[0] == Server().Url("/first.html");
    });
  }));
  // The native function answers again in the new document's context.
  EXPECT_EQ(Eval(browser, "nativeEcho('again')"), "\"object|again\"");
}

// As in CEF, every process message is a task of its own on the render thread:
// replies to requests made in one task come after that task and its
// microtasks, never inside a later native call of it, each reply's Promise
// reactions run before the next reply, and a callback that a reply runs may
// call native functions.
TEST_F(CefBrowserTest, ProcessMessagesAreTasksOfTheirOwnAfterThePagesTask) {
  auto browser = Open("/tasks.html", "<p>tasks</p>");
  // The script queues three requests in one task. 'zero' settles a Promise, 'one' logs and queues
  // a microtask, and 'two' calls nativeEcho from its callback. The 300 ms busy loop keeps the task
  // running while the replies arrive, and nativeEcho('second call') is a later native call in
  // which no reply may be delivered. The trailing 1 gives Eval a plain result.
  Eval(browser,
       "window.log = [];"
       "new Promise(function(ok) { nativeRequest('zero', ok); }).then(function(v) { log.push('settled ' + v); });"
       "nativeRequest('one', function(v) { log.push(v); Promise.resolve().then(function() { log.push('then ' + v); }); });"
       "nativeRequest('two', function(v) { log.push(v + ' ' + nativeEcho('in callback')); });"
       // Long enough for both replies to reach the render process while this task runs.
       "for (var t = performance.now(); performance.now() - t < 300;) {}"
       "log.push('between'); nativeEcho('second call'); log.push('task end');"
       "Promise.resolve().then(function() { log.push('task microtask'); }); 1");
  // Seven entries in all: three from the task and its microtask, one from the settled Promise, and
  // one, two and one from the replies to 'one', its microtask and 'two'.
  EXPECT_TRUE(client_->WaitFor([&] { return Eval(browser, "log.length") == "7"; }));
  // The task and its microtask come first. Each reply then runs as a task of its own with its
  // microtasks drained, so 'then answer:one' comes before 'answer:two'.
  EXPECT_EQ(Eval(browser, "log.join(' / ')"),
            "\"between / task end / task microtask / settled answer:zero / answer:one / then answer:one /"
            " answer:two object|in callback\"");
}

// A page and its same-origin popup share one renderer. A reply whose callback
// must wait for the opener's busy task to end does not stall behind the
// popup's script, whose task the renderer asked for first.
TEST_F(CefBrowserTest, ReplyWaitingForABusyPageDoesNotStallItsPopup) {
  Server().Add("/shared-popup.html", "<p>popup</p>");
  auto opener = Open("/shared-opener.html", "<p>opener</p>");
  // A same-origin popup opened from the opener shares the opener's renderer. The trailing 1 keeps
  // Eval from returning the window.
  Eval(opener, "window.open('/shared-popup.html', 'shared'); 1");
  // created_ reaches 2 once it holds the opener and the popup.
  ASSERT_TRUE(client_->WaitFor([&] { return client_->created_.size() == 2; }));
  // The browser added last is the popup.
  auto popup = client_->Browsers().back();
  WaitForContext(popup, "");
  // In a timer task the opener sends 'busy' to the browser process, spins for 300 ms, requests
  // 'late', spins another 300 ms and logs 'task end'. The reply to 'late' therefore has to wait
  // until that task is over.
  Eval(opener,
       "window.log = []; setTimeout(function() { nativeSend('busy', '');"
       "  for (var t = performance.now(); performance.now() - t < 300;) {}"
       "  nativeRequest('late', function(v) { log.push(v); document.title = 'replied'; });"
       "  for (var u = performance.now(); performance.now() - u < 300;) {}"
       "  log.push('task end'); }, 0); 1");
  // Once 'busy' has arrived, the opener's task is known to be running. The popup script sent next
  // is then queued while the renderer is busy.
  ASSERT_TRUE(client_->WaitFor([&] { return client_->CountNamed("busy") > 0; }));
  // ExecuteJavaScript returns nothing, so the result is stored in window.ran and read later.
  popup->GetMainFrame()->ExecuteJavaScript("window.ran = nativeEcho('popup script')", "", 0);
  // The reply's callback sets the title 'replied'. The 10s limit covers both 300 ms loops plus the
  // popup's script.
  EXPECT_TRUE(client_->WaitFor(
      [&] { return std::count(client_->titles_.begin(), client_->titles_.end(), "replied") > 0; }, 10s));
  // 'task end' before 'answer:late' shows that the reply's callback waited for the busy task to
  // end.
  EXPECT_EQ(Eval(opener, "log.join(' / ')"), "\"task end / answer:late\"");
  // The popup's script ran and got its native answer even though the opener was busy.
  EXPECT_EQ(Eval(popup, "window.ran"), "\"object|popup script\"");
}

// A Promise's resolve function called by native code settles the Promise at
// that moment: its reaction is queued before anything the page queues after
// the native call returns.
TEST_F(CefBrowserTest, ResolveCalledByNativeCodeSettlesAtOnce) {
  auto browser = Open("/settle.html", "<p>settle</p>");
  // resolve is handed to nativeCall together with 'a'. resolve itself returns undefined, so 'after
  // call undefined' is logged at once. p's reaction was queued when native code called resolve, so
  // it runs before the 'later' microtask queued afterwards. The setTimeout lets all microtasks
  // drain before the log is returned.
  EXPECT_EQ(Eval(browser,
                 "new Promise((done) => { const log = [];"
                 " let resolve; const p = new Promise((ok) => { resolve = ok; });"
                 " p.then((v) => log.push('then ' + v));"
                 " const returned = nativeCall(resolve, 'a');"
                 " log.push('after call ' + returned);"
                 " Promise.resolve().then(() => log.push('later'));"
                 " setTimeout(() => done(log.join(' / ')), 0); })"),
            "\"after call undefined / then a / later\"");
}

// Scripts of the browser process (ExecuteJavaScript, the "eval" service) are
// tasks of the render process too, in order with the process messages sent
// before them, and may call native functions.
TEST_F(CefBrowserTest, ScriptsOfTheBrowserProcessRunInOrderWithProcessMessages) {
  auto browser = Open("/order.html", "<p>order</p>");
  // Each round sends a "run" message that sets step to i, then a browser-process script that
  // appends step plus nativeEcho('') to seen.
  for (int i = 0; i < 3; ++i) {
    auto run = CefProcessMessage::Create("run");
    // The message's first string argument is the script the renderer runs for "run".
    run->GetArgumentList()->SetString(0, "window.step = " + std::to_string(i));
    browser->SendProcessMessage(PID_RENDERER, run);
    // nativeEcho('') yields "object|", so round 0 appends "0object|".
    browser->GetMainFrame()->ExecuteJavaScript("window.seen = (window.seen || []).concat(step + nativeEcho(''))", "", 0);
    // Eval waits for its answer, so step must already show this round's value before the next
    // message is sent.
    EXPECT_EQ(Eval(browser, "step"), std::to_string(i));
  }
  // Each script saw the step set by the message sent just before it: "0object|,1object|,2object|".
  EXPECT_EQ(Eval(browser, "seen.join()"), "\"0object|,1object|,2object|\"");
}

TEST_F(CefBrowserTest, ProcessMessagesTravelBothWaysToTheRightBrowser) {
  auto first = Open("/one.html", "<p>1</p>");
  auto second = Open("/two.html", "<p>2</p>");
  for (auto& browser : {first, second}) {
    auto ping = CefProcessMessage::Create("ping");
    // The text carries the sender's browser id, so a pong answered through the wrong browser would
    // not match.
    ping->GetArgumentList()->SetString(0, "hello " + std::to_string(browser->GetIdentifier()));
    EXPECT_TRUE(browser->SendProcessMessage(PID_RENDERER, ping));
  }
  // Exactly two pongs, one for each browser.
  ASSERT_TRUE(client_->WaitFor([&] { return client_->CountNamed("pong") == 2; }));
  for (const auto& pong : client_->MessagesNamed("pong")) {
    // The echoed text must name the browser the pong arrived with.
    EXPECT_EQ(pong.strings[0], "hello " + std::to_string(pong.browserId));
    EXPECT_EQ(pong.ints[0], pong.browserId);  // the renderer saw the same browser
    EXPECT_EQ(pong.ints[2], 1);               // OnWebKitInitialized ran once
  }
  // nativeSend from the second page must reach the browser process tagged with the second browser.
  Eval(second, "nativeSend('fromPage', 'text from two')");
  ASSERT_TRUE(client_->WaitFor([&] { return client_->CountNamed("fromPage") == 1; }));
  EXPECT_EQ(client_->MessagesNamed("fromPage")[0].browserId, second->GetIdentifier());
}

TEST_F(CefBrowserTest, PopupIsASecondBrowserOfTheSameClient) {
  Server().Add("/popup.html", "<script>window.popupSaw = nativeEcho('in popup');</script>");
  const std::string crossOrigin = "http://localhost:" + Server().Url("").substr(Server().Url("").rfind(':') + 1);
  struct Case {
    std::string name, open;
  } cases[] = {
      // A same-origin page keeps the popup's first context (its window is reused).
      {"same origin", "window.open('/popup.html', 'p1', 'width=300,height=200'); 1"},
      {"other origin", "window.open('" + crossOrigin + "/popup.html', 'p2'); 1"},
      {"without opener", "window.open('/popup.html', 'p4', 'noopener'); 1"},
      {"written by the opener", "window.open('', 'p3').document.write("
                                "'<script>window.popupSaw = nativeEcho(\\'in popup\\');</script>'); 1"},
  };
  // One opener is used for all cases, and each case adds one more popup browser.
  auto opener = Open("/opener.html", "<p>opener</p>");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted before the open, so the wait below looks for exactly one new browser.
    const size_t before = client_->Browsers().size();
    Eval(opener, c.open);
    ASSERT_TRUE(client_->WaitFor([&] { return client_->created_.size() == before + 1; }));
    // The browser added last is taken to be this case's popup.
    auto popup = client_->Browsers().back();
    EXPECT_TRUE(popup->IsPopup());
    EXPECT_FALSE(opener->IsPopup());
    EXPECT_FALSE(popup->IsSame(opener));
    // The popup's host reports the same client object the test gave to the opener.
    EXPECT_EQ(popup->GetHost()->GetClient().get(), static_cast<CefClient*>(client_.get()));
    WaitForContext(popup, "");
    // The popup's script may run after its context is announced, so this waits up to 10s.
    EXPECT_TRUE(client_->WaitFor([&] { return Eval(popup, "window.popupSaw") != "null"; }, 10s));
    EXPECT_EQ(Eval(popup, "window.popupSaw"), "\"object|in popup\"");
  }
}

TEST_F(CefBrowserTest, FailedLoadsReachTheLoadHandlerAndTheClientsPageReplacesTheFrame) {
  const std::string refused = TestHttpServer::RefusedUrl("/gone.html");
  // A sub-frame that fails: only that frame gets the client's page.
  auto browser = Open("/with-frame.html", "<p id='main'>main</p><iframe src='" + refused + "'></iframe>");
  // Only the iframe's load fails at first, so exactly one load error is expected.
  ASSERT_TRUE(client_->WaitFor([&] { return client_->loadErrors_.size() == 1; }));
  {
    // The client records errors from callbacks, so its fields are read under its mutex.
    std::lock_guard lock(client_->mutex_);
    const auto& error = client_->loadErrors_[0];
    EXPECT_EQ(error.code, ERR_CONNECTION_REFUSED);
    EXPECT_EQ(error.text, "ERR_CONNECTION_REFUSED");
    EXPECT_EQ(error.url, refused);
    EXPECT_FALSE(error.mainFrame);
    // Every client callback so far has been on the UI thread.
    EXPECT_TRUE(client_->allCallbacksOnUiThread_);
  }
  // The main document still stands, so only the failing sub-frame was replaced.
  EXPECT_EQ(Eval(browser, "document.getElementById('main').textContent"), "\"main\"");

  // The main frame: the client's page stands where Chromium's error page was.
  browser->GetMainFrame()->LoadURL(refused);
  // The second error is the main frame's own failed load.
  ASSERT_TRUE(client_->WaitFor([&] { return client_->loadErrors_.size() == 2; }));
  {
    std::lock_guard lock(client_->mutex_);
    EXPECT_TRUE(client_->loadErrors_[1].mainFrame);
    EXPECT_EQ(client_->loadErrors_[1].code, ERR_CONNECTION_REFUSED);
  }
  // The client's page shows an element with id 'failed' whose text is "failed" followed by the
  // error code. The || fallbacks make the script return null, rather than throw, until that page
  // exists.
  EXPECT_TRUE(client_->WaitFor([&] {
    return Eval(browser, "(document.getElementById('failed') || {}).textContent || null") == "\"failed -102\"";
  }));
  // The frame keeps reporting the refused URL, though it shows the client's page.
  EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(), refused);

  // An HTTP error status is a load that succeeded.
  browser->GetMainFrame()->LoadURL(Server().Url("/no-such-page.html"));
  // A missing page on the server answers with an HTTP error status and still loads, so only the
  // pathname is awaited.
  EXPECT_TRUE(client_->WaitFor([&] { return Eval(browser, "location.pathname") == "\"/no-such-page.html\""; }));
  std::lock_guard lock(client_->mutex_);
  // No third load error was reported for the HTTP error status.
  EXPECT_EQ(client_->loadErrors_.size(), 2u);
}

TEST_F(CefBrowserTest, DownloadsGoWhereTheClientSaysAndADownloadingPopupCanBeClosed) {
  // Serves "hello download" at /report as a download named report.txt.
  AddDownload("/report", "report.txt", "hello download");
  auto browser = Open("/downloads.html", "<a id='same' href='/report'>here</a>");
  // The path the client chooses for the download, in Windows form. ToNativePath maps it for
  // reading on this system.
  const std::string target = "c:\\Users\\user\\Documents\\report.txt";
  // True once the count of download updates marked complete equals count.
  const auto completed = [&](size_t count) {
    return client_->WaitFor([&] {
      return std::count_if(client_->downloadUpdates_.begin(), client_->downloadUpdates_.end(),
                           [](const auto& u) { return u.complete; }) == static_cast<long>(count);
    });
  };
  // Reads the whole downloaded file. A missing file yields an empty string.
  const auto delivered = [&] {
    std::ifstream in(*Win32Stub::ToNativePath(target));
    return std::string(std::istreambuf_iterator<char>(in), {});
  };

  Eval(browser, "document.getElementById('same').click(); 1");
  ASSERT_TRUE(completed(1));
  EXPECT_EQ(delivered(), "hello download");
  {
    std::lock_guard lock(client_->mutex_);
    // The client was asked once for a path, with the suggested name report.txt.
    EXPECT_EQ(client_->suggestedNames_, std::vector<std::string>{"report.txt"});
    EXPECT_EQ(client_->downloadUpdates_.back().fullPath, target);
    EXPECT_EQ(client_->downloadUpdates_.back().browserId, browser->GetIdentifier());
    EXPECT_TRUE(client_->allCallbacksOnUiThread_);
    // A download from the page's own link closes no browser.
    EXPECT_TRUE(client_->closed_.empty());
  }

  // Opened in a popup: the download belongs to the popup, which the client
  // closes at its first update; the download goes on without it.
  std::filesystem::remove(*Win32Stub::ToNativePath(target));
  // Opening the download URL in a popup makes the popup the download's browser.
  Eval(browser, "window.open('/report', 'dl'); 1");
  // The client closes the popup at its first update.
  EXPECT_TRUE(client_->WaitFor([&] { return client_->closed_.size() == 1; }));
  // The file is removed just before, so finding the contents again proves that the popup's
  // download completed.
  EXPECT_TRUE(client_->WaitFor([&] { return delivered() == "hello download"; }));
  std::lock_guard lock(client_->mutex_);
  EXPECT_TRUE(client_->downloadUpdates_.back().popup);
  // The closed browser is the popup, never the opener.
  EXPECT_NE(client_->closed_[0], browser->GetIdentifier());
}

// A page behind Basic authentication, by a server (401) or by the proxy (407):
// "in" with the credentials user/secret, else the challenge again.
TestHttpServer::Responder Guarded(bool byProxy) {
  // The credentials must appear as this exact header line in the request head. A different header
  // name or encoding gets the challenge again.
  return [byProxy](const std::string& head) {
    const std::string credentials = std::string(byProxy ? "Proxy-Authorization" : "Authorization") +
                                    ": Basic dXNlcjpzZWNyZXQ=";  // user:secret
    TestHttpServer::Response response;
    if (head.find(credentials) != std::string::npos) {
      response.body = "<p>in</p>";
      return response;
    }
    // 407 with Proxy-Authenticate for the proxy, 401 with WWW-Authenticate for the server. Both
    // carry the same Basic realm.
    response.status = byProxy ? 407 : 401;
    response.headers = {{byProxy ? "Proxy-Authenticate" : "WWW-Authenticate", "Basic realm=\"quandrel\""}};
    response.body = "<p>denied</p>";
    return response;
  };
}

TEST_F(CefBrowserTest, CredentialChallengesReachTheRequestHandlerAndItsAnswerCounts) {
  Server().Add("/server-auth.html", Guarded(false));
  Server().Add("/proxy-auth.html", Guarded(true));
  struct Case {
    const char* name;
    std::string url;
    bool isProxy;
    const char* user;
    const char* page;
  } cases[] = {
      {"server, refused", Server().Url("/server-auth.html"), false, "", "\"denied\""},
      {"server, answered", Server().Url("/server-auth.html"), false, "user", "\"in\""},
      {"proxy, answered", CefEnvironment::Get().ProxiedUrl("/proxy-auth.html"), true, "user", "\"in\""},
  };
  // A plain first page, so each case's load is a navigation away from a loaded document.
  auto browser = Open("/auth-start.html", "<p>start</p>");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    size_t before;
    {
      // The answer is set under the mutex before the load, so the request handler reads the values
      // of this case.
      std::lock_guard lock(client_->mutex_);
      client_->authUser_ = c.user;
      client_->authPassword_ = "secret";
      before = client_->challenges_.size();
    }
    browser->GetMainFrame()->LoadURL(c.url);
    // Each load must raise exactly one challenge.
    ASSERT_TRUE(client_->WaitFor([&] { return client_->challenges_.size() == before + 1; }));
    // document.body is checked first, so the script yields null instead of throwing while no body
    // exists.
    EXPECT_TRUE(client_->WaitFor([&] { return Eval(browser, "document.body && document.body.innerText") == c.page; }));
    std::lock_guard lock(client_->mutex_);
    const auto& challenge = client_->challenges_.back();
    EXPECT_EQ(challenge.isProxy, c.isProxy);
    // The challenge reports the server's host and port, also in the proxied case.
    EXPECT_EQ(challenge.host, "127.0.0.1");
    EXPECT_EQ(challenge.port, Server().Port());
    EXPECT_EQ(challenge.realm, "quandrel");
    EXPECT_EQ(challenge.scheme, "basic");
  }
  // The log must mention the challenge but contain neither the password nor the encoded header
  // value.
  std::ifstream log(*Win32Stub::ToNativePath("c:\\temp\\ceflog.txt"));
  const std::string logged((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(logged.find("asks for credentials"), std::string::npos);
  EXPECT_EQ(logged.find("secret"), std::string::npos);
  EXPECT_EQ(logged.find("dXNlcjpzZWNyZXQ="), std::string::npos);
}

TEST_F(CefBrowserTest, EveryBrowserIsShownAsItsOwnWindowIsAndPopupsToo) {
  // Each browser has a window of its own, so none hides another's page (a
  // hidden page's timers are throttled).
  auto first = Open("/visible1.html", "<p>one</p>");
  auto second = Open("/visible2.html", "<p>two</p>");
  Eval(second, "window.open('/visible1.html', 'v', 'width=200,height=200'); 1");
  // created_ reaches 3 with the two browsers and the popup.
  ASSERT_TRUE(client_->WaitFor([&] { return client_->created_.size() == 3; }));
  // Each browser, the popup included, must report its page as visible.
  for (auto& browser : client_->Browsers())
    EXPECT_TRUE(client_->WaitFor([&] { return Eval(browser, "document.visibilityState") == "\"visible\""; }))
        << "browser " << browser->GetIdentifier();
}

TEST_F(CefBrowserTest, EveryTitleChangeReachesTheDisplayHandler) {
  auto browser = Open("/title1.html", "<html><head><title>First</title></head><body></body></html>");
  // Waits until title has been reported at least once.
  auto sawTitle = [&](const std::string& title) {
    return client_->WaitFor([&] { return std::count(client_->titles_.begin(), client_->titles_.end(), title) > 0; });
  };
  EXPECT_TRUE(sawTitle("First"));
  // A title set by script must reach the display handler as well as one set by the document.
  Eval(browser, "document.title = 'Second'; 1");
  EXPECT_TRUE(sawTitle("Second"));
  Server().Add("/title2.html", "<html><head><title>Third</title></head><body></body></html>");
  browser->GetMainFrame()->LoadURL(Server().Url("/title2.html"));
  EXPECT_TRUE(sawTitle("Third"));
  std::lock_guard lock(client_->mutex_);
  EXPECT_TRUE(client_->allCallbacksOnUiThread_);
  // The titles list keeps the order of arrival, so 'Second' must come before the next page's
  // 'Third'.
  const auto second = std::find(client_->titles_.begin(), client_->titles_.end(), "Second");
  const auto third = std::find(client_->titles_.begin(), client_->titles_.end(), "Third");
  EXPECT_LT(second, third);
}

TEST_F(CefBrowserTest, ClosingRunsDoCloseAndOnBeforeCloseOnTheUiThread) {
  auto browser = Open("/close.html", "<p>close</p>");
  // The browser's native window must exist and be a child of the environment's parent window.
  HWND window = browser->GetHost()->GetWindowHandle();
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(GetParent(window), CefEnvironment::Get().Parent());
  // false asks for a normal close, which must pass through DoClose before OnBeforeClose.
  browser->GetHost()->CloseBrowser(false);
  ASSERT_TRUE(client_->WaitFor([&] { return client_->closed_.size() == 1; }));
  std::lock_guard lock(client_->mutex_);
  EXPECT_TRUE(client_->doCloseCalled_);
  EXPECT_TRUE(client_->allCallbacksOnUiThread_);
  EXPECT_EQ(client_->closed_[0], browser->GetIdentifier());
  // The native window is gone once OnBeforeClose has reported the browser.
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(CefBrowserTest, KilledRenderProcessIsReportedAndTheBrowserRecoversOnReload) {
  auto browser = Open("/crash.html", "<p>crash</p>");
  browser->SendProcessMessage(PID_RENDERER, CefProcessMessage::Create("ping"));
  ASSERT_TRUE(client_->WaitFor([&] { return client_->CountNamed("pong") == 1; }));
  // ints[1] of the pong is the render process's id, which kill below uses.
  const int pid = client_->MessagesNamed("pong")[0].ints[1];
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  ASSERT_TRUE(client_->WaitFor([&] { return client_->terminated_.size() == 1; }));
  // The client learns that the render process was killed.
  EXPECT_EQ(client_->terminated_[0], TS_PROCESS_WAS_KILLED);
  // Contexts counted before the reload, so the wait below looks for a new one.
  const size_t contextsBefore = client_->MessagesNamed("contextCreated").size();
  browser->Reload();
  // After the reload a new render process announces a fresh context.
  ASSERT_TRUE(client_->WaitFor([&] { return static_cast<size_t>(client_->CountNamed("contextCreated")) > contextsBefore; }));
  EXPECT_EQ(Eval(browser, "nativeEcho('back')"), "\"object|back\"");
  browser->SendProcessMessage(PID_RENDERER, CefProcessMessage::Create("ping"));
  ASSERT_TRUE(client_->WaitFor([&] { return client_->CountNamed("pong") == 2; }));
  // The second pong comes from a different render process.
  EXPECT_NE(client_->MessagesNamed("pong")[1].ints[1], pid);
}

TEST_F(CefBrowserTest, CefQueryRoundTripSucceedsAndFails) {
  auto browser = Open("/query.html", "<p>query</p>");
  const std::string query =
      "new Promise((ok) => window.cefQuery({request: '%s', onSuccess: (r) => ok('ok:' + r),"
      " onFailure: (code, text) => ok('failed:' + code + ':' + text)}))";
  // Replaces the single %s of the template with request, giving a script that resolves to 'ok:' or
  // 'failed:' plus the details.
  auto with = [&](const std::string& request) {
    std::string s = query;
    return s.replace(s.find("%s"), 2, request);
  };
  EXPECT_EQ(Eval(browser, with("hello")), "\"ok:answer:hello\"");
  // The client's handler fails 'fail' with code 42 and text "refused".
  EXPECT_EQ(Eval(browser, with("fail")), "\"failed:42:refused\"");
  // A query no handler takes fails as CEF's router cancels it.
  EXPECT_EQ(Eval(browser, with("not mine")), "\"failed:-1:The query has been canceled\"");
  std::lock_guard lock(client_->mutex_);
  // All three queries reached the client's handler, including the one it did not take.
  EXPECT_EQ(client_->queries_, (std::vector<std::string>{"hello", "fail", "not mine"}));
}

// Plays a key through the browser window's "key" service (as the user typing).
std::string Key(CefRefPtr<CefBrowser> browser, const std::string& description) {
  // Returns the service's text answer, a JSON record of where each event of the stroke went and
  // whether the focus was taken.
  return Win32Stub::CallWindowService(browser->GetHost()->GetWindowHandle(), "key", description, 15000);
}

TEST_F(CefBrowserTest, FocusFromTheWindowAsksTheClientAndSetFocusTakesItWithoutLooping) {
  ::SetFocus(nullptr);
  auto first = Open("/focus1.html", "<input id='field'>");
  auto second = Open("/focus2.html", "<input id='field'>");
  const HWND firstWindow = first->GetHost()->GetWindowHandle(), secondWindow = second->GetHost()->GetWindowHandle();
  // Counts the recorded calls that start with "OnGotFocus"; rfind from position 0 tests only the
  // prefix.
  const auto gotFocus = [&](size_t count) {
    return client_->WaitFor([&] {
      return std::count_if(client_->focusCalls_.begin(), client_->focusCalls_.end(),
                           [](const std::string& call) { return call.rfind("OnGotFocus", 0) == 0; }) ==
             static_cast<long>(count);
    });
  };
  // The page itself must report having the focus.
  const auto pageFocused = [&](CefRefPtr<CefBrowser> browser) {
    return client_->WaitFor([&] { return Eval(browser, "document.hasFocus()") == "true"; });
  };

  // The system focuses the window; the client refuses, then accepts.
  client_->WithLock([&] { client_->refuseFocus_ = true; });
  ::SetFocus(firstWindow);
  ASSERT_TRUE(client_->WaitFor([&] { return client_->focusCalls_.size() == 1; }));
  ::SetFocus(nullptr);
  client_->WithLock([&] { client_->refuseFocus_ = false; });
  // ::SetFocus returns the window that had the focus before, which is none after the reset.
  EXPECT_EQ(::SetFocus(firstWindow), nullptr);
  ASSERT_TRUE(gotFocus(1));
  EXPECT_TRUE(pageFocused(first));

  // The client's own request: no question; SetFocus(true) from OnGotFocus ends there.
  client_->WithLock([&] { client_->focusAgainInGotFocus_ = true; });
  // A focus requested by the client does not ask OnSetFocus. With focusAgainInGotFocus_ set,
  // OnGotFocus calls SetFocus(true) again, and that must not lead to a second OnGotFocus.
  second->GetHost()->SetFocus(true);
  EXPECT_EQ(::GetFocus(), secondWindow);
  ASSERT_TRUE(gotFocus(2));
  EXPECT_TRUE(pageFocused(second));
  client_->WithLock([&] { client_->focusAgainInGotFocus_ = false; });
  // Losing the focus and taking it back gives the third OnGotFocus.
  second->GetHost()->SetFocus(false);
  second->GetHost()->SetFocus(true);
  ASSERT_TRUE(gotFocus(3));

  const std::string a = std::to_string(first->GetIdentifier()), b = std::to_string(second->GetIdentifier());
  const std::string system = std::to_string(FOCUS_SOURCE_SYSTEM);
  std::lock_guard lock(client_->mutex_);
  // Two system requests for the first browser (refused, then accepted), its OnGotFocus, then two
  // OnGotFocus for the second browser.
  EXPECT_EQ(client_->focusCalls_, (std::vector<std::string>{"OnSetFocus " + a + " " + system,
                                                            "OnSetFocus " + a + " " + system, "OnGotFocus " + a,
                                                            "OnGotFocus " + b, "OnGotFocus " + b}));
  EXPECT_TRUE(client_->allCallbacksOnUiThread_);
}

TEST_F(CefBrowserTest, KeysGoToTheKeyboardHandlerFirstThenToThePage) {
  // The page records every keydown and prevents the default of 'x'.
  auto browser = Open("/keys.html",
                      "<input id='field'><script>window.seen = [];"
                      " document.addEventListener('keydown', function(e) { seen.push(e.key);"
                      " if (e.key === 'x') e.preventDefault(); });</script>");
  Eval(browser, "document.getElementById('field').focus(); 1");
  // consumedKeyCode is the key code the client takes in OnPreKeyEvent, -1 for none. result is
  // Key's JSON answer, and calls are the handler calls in order.
  struct Case {
    const char* key;
    int consumedKeyCode;
    const char* result;
    std::vector<std::string> calls;
    const char* value;  // the field's value afterwards
  } cases[] = {
      {"a", -1,
       R"({"events":[{"to":"nobody","type":"rawkeydown"},{"to":"nobody","type":"char"},{"to":"nobody","type":"keyup"}],"takeFocus":false})",
       {"pre rawkeydown 65 97 0", "key rawkeydown 65 97 0", "pre char 65 97 0", "key char 65 97 0",
        "pre keyup 65 97 0", "key keyup 65 97 0"},
       "a"},
      // The page prevents x's keydown: its character is dropped too.
      {"x", -1,
       R"({"events":[{"to":"page","type":"rawkeydown"},{"to":"page","type":"char"},{"to":"nobody","type":"keyup"}],"takeFocus":false})",
       {"pre rawkeydown 88 120 0", "pre char 88 120 0", "pre keyup 88 120 0", "key keyup 88 120 0"},
       "a"},
      // The client takes B's keydown: the page sees nothing of it.
      {"B", 'B',
       R"({"events":[{"to":"OnPreKeyEvent","type":"rawkeydown"},{"to":"dropped","type":"char"},{"to":"dropped","type":"keyup"}],"takeFocus":false})",
       {"pre rawkeydown 66 66 2"},
       "a"},
      {"Shift+c", -1,
       R"({"events":[{"to":"nobody","type":"rawkeydown"},{"to":"nobody","type":"char"},{"to":"nobody","type":"keyup"}],"takeFocus":false})",
       {"pre rawkeydown 67 67 2", "key rawkeydown 67 67 2", "pre char 67 67 2", "key char 67 67 2",
        "pre keyup 67 67 2", "key keyup 67 67 2"},
       "aC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    client_->WithLock([&] {
      client_->consumedKeyCode_ = c.consumedKeyCode;
      client_->keyCalls_.clear();
    });
    // "to" names who took each event: nobody, the page, OnPreKeyEvent, or dropped after the
    // keydown was taken.
    EXPECT_EQ(Key(browser, c.key), c.result);
    EXPECT_EQ(Eval(browser, "document.getElementById('field').value"), std::string("\"") + c.value + "\"");
    std::lock_guard lock(client_->mutex_);
    // A key taken in OnPreKeyEvent stops its stroke there, and 'x' never reaches OnKeyEvent for
    // its keydown or char.
    EXPECT_EQ(client_->keyCalls_, c.calls);
  }
  // The page saw a, x and C, but nothing of B.
  EXPECT_EQ(Eval(browser, "seen.join()"), "\"a,x,C\"");
  std::lock_guard lock(client_->mutex_);
  EXPECT_TRUE(client_->allCallbacksOnUiThread_);
}

TEST_F(CefBrowserTest, KeyDescriptionsBecomeWindowsKeyEvents) {
  auto browser = Open("/keymap.html", "<p>keys</p>");
  // With consumedKeyCode_ 0 the page gets no event. Then each stroke shows only the client's pre
  // call for its keydown.
  client_->WithLock([&] { client_->consumedKeyCode_ = 0; });  // the page gets nothing
  struct Case {
    const char* key;
    // Going by the cases, the last number is the sum of 2 for Shift (or a capital letter), 4 for
    // Ctrl and 8 for Alt: Ctrl+Shift gives 6. The middle number is the character, and it is 0 when
    // the stroke has none.
    const char* rawKeyDown;  // as the client saw it
    const char* types;       // every event of the stroke
  } cases[] = {
      {"a", "pre rawkeydown 65 97 0", "rawkeydown char keyup"},
      {"A", "pre rawkeydown 65 65 2", "rawkeydown char keyup"},
      {"7", "pre rawkeydown 55 55 0", "rawkeydown char keyup"},
      {"Enter", "pre rawkeydown 13 13 0", "rawkeydown char keyup"},
      {"space", "pre rawkeydown 32 32 0", "rawkeydown char keyup"},
      {"Tab", "pre rawkeydown 9 0 0", "rawkeydown keyup"},
      {"Shift+Tab", "pre rawkeydown 9 0 2", "rawkeydown keyup"},
      {"Ctrl+s", "pre rawkeydown 83 0 4", "rawkeydown keyup"},
      {"ctrl+shift+Z", "pre rawkeydown 90 0 6", "rawkeydown keyup"},
      {"Alt+F4", "pre rawkeydown 115 0 8", "rawkeydown keyup"},
      {"Ctrl++", "pre rawkeydown 0 0 4", "rawkeydown keyup"},
      {"+", "pre rawkeydown 0 43 0", "rawkeydown char keyup"},
      {"\xC3\xA4", "pre rawkeydown 0 228 0", "rawkeydown char keyup"},  // ä
      {"Esc", "pre rawkeydown 27 0 0", "rawkeydown keyup"},
      {"ArrowDown", "pre rawkeydown 40 0 0", "rawkeydown keyup"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    client_->WithLock([&] { client_->keyCalls_.clear(); });
    const std::string result = Key(browser, c.key);
    std::string types;
    // Collects the event types found in the answer, in a fixed order, so only the set of types is
    // compared.
    for (const std::string type : {"rawkeydown", "char", "keyup"})
      if (result.find("\"type\":\"" + type + "\"") != std::string::npos) types += (types.empty() ? "" : " ") + type;
    EXPECT_EQ(types, c.types) << result;
    std::lock_guard lock(client_->mutex_);
    EXPECT_EQ(client_->keyCalls_, std::vector<std::string>{c.rawKeyDown});
  }
  client_->WithLock([&] { client_->keyCalls_.clear(); });
  // Each malformed or unknown description returns an error and reaches no handler.
  for (const char* bad : {"", "Hyper+a", "NoSuchKey", "a+b", "Ctrl+", "F13", "ab"}) {
    EXPECT_NE(Key(browser, bad).find("\"error\""), std::string::npos) << bad;
  }
  std::lock_guard lock(client_->mutex_);
  // None of the bad descriptions produced a handler call.
  EXPECT_TRUE(client_->keyCalls_.empty());
}

TEST_F(CefBrowserTest, TabbingPastTheEndsOfThePageGivesTheFocusAway) {
  auto browser = Open("/tabbing.html", "<input id='one'><input id='two'>");
  struct Case {
    const char* from;
    const char* key;
    const char* takeFocus;     // the OnTakeFocus call, or ""
    const char* focusedAfter;  // when the focus stays in the page
  } cases[] = {
      {"one", "Tab", "", "\"two\""},
      {"two", "Tab", "next", nullptr},
      {"one", "Shift+Tab", "previous", nullptr},
      {"two", "Shift+Tab", "", "\"one\""},
      {"two", "Tab", "next", nullptr},
      {"one", "Shift+Tab", "previous", nullptr},
  };
  // Each case focuses one field, presses Tab or Shift+Tab, and checks whether the focus left the
  // page.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + c.key);
    client_->WithLock([&] { client_->focusCalls_.clear(); });
    Eval(browser, std::string("document.getElementById('") + c.from + "').focus(); 1");
    const std::string result = Key(browser, c.key);
    // takeFocus in the answer is true exactly when an OnTakeFocus call is expected.
    EXPECT_NE(result.find(std::string("\"takeFocus\":") + (*c.takeFocus ? "true" : "false")), std::string::npos)
        << result;
    // (Past the ends, Chromium may give the focus back to the page's first or last element.)
    if (c.focusedAfter) {
      EXPECT_EQ(Eval(browser, "document.activeElement.id"), c.focusedAfter);
    }
    const std::vector<std::string> expected =
        *c.takeFocus ? std::vector<std::string>{"OnTakeFocus " + std::to_string(browser->GetIdentifier()) + " " + c.takeFocus}
                     : std::vector<std::string>{};
    // The OnTakeFocus call may be recorded after Key returns, so this waits for it before
    // comparing.
    if (*c.takeFocus) {
      EXPECT_TRUE(client_->WaitFor([&] { return !client_->focusCalls_.empty(); }));
    }
    std::lock_guard lock(client_->mutex_);
    EXPECT_EQ(client_->focusCalls_, expected);
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // Stops the shared CEF environment after all tests have run, and returns the test result
  // unchanged.
  CefEnvironment::Get().Stop();
  return result;
}
