// Palettes, their window and panel events, idle delivery from the main loop,
// menus, project events and palette control messages.
#include "HostTestSupport.hpp"
#include "Win32Stub.hpp"

namespace HostSimTest {

namespace {

// A panel that records the events the host sends it.
struct RecordingPanel {
    // Every event id the sink receives, in arrival order. Count tallies how often one id occurs in
    // it.
    std::vector<Int32> events;
    // Only resize events add an entry here, each as its pair of event arguments.
    std::vector<std::pair<Int32, Int32>> resizes;
    // The sink answers a close request with 1 while this is true and with 0 while it is false.
    bool acceptClose = true;
    int Count(Int32 event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }
};

// The panel callback passed to DGPaletteCreate together with &panel, which is why the void pointer
// is cast back to a RecordingPanel. It returns 0 for every event except a close request.
Int32 RecordingSink(void* panel, Int32 event, Int32 arg1, Int32 arg2)
{
    auto* recorder = static_cast<RecordingPanel*>(panel);
    recorder->events.push_back(event);
    if (event == API_DGPanelResized)
        recorder->resizes.emplace_back(arg1, arg2);
    return event == API_DGPanelCloseRequested ? (recorder->acceptClose ? 1 : 0) : 0;
}

class PaletteTest : public HostFixture {
protected:
    Int32 Create()
    {
        // The window rectangle 40,40 to 700,500 gives a client area of 660 by 460, which the first
        // test checks.
        return table->DGPaletteCreate(ctx, &RecordingSink, &panel, 40, 40, 700, 500, GS::Guid(), 3, 4, 0, 0);
    }
    RecordingPanel panel;
};

TEST_F(PaletteTest, PaletteHasAWindowOfItsClientSize)
{
    const Int32 id = Create();
    ASSERT_NE(id, 0);
    const HWND window = table->DGPaletteGetWindow(ctx, id);
    ASSERT_NE(window, nullptr);
    // The host reports the same window as that of its open palette.
    EXPECT_EQ(host->GetPaletteWindow(), window);
    short l = -1, t = -1, r = 0, b = 0;
    table->DGPaletteGetClientRect(ctx, id, &l, &t, &r, &b);
    // The client rect is relative to the palette, so its origin is 0,0 and its size is 700 − 40 =
    // 660 by 500 − 40 = 460.
    EXPECT_EQ((std::vector<short> { l, t, r, b }), (std::vector<short> { 0, 0, 660, 460 }));
    RECT client {};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 660);
    table->DGPaletteSetTitle(ctx, id, GS::UniString("Quandrel"));
    EXPECT_EQ(Win32Stub::GetWindowText(window), u"Quandrel");

