// Requests leave with the right name and argument; replies settle the Promise.
#include "BridgeFixture.hpp"

namespace {

// Calling bimPlugin.function must send request, and a success reply carrying text must resolve the
// call with exactly that text.
struct ReplyCase {
    const char* function;   // member of bimPlugin
    const char* request;    // the request it sends
    const char* text;       // the reply text the browser side answers with
};

// Prints the byte length rather than the text itself, since some texts are empty or contain
// multi-byte UTF-8.
void PrintTo(const ReplyCase& reply, std::ostream* out)
{
    *out << reply.function << ", " << std::string(reply.text).size() << " bytes";
}

class PromiseReply : public BridgeFixture, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(PromiseReply, SuccessResolvesWithTheReplyTextAsString)
{
    const ReplyCase& reply = GetParam();
    TestBrowser& browser = Open("/page");
    // The answer is registered before the call is made.
    browser.side->AnswerWith(reply.request, reply.text);

    Eval(browser, std::string("track('call', bimPlugin.") + reply.function + "())");
    ASSERT_TRUE(WaitFor(browser, "outcomes.call.state !== 'pending'"));

    const Json::Value outcome = Outcome(browser, "call");
    EXPECT_EQ(outcome["state"], "fulfilled");
    // Checking the type shows that even JSON-looking text arrives as a string rather than a parsed
    // object.
    EXPECT_EQ(outcome["type"], "string");
    EXPECT_EQ(outcome["value"], reply.text);
}

// Covers JSON text, multi-byte UTF-8 with a trailing newline, a quoted string, the empty string
// and an empty object.
INSTANTIATE_TEST_SUITE_P(Replies, PromiseReply, ::testing::Values(
    ReplyCase{ "getPluginData", "getPluginData", "{\"addOnVersion\":\"1.6\",\"language\":\"GER\"}" },
    ReplyCase{ "callSearch", "callSearch", "{\"name\":\"Gr\xC3\xBC\xC3\x9F""e \xC3\x84\xC3\x96\xC3\x9C \xE2\x82\xAC\"}\n" },
    ReplyCase{ "callImportProperties", "callImportProperties", "\"Elementparametern werden ge\xC3\xA4ndert.\"" },
    ReplyCase{ "getPluginData", "getPluginData", "" },
    ReplyCase{ "callSearch", "callSearch", "{}" }));

class PromiseSettle : public BridgeFixture {};

TEST_F(PromiseSettle, FailureRejectsWithTheText)
{
    TestBrowser& browser = Open("/page");
    Eval(browser, "track('search', bimPlugin.callSearch())");
    // Waiting for the request guarantees the failure reply arrives after the call has entered the
    // table.
    ASSERT_TRUE(browser.side->WaitForRequests(1, timeout));

    browser.side->SendStringReply("callSearchFailure", "Auswahl fehlt \xC3\xA4");
    ASSERT_TRUE(WaitFor(browser, "outcomes.search.state !== 'pending'"));
    const Json::Value outcome = Outcome(browser, "search");
    EXPECT_EQ(outcome["state"], "rejected");
    EXPECT_EQ(outcome["value"], "Auswahl fehlt \xC3\xA4");
}

// A reply without a string at index 0 is still the reply to its call: the
// call's Promise stays pending, and the next reply is not the call's to take.
TEST_F(PromiseSettle, ReplyWithoutStringArgumentLeavesThePromisePending)
{
    TestBrowser& browser = Open("/page");
    // The wrapping executor records each delivery it receives in deliveries, so any reply that
    // reached an executor would appear there.
    CallAndWait(browser, "wrapExecutor('getPluginDataPromiseHandler', 'g'), track('number', bimPlugin.getPluginData()), "
                         "track('none', bimPlugin.getPluginData())", 2);

    // Each of the first two replies takes one call's place without settling it, which leaves no
    // call for the string reply that follows.
    browser.side->SendIntegerReply("getPluginDataSuccess", 7);
    browser.side->SendEmptyReply("getPluginDataSuccess");
    browser.side->SendStringReply("getPluginDataSuccess", "text");
    Barrier(browser);
    EXPECT_EQ(Outcome(browser, "number")["state"], "pending");
    EXPECT_EQ(Outcome(browser, "none")["state"], "pending");
    // Zero deliveries shows that not even the string reply reached an executor.
    EXPECT_EQ(Eval(browser, "deliveries.length"), 0);

    // Three requests in total: the two earlier calls plus this one.
    CallAndWait(browser, "track('next', bimPlugin.getPluginData())", 3);
    browser.side->SendStringReply("getPluginDataSuccess", "next text");
    ASSERT_TRUE(WaitFor(browser, "outcomes.next.state !== 'pending'"));
    EXPECT_EQ(Outcome(browser, "next")["value"], "next text");
}

TEST_F(PromiseSettle, GetPluginDataAndCallSearchSendNoArgument)
{
    TestBrowser& browser = Open("/page");
    CallAndWait(browser, "bimPlugin.getPluginData(), bimPlugin.callSearch(), true", 2);
    const std::vector<RecordedRequest> requests = browser.side->GetRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].name, "getPluginData");
    EXPECT_EQ(requests[0].argumentCount, 0u);
    EXPECT_EQ(requests[1].name, "callSearch");
    EXPECT_EQ(requests[1].argumentCount, 0u);
}

struct ImportCase {
    const char* argument;   // JavaScript source of the argument list
    const char* sent;       // argument 0 of the request, UTF-8
};

void PrintTo(const ImportCase& parameter, std::ostream* out) { *out << "(" << parameter.argument << ")"; }

class ImportParameter : public BridgeFixture, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportParameter, SendsAStringArgumentElseTheEmptyString)
{
    const ImportCase& parameter = GetParam();
    TestBrowser& browser = Open("/page");

    const Json::Value leftOver = Eval(browser, std::string("track('import', bimPlugin.callImportProperties(") +
                                                   parameter.argument + ")), 'tmpImportPropertiesParameter' in bimPlugin");
    EXPECT_EQ(leftOver, Json::Value(false)) << "tmpImportPropertiesParameter survived the call";
    ASSERT_TRUE(browser.side->WaitForRequests(1, timeout));

    const RecordedRequest request = browser.side->GetRequests().at(0);
    EXPECT_EQ(request.name, "callImportProperties");
    // Exactly one argument is sent, whatever the page passed.
    EXPECT_EQ(request.argumentCount, 1u);
    EXPECT_EQ(request.firstType, VTYPE_STRING);
    EXPECT_EQ(request.firstString, parameter.sent);
}

// Only a string argument is passed through; a number, an object, null or no argument at all gives
// the empty string, as does ''.
INSTANTIATE_TEST_SUITE_P(Arguments, ImportParameter, ::testing::Values(
    ImportCase{ "'{\"name\":\"T\xC3\xBCr\",\"supplier\":\"M\xC3\xBCller\"}'", "{\"name\":\"T\xC3\xBCr\",\"supplier\":\"M\xC3\xBCller\"}" },
    ImportCase{ "''", "" },
    ImportCase{ "42", "" },
    ImportCase{ "{ name: 'object' }", "" },
    ImportCase{ "null", "" },
    ImportCase{ "", "" }));

}
