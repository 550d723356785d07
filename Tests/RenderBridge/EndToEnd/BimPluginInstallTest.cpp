// bimPlugin as pages and frames find it.
#include "BridgeFixture.hpp"

namespace {

// The six member names in sorted order, compared with the keys each frame recorded when its
// scripts started.
Json::Value SixMembersSorted()
{
    Json::Value keys(Json::arrayValue);
    for (const char* key : { "callImportPromiseHandler", "callImportProperties", "callSearch",
                             "callSearchPromiseHandler", "getPluginData", "getPluginDataPromiseHandler" })
        keys.append(key);
    return keys;
}

// One "function" per member, matched position by position against the recorded types.
Json::Value SixFunctions()
{
    Json::Value types(Json::arrayValue);
    for (int i = 0; i < 6; ++i)
        types.append("function");
    return types;
}

class BimPluginInstall : public BridgeFixture {};

TEST_F(BimPluginInstall, EveryFrameFindsItsOwnObjectBeforeItsOwnScripts)
{
    TestBrowser& browser = Open("/frames");
    // Waits until both child frames exist and the second has finished loading, so every frame has
    // run its scripts before its atStart is read.
    ASSERT_TRUE(WaitFor(browser, "frames.length === 2 && frames[1].document.readyState === 'complete'"));
    for (const std::string frame : { "window", "frames[0]", "frames[1]" }) {
        SCOPED_TRACE(frame);
        const Json::Value atStart = Eval(browser, frame + ".atStart");
        EXPECT_EQ(atStart["isObject"], Json::Value(true));
        EXPECT_EQ(atStart["keys"], SixMembersSorted());
        EXPECT_EQ(atStart["types"], SixFunctions());
        EXPECT_EQ(atStart["ownObject"], Json::Value(true));
    }
    // Each frame has its own bimPlugin with its own handler functions, not an object shared with
    // another frame or the top window.
    EXPECT_EQ(Eval(browser, "frames[0].bimPlugin !== frames[1].bimPlugin && "
                            "frames[0].bimPlugin.callSearchPromiseHandler !== bimPlugin.callSearchPromiseHandler"),
              Json::Value(true));
}

TEST_F(BimPluginInstall, NativeMembersAreWritableEnumerableAndDeletable)
{
    TestBrowser& browser = Open("/page");
    // The names of the natively set members whose property is not fully open.
    const Json::Value closed = Eval(browser, R"JS([[window, 'bimPlugin'], [bimPlugin, 'getPluginDataPromiseHandler'],
        [bimPlugin, 'callSearchPromiseHandler'], [bimPlugin, 'callImportPromiseHandler']].filter(function (pair) {
            var d = Object.getOwnPropertyDescriptor(pair[0], pair[1]);
            return !(d && d.writable && d.enumerable && d.configurable);
        }).map(function (pair) { return pair[1]; }))JS");
    EXPECT_EQ(closed, Json::Value(Json::arrayValue));
}

TEST_F(BimPluginInstall, NavigationGivesTheNewPageAFreshObjectThatWorks)
{
    TestBrowser& browser = Open("/page");
    // The comma expression makes Eval return true; the marker exists only on the old page's
    // object.
    Eval(browser, "bimPlugin.marker = 'old page', true");
    Navigate(browser, "/other");

    EXPECT_EQ(Eval(browser, "atStart.keys"), SixMembersSorted());
    // If the marker is missing, the new page got a new object rather than the old one carried
    // over.
    EXPECT_EQ(Eval(browser, "'marker' in bimPlugin"), Json::Value(false));

    // The browser's side object is set to answer getPluginData with this text; track records the
    // promise's outcome under "fresh", and the wait runs until it has settled.
    browser.side->AnswerWith("getPluginData", "after navigation");
    Eval(browser, "track('fresh', bimPlugin.getPluginData())");
    ASSERT_TRUE(WaitFor(browser, "outcomes.fresh.state !== 'pending'"));
    EXPECT_EQ(Outcome(browser, "fresh")["value"], "after navigation");
}

}
