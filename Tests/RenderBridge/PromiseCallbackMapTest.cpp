// The Promise table alone, with contexts that are told apart only through IsSame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PromiseCallbackMap.hpp"

namespace {

// Two FakeContext objects are the same context when they carry the same token,
// as two handles of one V8 context are.
class FakeContext : public CefV8Context {
public:
    explicit FakeContext(int token) : token(token) {}

    int GetToken() const { return token; }

    bool IsValid() override { return true; }
    CefRefPtr<CefBrowser> GetBrowser() override { return nullptr; }
    CefRefPtr<CefFrame> GetFrame() override { return nullptr; }
    CefRefPtr<CefV8Value> GetGlobal() override { return nullptr; }
    bool Enter() override { return true; }
    bool Exit() override { return true; }
    bool IsSame(CefRefPtr<CefV8Context> that) override
    {
        const auto* other = dynamic_cast<FakeContext*>(that.get());
        return other != nullptr && other->token == token;
    }
    bool Eval(const CefString&, const CefString&, int, CefRefPtr<CefV8Value>&, CefRefPtr<CefV8Exception>&) override
    {
        return false;
    }

private:
    int token;
    IMPLEMENT_REFCOUNTING(FakeContext);
};

CefRefPtr<CefV8Context> Context(int token)
{
    return new FakeContext(token);
}

PromiseCallback Call(CefRefPtr<CefV8Context> context)
{
    return { context, nullptr, nullptr };
}

// The calls of a line as the replies would take them: the context token of
// each, 0 for a call whose context has gone. Empties the line (or gives up
// after more calls than the table ever holds here).
std::vector<int> TakeAll(PromiseCallbackMap& map, const PromiseCallbackKey& key)
{
    std::vector<int> taken;
    while (taken.size() < 20) {
        const std::optional<PromiseCallback> call = map.TakeFirst(key);
        if (!call)
            break;
        const auto* context = dynamic_cast<FakeContext*>(call->v8Context.get());
        taken.push_back(context != nullptr ? context->GetToken() : 0);
    }
    return taken;
}

struct LineCase {
    PromiseCallbackKey key;
    std::vector<int> calls;   // context tokens, in the order the calls were made
};

void PrintTo(const LineCase& line, std::ostream* out) { *out << line.key.requestName << "/" << line.key.browserId; }

// Calls of three request names in two browsers, made interleaved: each line
// gives back exactly its own calls, first made first taken, and the table
// holds no reference to a call once it is taken.
TEST(PromiseCallbackMap, EachLineGivesItsOwnCallsInTheOrderMade)
{
    const std::vector<LineCase> lines = {
        { { "callSearch", 1 }, { 1, 2, 3 } },
        { { "callSearch", 2 }, { 4, 5 } },
        { { "getPluginData", 1 }, { 6 } },
        { { "callImportProperties", 1 }, { 7, 8 } },
        { { "callImportProperties", -2 }, { 9 } },
    };
    PromiseCallbackMap map;
    std::vector<CefRefPtr<CefV8Context>> contexts;
    for (std::size_t round = 0; round < 3; ++round) {
        for (const LineCase& line : lines) {
            if (round < line.calls.size()) {
                contexts.push_back(Context(line.calls[round]));
                map.Store(line.key, Call(contexts.back()));
            }
        }
    }
    EXPECT_EQ(map.GetSize(), 9u);

    const std::vector<PromiseCallbackKey> strangers = {
        { "callSearchSuccess", 1 }, { "callsearch", 1 }, { "callSearch ", 1 }, { "callSearch", 3 }, { "", 1 },
    };
    for (const PromiseCallbackKey& stranger : strangers)
        EXPECT_FALSE(map.TakeFirst(stranger).has_value()) << stranger.requestName << "/" << stranger.browserId;

    for (const LineCase& line : lines)
        EXPECT_EQ(TakeAll(map, line.key), line.calls) << ::testing::PrintToString(line);
    EXPECT_TRUE(map.IsEmpty());
    for (const CefRefPtr<CefV8Context>& context : contexts)
        EXPECT_TRUE(context->HasOneRef()) << "a taken call is still held by the table";
}

// A line emptied by its replies starts afresh with the next call.
TEST(PromiseCallbackMap, LineEmptiedAndRefilled)
{
    PromiseCallbackMap map;
    map.Store({ "callSearch", 1 }, Call(Context(1)));
    EXPECT_EQ(TakeAll(map, { "callSearch", 1 }), std::vector<int>{ 1 });
    map.Store({ "callSearch", 1 }, Call(Context(2)));
    map.Store({ "callSearch", 1 }, Call(Context(3)));
    EXPECT_EQ(TakeAll(map, { "callSearch", 1 }), (std::vector<int>{ 2, 3 }));
}

// Browser 1 has a main frame (context 10) and a child frame (context 11);
// browser 2 has context 20. The child's calls keep their places, so that their
// replies still take them, but the context goes at once; it is found through
// IsSame on a different handle. Nothing else changes.
TEST(PromiseCallbackMap, ReleasedContextsCallsKeepTheirPlaces)
{
    PromiseCallbackMap map;
    CefRefPtr<CefV8Context> child = Context(11);
    map.Store({ "callSearch", 1 }, Call(child));
    map.Store({ "callSearch", 1 }, Call(Context(10)));
    map.Store({ "callSearch", 1 }, Call(child));
    map.Store({ "getPluginData", 1 }, Call(child));
    map.Store({ "callSearch", 2 }, Call(Context(20)));

    map.EraseContext(Context(11));
    EXPECT_TRUE(child->HasOneRef()) << "the released context is still held";
    map.EraseContext(Context(30));
    EXPECT_EQ(map.GetSize(), 5u);

    EXPECT_EQ(TakeAll(map, { "callSearch", 1 }), (std::vector<int>{ 0, 10, 0 }));
    EXPECT_EQ(TakeAll(map, { "getPluginData", 1 }), std::vector<int>{ 0 });
    EXPECT_EQ(TakeAll(map, { "callSearch", 2 }), std::vector<int>{ 20 });
    EXPECT_TRUE(map.IsEmpty());
}

// Browser 1 goes with calls waiting in three lines, some of them placeholders of
// its released child frame (context 11); browsers 2 and 3 share its request
// names. Nothing of browser 1 is left, not even a reference; the others' lines
// are whole and in order.
TEST(PromiseCallbackMap, DestroyedBrowserLeavesNothing)
{
    const std::vector<LineCase> lines = {
        { { "callSearch", 2 }, { 20, 21 } },
        { { "callSearch", 1 }, { 10, 11, 10 } },
        { { "getPluginData", 1 }, { 11 } },
        { { "getPluginData", 3 }, { 30 } },
        { { "callImportProperties", 1 }, { 11, 10 } },
        { { "callImportProperties", 2 }, { 20 } },
    };
    PromiseCallbackMap map;
    for (const int browserId : { 1, 2, 3 })
        map.AddBrowser(browserId);
    std::vector<CefRefPtr<CefV8Context>> destroyedBrowsersContexts;
    for (const LineCase& line : lines) {
        for (const int token : line.calls) {
            CefRefPtr<CefV8Context> context = Context(token);
            if (line.key.browserId == 1)
                destroyedBrowsersContexts.push_back(context);
            map.Store(line.key, Call(context));
        }
    }
    map.EraseContext(Context(11));

    map.RemoveBrowser(1);

    EXPECT_EQ(map.GetSize(), 4u);
    for (const CefRefPtr<CefV8Context>& context : destroyedBrowsersContexts)
        EXPECT_TRUE(context->HasOneRef()) << "a call of the destroyed browser is still held";
    for (const LineCase& line : lines) {
        const std::vector<int> expected = line.key.browserId == 1 ? std::vector<int>{} : line.calls;
        EXPECT_EQ(TakeAll(map, line.key), expected) << ::testing::PrintToString(line);
    }
    EXPECT_TRUE(map.IsEmpty());
}

// One step in the life of browser 1 in a render process.
struct LifeStep {
    enum Kind { Created, Destroyed, Called, Released } kind;
    int context = 0;   // for Called and Released
};

struct LifeCase {
    const char* name;
    std::vector<LifeStep> steps;
    std::vector<int> taken;   // browser 1's callSearch line afterwards, as TakeAll gives it
};

// A browser's lines go with its last browser object in the process. CEF may
// create the next object of a browser before it destroys the last one: while
// one lives here, the old page's replies still come here and take its
// placeholders.
TEST(PromiseCallbackMap, LinesLastAsLongAsABrowserObjectOfTheirId)
{
    using S = LifeStep;
    const std::vector<LifeCase> cases = {
        { "destroyed with a placeholder, created again",
          { { S::Created }, { S::Called, 1 }, { S::Called, 2 }, { S::Released, 1 }, { S::Released, 2 },
            { S::Destroyed }, { S::Created }, { S::Called, 3 }, { S::Called, 4 } },
          { 3, 4 } },
        { "destroyed with a live call, created again",
          { { S::Created }, { S::Called, 1 }, { S::Destroyed }, { S::Created }, { S::Called, 2 } },
          { 2 } },
        { "next object created before the last is destroyed",
          { { S::Created }, { S::Called, 1 }, { S::Created }, { S::Released, 1 }, { S::Called, 2 },
            { S::Destroyed } },
          { 0, 2 } },
        { "both objects destroyed",
          { { S::Created }, { S::Called, 1 }, { S::Created }, { S::Called, 2 }, { S::Destroyed },
            { S::Destroyed } },
          {} },
        { "destroyed without having been created",
          { { S::Called, 1 }, { S::Destroyed } },
          {} },
        { "a destruction without creation counts for no later object",
          { { S::Destroyed }, { S::Created }, { S::Created }, { S::Called, 1 }, { S::Destroyed } },
          { 1 } },
    };
    const PromiseCallbackKey key = { "callSearch", 1 };
    for (const LifeCase& life : cases) {
        SCOPED_TRACE(life.name);
        PromiseCallbackMap map;
        for (const LifeStep& step : life.steps) {
            switch (step.kind) {
            case LifeStep::Created:   map.AddBrowser(key.browserId); break;
            case LifeStep::Destroyed: map.RemoveBrowser(key.browserId); break;
            case LifeStep::Called:    map.Store(key, Call(Context(step.context))); break;
            case LifeStep::Released:  map.EraseContext(Context(step.context)); break;
            }
        }
        EXPECT_EQ(TakeAll(map, key), life.taken);
    }
}

}
