// The Promise table's rules as the page sees them: every call settles once, with
// the reply to its own request. Calls of one request name wait in line per
// browser; a released context's calls keep their places, so that their replies
// settle nothing else.
#include "BridgeFixture.hpp"

namespace {

class PromiseTable : public BridgeFixture {};

struct CallersCase {
    const char* firstCaller;    // the window whose bimPlugin makes the first call
    const char* secondCaller;
};

void PrintTo(const CallersCase& callers, std::ostream* out)
{
    *out << callers.firstCaller << " then " << callers.secondCaller;
}

class SecondCall : public BridgeFixture, public ::testing::WithParamInterface<CallersCase> {};

// Both calls in one task of the page, before any reply.
TEST_P(SecondCall, BothSettleWithTheirOwnReplies)
{
    TestBrowser& browser = Open("/frames");
    ASSERT_TRUE(WaitFor(browser, "frames.length === 2 && frames[1].document.readyState === 'complete'"));
    CallAndWait(browser, std::string("track('first', ") + GetParam().firstCaller + ".bimPlugin.getPluginData()), " +
                             "track('second', " + GetParam().secondCaller + ".bimPlugin.getPluginData())",
                2);

    browser.side->SendStringReply("getPluginDataSuccess", "one");
    browser.side->SendStringReply("getPluginDataSuccess", "two");
    ASSERT_TRUE(WaitFor(browser, "outcomes.first.state !== 'pending' && outcomes.second.state !== 'pending'"));
    EXPECT_EQ(Outcome(browser, "first")["value"], "one");
    EXPECT_EQ(Outcome(browser, "second")["value"], "two");
}

INSTANTIATE_TEST_SUITE_P(Callers, SecondCall, ::testing::Values(
    CallersCase{ "window", "window" },
    CallersCase{ "frames[0]", "window" },
    CallersCase{ "frames[0]", "frames[1]" }));

TEST_F(PromiseTable, RequestsOfDifferentNamesWaitSideBySide)
{
    TestBrowser& browser = Open("/page");
    CallAndWait(browser, "track('data', bimPlugin.getPluginData()), track('search', bimPlugin.callSearch())", 2);

    browser.side->SendStringReply("callSearchSuccess", "search reply");
    browser.side->SendStringReply("getPluginDataSuccess", "data reply");
    ASSERT_TRUE(WaitFor(browser, "outcomes.data.state !== 'pending' && outcomes.search.state !== 'pending'"));
    EXPECT_EQ(Outcome(browser, "search")["value"], "search reply");
    EXPECT_EQ(Outcome(browser, "data")["value"], "data reply");
}

// Replies beyond the one call reach no function (seen through a wrapping executor).
TEST_F(PromiseTable, EveryCallSettlesExactlyOnce)
{
    TestBrowser& browser = Open("/page");
    CallAndWait(browser, "wrapExecutor('callSearchPromiseHandler', 's'), track('search', bimPlugin.callSearch())", 1);

    browser.side->SendStringReply("callSearchSuccess", "one");
    browser.side->SendStringReply("callSearchSuccess", "two");
    browser.side->SendStringReply("callSearchFailure", "three");
    Barrier(browser);

    Json::Value expected(Json::arrayValue);
    expected.append("s:one");
    EXPECT_EQ(Eval(browser, "deliveries"), expected);
    EXPECT_EQ(Outcome(browser, "search")["value"], "one");
}

// The resolve function makes new calls of the same and another name while its
// own reply is being delivered; each of them waits for and gets its own reply.
TEST_F(PromiseTable, ResolveFunctionThatCallsAgainWhileItsReplyIsDelivered)
{
    TestBrowser& browser = Open("/page");
    CallAndWait(browser, R"JS(bimPlugin.callSearchPromiseHandler(function (v) {
            deliveries.push('first:' + v);
            for (var i = 1; i <= 4; ++i) track('again' + i, bimPlugin.callSearch());
            track('data', bimPlugin.getPluginData());
        }, function (e) { deliveries.push('first!' + e); }), true)JS", 1);

    browser.side->SendStringReply("callSearchSuccess", "r0");
    ASSERT_TRUE(browser.side->WaitForRequests(6, timeout));
    for (const char* text : { "r1", "r2", "r3", "r4" })
        browser.side->SendStringReply("callSearchSuccess", text);
    browser.side->SendStringReply("getPluginDataSuccess", "d");
    ASSERT_TRUE(WaitFor(browser, "['again1', 'again2', 'again3', 'again4', 'data'].every(function (label) { "
                                 "return outcomes[label].state !== 'pending'; })"));

    const Json::Value settled = Eval(browser, "['again1', 'again2', 'again3', 'again4', 'data'].map(function (label) { "
                                              "return outcomes[label].value; })");
    Json::Value expected(Json::arrayValue);
    for (const char* text : { "r1", "r2", "r3", "r4", "d" })
        expected.append(text);
    EXPECT_EQ(settled, expected);
    Json::Value firstOnly(Json::arrayValue);
    firstOnly.append("first:r0");
    EXPECT_EQ(Eval(browser, "deliveries"), firstOnly);
}

