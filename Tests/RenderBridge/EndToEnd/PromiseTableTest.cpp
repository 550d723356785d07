// The Promise table's rules as the page sees them: one entry per reply name
// and browser, replaced by a second call, kept after delivery, and taken away
// with its context.
#include "BridgeFixture.hpp"

namespace {

class PromiseTable : public BridgeFixture {};

struct TakeOverCase {
    const char* firstCaller;    // the window whose bimPlugin makes the first call
    const char* secondCaller;
};

void PrintTo(const TakeOverCase& callers, std::ostream* out)
{
    *out << callers.firstCaller << " then " << callers.secondCaller;
}

class SecondCall : public BridgeFixture, public ::testing::WithParamInterface<TakeOverCase> {};

TEST_P(SecondCall, TakesOverTheEntryAndTheFirstPromiseStaysPending)
{
    TestBrowser& browser = Open("/frames");
    ASSERT_TRUE(WaitFor(browser, "frames.length === 2 && frames[1].document.readyState === 'complete'"));
    Eval(browser, std::string("track('first', ") + GetParam().firstCaller + ".bimPlugin.getPluginData())");
    Eval(browser, std::string("track('second', ") + GetParam().secondCaller + ".bimPlugin.getPluginData())");
    ASSERT_TRUE(browser.side->WaitForRequests(2, timeout));

    browser.side->SendStringReply("getPluginDataSuccess", "one");
    ASSERT_TRUE(WaitFor(browser, "outcomes.second.state !== 'pending'"));
    browser.side->SendStringReply("getPluginDataSuccess", "two");
    Barrier(browser);

    EXPECT_EQ(Outcome(browser, "second")["value"], "one");
    EXPECT_EQ(Outcome(browser, "first")["state"], "pending");
}

INSTANTIATE_TEST_SUITE_P(Callers, SecondCall, ::testing::Values(
    TakeOverCase{ "window", "window" },
    TakeOverCase{ "frames[0]", "window" },
    TakeOverCase{ "frames[0]", "frames[1]" }));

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

// Both entries of a request stay after its reply: later replies of either name
// still reach the stored functions (seen through a wrapping executor).
TEST_F(PromiseTable, EntriesStayAfterDelivery)
{
    TestBrowser& browser = Open("/page");
    CallAndWait(browser, "wrapExecutor('callSearchPromiseHandler', 's'), track('search', bimPlugin.callSearch())", 1);

    browser.side->SendStringReply("callSearchSuccess", "one");
    browser.side->SendStringReply("callSearchSuccess", "two");
    browser.side->SendStringReply("callSearchFailure", "three");
    Barrier(browser);

    Json::Value expected(Json::arrayValue);
    expected.append("s:one");
    expected.append("s:two");
    expected.append("s!three");
    EXPECT_EQ(Eval(browser, "deliveries"), expected);
    EXPECT_EQ(Outcome(browser, "search")["value"], "one");
}

TEST_F(PromiseTable, TwoBrowsersAreKeptApart)
{
    TestBrowser& first = Open("/page");
    TestBrowser& second = Open("/page");
    CallAndWait(first, "track('data', bimPlugin.getPluginData())", 1);
    CallAndWait(second, "track('data', bimPlugin.getPluginData()), track('search', bimPlugin.callSearch())", 2);

    second.side->SendStringReply("getPluginDataSuccess", "for the second");
    ASSERT_TRUE(WaitFor(second, "outcomes.data.state !== 'pending'"));
    // The first browser has no callSearch entry: this reply is not its to take.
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

// A removed child frame takes its own entries along; the main frame's entries
// of the same browser stay, and a late reply for the child goes to the router.
TEST_F(PromiseTable, RemovedChildFrameTakesExactlyItsEntries)
{
    TestBrowser& browser = Open("/frames");
    ASSERT_TRUE(WaitFor(browser, "frames.length === 2 && frames[1].document.readyState === 'complete'"));
    CallAndWait(browser,
                "frames[0].wrapExecutor('callSearchPromiseHandler', 'child'), "
                "track('child', frames[0].bimPlugin.callSearch()), "
                "wrapExecutor('getPluginDataPromiseHandler', 'main'), "
                "track('main', bimPlugin.getPluginData())",
                2);
    // A router query held open in the child: its cancellation tells that the
    // renderer has handled the child's released context.
    Eval(browser, "frames[0].cefQuery({ request: 'hold:child', onSuccess: function () {}, onFailure: function () {} }), "
                  "document.getElementById('first').remove(), true");
    ASSERT_TRUE(browser.side->WaitForCanceledQueries(1, timeout));

    browser.side->SendStringReply("callSearchSuccess", "late");
    browser.side->SendStringReply("getPluginDataSuccess", "main reply");
    ASSERT_TRUE(WaitFor(browser, "outcomes.main.state !== 'pending'"));
    Barrier(browser);

    Json::Value expected(Json::arrayValue);
    expected.append("main:main reply");
    EXPECT_EQ(Eval(browser, "deliveries"), expected);
    EXPECT_EQ(Outcome(browser, "main")["value"], "main reply");
}

TEST_F(PromiseTable, NavigationDropsTheOldPagesEntries)
{
    TestBrowser& browser = Open("/page");
    CallAndWait(browser, "track('old', bimPlugin.getPluginData()), "
                         "cefQuery({ request: 'hold:old page', onSuccess: function () {}, onFailure: function () {} }), "
                         "true", 1);
    Navigate(browser, "/other");
    ASSERT_TRUE(browser.side->WaitForCanceledQueries(1, timeout));

    // The late reply finds no entry; the new page's own request works as usual.
    browser.side->SendStringReply("getPluginDataSuccess", "late");
    CallAndWait(browser, "wrapExecutor('getPluginDataPromiseHandler', 'new'), track('new', bimPlugin.getPluginData())", 2);
    Barrier(browser);
    EXPECT_EQ(Outcome(browser, "new")["state"], "pending");
    EXPECT_EQ(Eval(browser, "deliveries.length"), 0);

    browser.side->SendStringReply("getPluginDataSuccess", "fresh");
    ASSERT_TRUE(WaitFor(browser, "outcomes.new.state !== 'pending'"));
    EXPECT_EQ(Outcome(browser, "new")["value"], "fresh");
}

}
