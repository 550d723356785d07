// A second thread hammers the function table while the main loop delivers
// idle events whose handler changes the model in undoable steps, as the add-on
// does from CEF's UI thread and the host's main thread. Run it under
// -DSANITIZE=thread as well.
#include <atomic>
#include <thread>

#include "HostTestSupport.hpp"

namespace HostSimTest {

namespace {

// Passed to the palette as its user data pointer. steps counts the idle events handled; it is read
// and written on the main thread only, so it needs no atomic.
struct IdleWriter {
    const API_HostFunctionTable* table = nullptr;
    int steps = 0;   // main thread only
};

API_IFCProperty Counter(Int64 value)
{
    API_IFCProperty property;
    property.psetName = GS::UniString("Quandrel");
    property.propertyName = GS::UniString("Counter");
    property.singleValue.primitiveKind = 0;
    property.singleValue.integerNumber = value;
    property.singleValue.ifcTypeName = GS::UniString("IfcInteger");
    return property;
}

// Palette callback. It ignores every event except idle. For each idle event it reads the wall's
// Counter property and writes Counter+1 inside one undoable step, so after n successful steps the
// counter holds n.
Int32 IdleSink(void* panel, Int32 event, Int32, Int32)
{
    auto* writer = static_cast<IdleWriter*>(panel);
    if (event != API_DGPanelIdle)
        return 0;
    const API_HostFunctionTable* table = writer->table;
    const API_Guid wall = APIGuidFromString(wallGuid);
    table->CallUndoableCommand(table->context, GS::UniString("Quandrel"), [&]() -> GSErrCode {
        GS::Array<API_IFCProperty> properties;
        table->ElementGetIFCProperties(table->context, wall, false, &properties);
        // Stays 0 while the wall has no Counter yet. If several properties share the name, the
        // last one read wins.
        Int64 current = 0;
        for (const API_IFCProperty& property : properties)
            if (property.propertyName == "Counter")
                current = property.singleValue.integerNumber;
        return table->ElementSetIFCProperty(table->context, wall, Counter(current + 1));
    });
    ++writer->steps;
    return 0;
}

// One round of what a request handler on CEF's UI thread reads and writes.
void HammerOnce(const API_HostFunctionTable* table, GSResModule module)
{
    API_HostContext* ctx = table->context;
    // SelectionGet fills a marquee coordinate handle every round, which BMKillHandle then
    // releases.
    API_SelectionInfo info {};
    GS::Array<API_Neig> neigs;
    table->SelectionGet(ctx, &info, &neigs, true, true, 0);
    BMKillHandle(&info.marquee.coords);
    for (const API_Neig& neig : neigs) {
        GS::Array<API_IFCProperty> properties;
        table->ElementGetIFCProperties(ctx, neig.guid, false, &properties);
        GS::UniString typeName, ifcType;
        table->ElementGetTypeTexts(ctx, neig.guid, &typeName, &ifcType);
    }
    char buffer[256];
    table->GetLocStr(ctx, buffer, 32100, 2, module);
    API_PlaceInfo place {};
    table->Environment(ctx, APIEnv_GetPlaceSetsID, &place, nullptr, nullptr);
    GS::Array<GS::ArrayFB<GS::UniString, 3>> autotexts;
    table->AutoText(ctx, APIAny_GetAutoTextsID, &autotexts, reinterpret_cast<void*>(1), nullptr);
    // Each round records one alert and one report entry, and nothing else writes them. That is why
    // both counts must equal rounds at the end.
    table->DGAlert(ctx, module, 32401, GS::UniString("1"), GS::UniString("Wand"), GS::UniString(), GS::UniString());
    table->WriteReport(ctx, GS::UniString("request"), false);
}

TEST_F(HostFixture, TableCallsFromAnotherThreadWhileIdleEventsChangeTheModel)
{
    IdleWriter writer { table, 0 };
    const Int32 palette = table->DGPaletteCreate(ctx, &IdleSink, &writer, 0, 0, 400, 300, GS::Guid(), 0, 0, 0, 0);
    table->DGPaletteSetEventProcessing(ctx, palette, true);
    table->DGPaletteEnableIdleEvent(ctx, palette, false);

    constexpr int rounds = 300;
    std::atomic<int> done { 0 };
    const GSResModule module = table->GetOwnResModule(ctx);
    // The table caller, like a request handler on CEF's UI thread. done publishes how many rounds
    // are complete so that the main loop's predicate can read it.
    std::thread hammer([&] {
        for (int i = 0; i < rounds; ++i) {
            HammerOnce(table, module);
            done.store(i + 1);
        }
    });
    // Alternates the selection between wall+door and slab for the whole run, so SelectionGet on
    // the other thread sees both sizes. Errors are ignored.
    std::thread selector([&] {
        std::string error;
        for (int i = 0; i < rounds; ++i)
            host->Select(i % 2 == 0 ? std::vector<std::string> { wallGuid, doorGuid } : std::vector<std::string> { slabGuid }, &error);
    });
    // Idle events are delivered only while RunUntil drives the main loop. It stops once the hammer
    // is done and at least 50 idle steps ran, or after 60000.
    const bool finished = host->RunUntil([&] { return done.load() == rounds && writer.steps >= 50; }, 60000);
    // Both threads are joined before the assertion. An ASSERT leaving the test with joinable
    // std::threads would call std::terminate.
    hammer.join();
    selector.join();
    ASSERT_TRUE(finished);

    EXPECT_EQ(host->GetReport().size(), static_cast<std::size_t>(rounds));
    EXPECT_EQ(host->GetAlerts().size(), static_cast<std::size_t>(rounds));
    // Each idle step leaves one undo step; the hammer's calls add none.
    EXPECT_EQ(host->GetUndoSteps().size(), static_cast<std::size_t>(writer.steps));
    const Json::Value wall = host->DumpElement(wallGuid);
    // The Counter entry is the last IFC property. Its value equals steps only if no
    // read-then-write step lost another's update.
    const Json::Value& last = wall["ifc"][wall["ifc"].size() - 1];
    EXPECT_EQ(last["name"].asString(), "Counter");
    EXPECT_EQ(last["value"]["integer"].asInt(), writer.steps);
    table->DGPaletteDestroy(ctx, palette);
}

}

}
