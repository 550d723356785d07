// The native executors called by the page itself, and pages that replace
// bimPlugin or its members.
#include "BridgeFixture.hpp"

namespace {

class DirectCall : public BridgeFixture {};

TEST_F(DirectCall, WrongArgumentsReturnUndefinedSendNothingAndKeepTheTable)
{
    TestBrowser& browser = Open("/page");
    // A pending getPluginData call is made first so the end of the test can show that the wrong
    // calls left its place in the table intact.
    CallAndWait(browser, "track('pending', bimPlugin.getPluginData())", 1);

    // Each call has the wrong number or kind of arguments: none, one, three, plain numbers, or a
    // string where a function belongs.
    const char* const wrongCalls[] = {
        "bimPlugin.getPluginDataPromiseHandler()",
        "bimPlugin.getPluginDataPromiseHandler(function () {})",
        "bimPlugin.getPluginDataPromiseHandler(function () {}, function () {}, function () {})",
        "bimPlugin.getPluginDataPromiseHandler(1, 2)",
        "bimPlugin.callSearchPromiseHandler(function () {}, 'reject')",
        "bimPlugin.callImportPromiseHandler('resolve', function () {})",
    };
    for (const char* call : wrongCalls) {
        SCOPED_TRACE(call);
        // Returning typeof r lets an undefined result cross JSON as the string "undefined".
        EXPECT_EQ(Eval(browser, std::string("(function () { var r = ") + call + "; return typeof r; })()"),
                  "undefined");
    }

    // Requests arrive in order: after this one, no other may have come.
    CallAndWait(browser, "bimPlugin.callSearch(), true", 2);
    const std::vector<RecordedRequest> requests = browser.side->GetRequests();
    // Exactly two requests means the wrong calls sent none: the first is the pending getPluginData
    // and the second is this callSearch.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].name, "callSearch");

    // This reply still settles the first call, so its table entry survived the wrong calls.
    browser.side->SendStringReply("getPluginDataSuccess", "still waiting");
    ASSERT_TRUE(WaitFor(browser, "outcomes.pending.state !== 'pending'"));
    EXPECT_EQ(Outcome(browser, "pending")["value"], "still waiting");
}

struct DirectImportCase {
    const char* setup;   // script run before the executor is called directly
    const char* sent;    // argument 0 of the request
};

// Prints the setup script as the parameter's description in gtest output.
void PrintTo(const DirectImportCase& direct, std::ostream* out) { *out << direct.setup; }

class DirectImport : public BridgeFixture, public ::testing::WithParamInterface<DirectImportCase> {};

// Called without a receiver, as a Promise calls its executor: the receiver is the window.
TEST_P(DirectImport, ExecutorCalledDirectlyActsAsExecutor)
{
    TestBrowser& browser = Open("/page");
    // The comma expression (0, f) calls the executor without bimPlugin as its receiver.
    CallAndWait(browser, std::string(GetParam().setup) +
                             ", (0, bimPlugin.callImportPromiseHandler)(function (v) { window.direct = v; }, function () {}),"
                             " true", 1);
    const RecordedRequest request = browser.side->GetRequests().at(0);
    EXPECT_EQ(request.name, "callImportProperties");
    EXPECT_EQ(request.firstType, VTYPE_STRING);
    EXPECT_EQ(request.firstString, GetParam().sent);

    browser.side->SendStringReply("callImportPropertiesSuccess", "done");
    EXPECT_TRUE(WaitFor(browser, "window.direct === 'done'"));
}

// A string parameter is sent unchanged; a number or a deleted member is sent as the empty string.
INSTANTIATE_TEST_SUITE_P(Parameters, DirectImport, ::testing::Values(
    DirectImportCase{ "bimPlugin.tmpImportPropertiesParameter = 'direkt \xC3\xA4'", "direkt \xC3\xA4" },
    DirectImportCase{ "bimPlugin.tmpImportPropertiesParameter = 17", "" },
    DirectImportCase{ "delete bimPlugin.tmpImportPropertiesParameter", "" }));

struct ReplacementCase {
    const char* setup;   // what the page replaces
    const char* call;    // the call, which must use the replacement
    const char* value;   // what the replacement resolves with
};

void PrintTo(const ReplacementCase& replacement, std::ostream* out) { *out << replacement.value; }

class PageReplacement : public BridgeFixture, public ::testing::WithParamInterface<ReplacementCase> {};

TEST_P(PageReplacement, DefinitionsUseWhatThePageSetAtCallTime)
{
    const ReplacementCase& replacement = GetParam();
    TestBrowser& browser = Open("/page");
    // The replacement is made after load and before the call, so the call must look its members up
    // at call time.
    Eval(browser, std::string(replacement.setup) + ", true");
    Eval(browser, std::string("track('call', ") + replacement.call + ")");
    ASSERT_TRUE(WaitFor(browser, "outcomes.call.state !== 'pending'"));
    EXPECT_EQ(Outcome(browser, "call")["value"], replacement.value);

    // The barrier's round trip comes after any request sent earlier, so an empty request list at
    // this point is final.
    Barrier(browser);
    EXPECT_TRUE(browser.side->GetRequests().empty()) << "the replaced native executor sent a request";
}

// The second case replaces the whole bimPlugin object and calls a saved callSearch, so that
// function must read window.bimPlugin when it runs.
INSTANTIATE_TEST_SUITE_P(Replacements, PageReplacement, ::testing::Values(
    ReplacementCase{ "bimPlugin.getPluginDataPromiseHandler = function (resolve) { resolve('own executor'); }",
                     "bimPlugin.getPluginData()", "own executor" },
    ReplacementCase{ "window.saved = bimPlugin.callSearch, "
                     "window.bimPlugin = { callSearchPromiseHandler: function (resolve) { resolve('own object'); } }",
                     "saved()", "own object" },
    ReplacementCase{ "bimPlugin.callImportPromiseHandler = function (resolve) { resolve(bimPlugin.tmpImportPropertiesParameter); }",
                     "bimPlugin.callImportProperties('handed over')", "handed over" }));

}