    table->DGPaletteDestroy(ctx, id);
    // Destroying the palette closes its window as well as removing the palette from the host.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(host->CountPalettes(), 0);
}

TEST_F(PaletteTest, ShowOpensOnceAndHideKeepsThePalette)
{
    const Int32 id = Create();
    EXPECT_FALSE(table->DGPaletteIsVisible(ctx, id));
    table->DGPaletteShow(ctx, id, -32768);
    table->DGPaletteHide(ctx, id);
    table->DGPaletteShow(ctx, id, -32768);
    EXPECT_TRUE(table->DGPaletteIsVisible(ctx, id));
    // Hiding keeps the palette, so the second show sends no second Opened event.
    EXPECT_EQ(panel.Count(API_DGPanelOpened), 1);
}

TEST_F(PaletteTest, IdleEventsNeedIdleEnabledAndEventProcessing)
{
    const Int32 id = Create();
    // No idle event has been enabled yet, so these deliveries reach no panel.
    host->DeliverIdle(3);
    table->DGPaletteEnableIdleEvent(ctx, id, false);
    host->DeliverIdle(3);
    EXPECT_EQ(panel.Count(API_DGPanelIdle), 0);
    // Only once event processing is also on do the three deliveries reach the panel, one event
    // each.
    table->DGPaletteSetEventProcessing(ctx, id, true);
    host->DeliverIdle(3);
    EXPECT_EQ(panel.Count(API_DGPanelIdle), 3);
    // The main loop must deliver at least three more on its own, without DeliverIdle, within the
    // limit given.
    EXPECT_TRUE(host->RunUntil([&] { return panel.Count(API_DGPanelIdle) >= 6; }, 5000));   // the main loop delivers too
    // With processing off again, delivery stops even though the idle event is still enabled.
    table->DGPaletteSetEventProcessing(ctx, id, false);
    const int before = panel.Count(API_DGPanelIdle);
    host->DeliverIdle(3);
    EXPECT_EQ(panel.Count(API_DGPanelIdle), before);
}

TEST_F(PaletteTest, AcceptedCloseHidesThenClosesAndRefusedCloseKeepsItOpen)
{
    const Int32 id = Create();
    table->DGPaletteShow(ctx, id, -32768);
    panel.acceptClose = false;
    std::string error;
    // The close request itself succeeds even when the panel refuses. The refusal shows only in
    // that the palette stays visible and no Closed event arrives.
    ASSERT_TRUE(host->ClosePalette(&error));
    EXPECT_TRUE(host->IsPaletteVisible());
    EXPECT_EQ(panel.Count(API_DGPanelClosed), 0);

    panel.acceptClose = true;
    // Once accepted, the close hides the palette, and Closed is the last event the panel receives.
    table->DGPaletteSendCloseRequest(ctx, id);
    EXPECT_FALSE(host->IsPaletteVisible());
    EXPECT_EQ(panel.events.back(), API_DGPanelClosed);
    table->DGPaletteShow(ctx, id, -32768);
    // A palette closed this way opens afresh on the next show, so Opened is counted a second time.
    EXPECT_EQ(panel.Count(API_DGPanelOpened), 2);   // opened again after the close
}

TEST_F(PaletteTest, ResizeSizesTheWindowAndKeepsTheMinimum)
{
    const Int32 id = Create();
    table->DGPaletteSetMinClientSize(ctx, id, 300, 200);
    std::string error;
    // The requested height of 100 is below the minimum of 200, so the window becomes 800 by 200.
    ASSERT_TRUE(host->ResizePalette(800, 100, &error)) << error;
    RECT client {};
    GetClientRect(host->GetPaletteWindow(), &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 200);
    ASSERT_EQ(panel.resizes.size(), 1u);
    // The resize event carries the change from the old client size of 660 by 460: 800 − 660 = 140
    // and 200 − 460 = −260.
    EXPECT_EQ(panel.resizes[0], std::make_pair(140, -260));
    short l, t, r, b;
    table->DGPaletteGetClientRect(ctx, id, &l, &t, &r, &b);
    EXPECT_EQ(r, 800);
    EXPECT_EQ(b, 200);

    table->DGPaletteDestroy(ctx, id);
    // With no palette open, the host refuses the resize and names the reason.
    EXPECT_FALSE(host->ResizePalette(500, 500, &error));
    EXPECT_EQ(error, "no palette is open");
}

// Add-on callbacks for menus, project events and palette messages.
struct Calls {
    // The log lives in the global calls and persists across tests, so each test clears it first.
    std::vector<std::string> log;
} calls;

GSErrCode MenuHandler(const API_MenuParams* params)
{
    calls.log.push_back("menu " + std::to_string(params->menuItemRef.menuResID) + " " + std::to_string(params->menuItemRef.itemIndex));
    return NoError;
}

GSErrCode EventHandler(API_NotifyEventID event, Int32)
{
    calls.log.push_back("event " + std::to_string(event));
    return NoError;
}

GSErrCode PaletteControl(Int32 referenceID, API_PaletteMessageID message, GS::IntPtr param)
{
    calls.log.push_back("palette " + std::to_string(referenceID) + " " + std::to_string(message));
    // Writing true through param is what makes QueryPaletteVisibility return { true }.
    if (message == APIPalMsg_IsPaletteVisible)
        *reinterpret_cast<bool*>(param) = true;
    return NoError;
}

TEST_F(PaletteTest, MenusEventsAndPaletteMessagesReachTheirHandlers)
{
    calls.log.clear();
    // A handler can be installed only for a menu that has already been registered.
    EXPECT_EQ(table->InstallMenuHandler(ctx, 32500, &MenuHandler), APIERR_BADID);   // not registered yet
    EXPECT_EQ(table->RegisterMenu(ctx, 32555, 0, 0, 0), APIERR_BADID);             // no such string list
    ASSERT_EQ(table->RegisterMenu(ctx, 32500, 32510, 0, 0), NoError);
    ASSERT_EQ(table->InstallMenuHandler(ctx, 32500, &MenuHandler), NoError);
    ASSERT_EQ(table->CatchProjectEvent(ctx, APINotify_Close, &EventHandler), NoError);
    ASSERT_EQ(table->RegisterModelessWindow(ctx, 1234, &PaletteControl, 0x97, API_Guid {}), NoError);
    // A second registration under reference id 1234 is refused.
    EXPECT_EQ(table->RegisterModelessWindow(ctx, 1234, &PaletteControl, 0x97, API_Guid {}), APIERR_REFUSEDCMD);

    std::string error;
    ASSERT_TRUE(host->RunMenu(32500, 2, &error)) << error;
    // Menu 32505 was never registered, so running it fails.
    EXPECT_FALSE(host->RunMenu(32505, 1, &error));
    host->SendProjectEvent(APINotify_Open);   // not in the mask
    host->SendProjectEvent(APINotify_Close);
    host->SendPaletteMessage(APIPalMsg_HidePalette_Begin);
    EXPECT_EQ(host->QueryPaletteVisibility(), std::vector<bool> { true });
    // The Open event is absent because only Close was caught. The two palette entries are the hide
    // message and then the visibility query, in the order they were sent.
    EXPECT_EQ(calls.log, (std::vector<std::string> { "menu 32500 2", "event 32", "palette 1234 2", "palette 1234 7" }));

    // A null handler drops the catch. Together with the unregistering, later events and messages
    // reach no handler, and the log stays at four entries.
    ASSERT_EQ(table->CatchProjectEvent(ctx, APINotify_Close, nullptr), NoError);
    ASSERT_EQ(table->UnregisterModelessWindow(ctx, 1234), NoError);
    host->SendProjectEvent(APINotify_Close);
    host->SendPaletteMessage(APIPalMsg_HidePalette_Begin);
    EXPECT_EQ(calls.log.size(), 4u);
}

}

}
