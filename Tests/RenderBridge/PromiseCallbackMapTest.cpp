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

PromiseCallback Waiting(CefRefPtr<CefV8Context> context)
{
    return { context, nullptr };
}

std::vector<std::string> PresentKeys(const PromiseCallbackMap& map, const std::vector<PromiseCallbackKey>& candidates)
{
    std::vector<std::string> present;
    for (const PromiseCallbackKey& key : candidates) {
        if (map.Find(key) != nullptr)
            present.push_back(key.replyName + "/" + std::to_string(key.browserId));
    }
    return present;
}

struct OrderCase {
    PromiseCallbackKey smaller;
    PromiseCallbackKey larger;
};

void PrintTo(const OrderCase& order, std::ostream* out)
{
    *out << order.smaller.replyName << "/" << order.smaller.browserId << " < " << order.larger.replyName << "/"
         << order.larger.browserId;
}

class PromiseCallbackKeyOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(PromiseCallbackKeyOrder, SortsNameFirstThenBrowser)
{
    const OrderCase& order = GetParam();
    EXPECT_TRUE(order.smaller < order.larger);
    EXPECT_FALSE(order.larger < order.smaller);
}

INSTANTIATE_TEST_SUITE_P(Keys, PromiseCallbackKeyOrder, ::testing::Values(
    OrderCase{ { "callSearchSuccess", 9 }, { "getPluginDataFailure", 1 } },          // name decides before browser
    OrderCase{ { "callSearchFailure", 2 }, { "callSearchSuccess", 1 } },
    OrderCase{ { "callSearch", 7 }, { "callSearchFailure", 1 } },                    // a prefix sorts first
    OrderCase{ { "getPluginDataSuccess", -3 }, { "getPluginDataSuccess", 2 } },      // same name: browser ascending
    OrderCase{ { "z", 0 }, { "\xC3\xA4", 0 } },                                      // bytes compare unsigned
    OrderCase{ { "Zeta", 0 }, { "alpha", 0 } }));                                    // case is a plain byte

TEST(PromiseCallbackKeyOrder, EqualKeysAreNotLess)
{
    const PromiseCallbackKey key{ "callSearchSuccess", 4 };
    EXPECT_FALSE(key < key);
}

TEST(PromiseCallbackMap, StoreReplacesTheEntryAndReleasesItsContext)
{
    PromiseCallbackMap map;
    CefRefPtr<CefV8Context> first = Context(1);
    CefRefPtr<CefV8Context> second = Context(2);

    map.Store({ "callSearchSuccess", 1 }, Waiting(first));
    EXPECT_FALSE(first->HasOneRef());
    map.Store({ "callSearchSuccess", 1 }, Waiting(second));

    EXPECT_EQ(map.GetSize(), 1u);
    EXPECT_TRUE(first->HasOneRef()) << "the replaced entry still holds its context";
    const PromiseCallback* found = map.Find({ "callSearchSuccess", 1 });
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->v8Context.get(), second.get());
}

TEST(PromiseCallbackMap, FindMatchesWholeKeyAndKeepsTheEntry)
{
    PromiseCallbackMap map;
    map.Store({ "getPluginDataSuccess", 1 }, Waiting(Context(1)));

    EXPECT_NE(map.Find({ "getPluginDataSuccess", 1 }), nullptr);
    EXPECT_NE(map.Find({ "getPluginDataSuccess", 1 }), nullptr) << "Find removed the entry";
    EXPECT_EQ(map.Find({ "getPluginDataSuccess", 2 }), nullptr);
    EXPECT_EQ(map.Find({ "getPluginData", 1 }), nullptr);
    EXPECT_EQ(map.Find({ "getplugindataSuccess", 1 }), nullptr);
    EXPECT_EQ(map.Find({ "getPluginDataSuccess ", 1 }), nullptr);
}

TEST(PromiseCallbackMap, EraseContextOnEmptyTableDoesNothing)
{
    PromiseCallbackMap map;
    map.EraseContext(Context(1));
    EXPECT_TRUE(map.IsEmpty());
}

// Browser 1 has a main frame (context 10) and a child frame (context 11);
// browser 2 has context 20. Releasing one context takes exactly its entries,
// adjacent ones and those of other names included, and is found through IsSame
// on a different handle of that context.
TEST(PromiseCallbackMap, EraseContextTakesExactlyThatContextsEntries)
{
    const std::vector<PromiseCallbackKey> all = {
        { "callImportPropertiesFailure", 1 }, { "callImportPropertiesSuccess", 1 },
        { "callSearchFailure", 1 }, { "callSearchFailure", 2 }, { "callSearchSuccess", 1 }, { "callSearchSuccess", 2 },
        { "getPluginDataFailure", 1 }, { "getPluginDataSuccess", 1 },
    };
    PromiseCallbackMap map;
    CefRefPtr<CefV8Context> child = Context(11);
    map.Store({ "callSearchSuccess", 1 }, Waiting(child));
    map.Store({ "callSearchFailure", 1 }, Waiting(child));
    map.Store({ "callImportPropertiesSuccess", 1 }, Waiting(child));
    map.Store({ "callImportPropertiesFailure", 1 }, Waiting(child));
    map.Store({ "getPluginDataSuccess", 1 }, Waiting(Context(10)));
    map.Store({ "getPluginDataFailure", 1 }, Waiting(Context(10)));
    map.Store({ "callSearchSuccess", 2 }, Waiting(Context(20)));
    map.Store({ "callSearchFailure", 2 }, Waiting(Context(20)));

    map.EraseContext(Context(11));

    EXPECT_EQ(PresentKeys(map, all), (std::vector<std::string>{ "callSearchFailure/2", "callSearchSuccess/2",
                                                                 "getPluginDataFailure/1", "getPluginDataSuccess/1" }));
    EXPECT_TRUE(child->HasOneRef()) << "erased entries still hold the released context";

    map.EraseContext(Context(30));
    EXPECT_EQ(map.GetSize(), 4u);
    map.EraseContext(Context(10));
    map.EraseContext(Context(20));
    EXPECT_TRUE(map.IsEmpty());
}

}