TEST_F(PromiseTable, TwoBrowsersAreKeptApart)
{
    TestBrowser& first = Open("/page");
    TestBrowser& second = Open("/page");
    CallAndWait(first, "track('data', bimPlugin.getPluginData())", 1);
    CallAndWait(second, "track('data', bimPlugin.getPluginData()), track('search', bimPlugin.callSearch())", 2);

    second.side->SendStringReply("getPluginDataSuccess", "for the second");
    ASSERT_TRUE(WaitFor(second, "outcomes.data.state !== 'pending'"));
    // The first browser has no callSearch waiting: this reply is not its to take.
    first.side->SendStringReply("callSearchSuccess", "wrong browser");
    Barrier(first);
    Barrier(second);
    EXPECT_EQ(Outcome(first, "data")["state"], "pending");
    EXPECT_EQ(Outcome(second, "search")["state"], "pending");

    first.side->SendStringReply("getPluginDataSuccess", "for the first");
    ASSERT_TRUE(WaitFor(first, "outcomes.data.state !== 'pending'"));
    EXPECT_EQ(Outcome(first, "data")["value"], "for the first");
    EXPECT_EQ(Outcome(second, "data")["value"], "for the second");
}

// A removed child frame's call keeps its place: its late reply settles nothing,
// and the main frame's later call of the same name gets its own reply.
TEST_F(PromiseTable, RemovedChildFramesCallKeepsItsPlace)
{
    TestBrowser& browser = Open("/frames");
    ASSERT_TRUE(WaitFor(browser, "frames.length === 2 && frames[1].document.readyState === 'complete'"));
    CallAndWait(browser,
                "frames[0].wrapExecutor('callSearchPromiseHandler', 'child'), "
                "track('child', frames[0].bimPlugin.callSearch()), "
                "wrapExecutor('callSearchPromiseHandler', 'main'), "
                "track('main', bimPlugin.callSearch())",
                2);
    // A router query held open in the child: its cancellation tells that the
    // renderer has handled the child's released context.
    Eval(browser, "frames[0].cefQuery({ request: 'hold:child', onSuccess: function () {}, onFailure: function () {} }), "
                  "document.getElementById('first').remove(), true");
    ASSERT_TRUE(browser.side->WaitForCanceledQueries(1, timeout));

    browser.side->SendStringReply("callSearchSuccess", "late");
    browser.side->SendStringReply("callSearchSuccess", "main reply");
    ASSERT_TRUE(WaitFor(browser, "outcomes.main.state !== 'pending'"));
    Barrier(browser);

    Json::Value expected(Json::arrayValue);
    expected.append("main:main reply");
    EXPECT_EQ(Eval(browser, "deliveries"), expected);
    EXPECT_EQ(Outcome(browser, "main")["value"], "main reply");
}

class OldPagesReply : public BridgeFixture, public ::testing::WithParamInterface<bool> {};

// The old page's reply comes before (false) or after (true) the new page's
// call; either way it settles nothing, and the new call gets its own reply.
TEST_P(OldPagesReply, SettlesNothingAfterNavigation)
{
    const bool newCallFirst = GetParam();
    TestBrowser& browser = Open("/page");
    CallAndWait(browser, "track('old', bimPlugin.getPluginData()), "
                         "cefQuery({ request: 'hold:old page', onSuccess: function () {}, onFailure: function () {} }), "
                         "true", 1);
    Navigate(browser, "/other");
    ASSERT_TRUE(browser.side->WaitForCanceledQueries(1, timeout));

    const std::string newCall = "wrapExecutor('getPluginDataPromiseHandler', 'new'), track('new', bimPlugin.getPluginData())";
    if (newCallFirst)
        CallAndWait(browser, newCall, 2);
    browser.side->SendStringReply("getPluginDataSuccess", "late");
    Barrier(browser);
    if (!newCallFirst) {
        CallAndWait(browser, newCall, 2);
        Barrier(browser);
    }
    EXPECT_EQ(Outcome(browser, "new")["state"], "pending");
    EXPECT_EQ(Eval(browser, "deliveries.length"), 0);

    browser.side->SendStringReply("getPluginDataSuccess", "fresh");
    ASSERT_TRUE(WaitFor(browser, "outcomes.new.state !== 'pending'"));
    EXPECT_EQ(Outcome(browser, "new")["value"], "fresh");
}

INSTANTIATE_TEST_SUITE_P(Order, OldPagesReply, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "NewCallFirst" : "OldReplyFirst";
                         });

}
