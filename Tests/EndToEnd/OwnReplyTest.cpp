// Every bimPlugin call settles with the reply to its own request, also when
// calls of one name overlap: the main frame and its child frame in one task, a
// double import, a slow search followed by another on an emptied selection, a
// navigation while the old page's reply is on its way. The selection is large
// (about 1.5 MB of reply), so that the add-on takes a noticeable time to answer.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "EndToEndFixture.hpp"

namespace {

constexpr int SelectedDoors = 1000;
// The old page's reply is taken without reaching any page, so it may be larger:
// the add-on then takes well longer to answer than the page takes to navigate.
constexpr int DoorsBeforeNavigation = 4 * SelectedDoors;
constexpr int PropertiesPerDoor = 20;

const char* const SearchTrace = "Response to CallSearch:";
const char* const PluginDataTrace = "Response to GetPluginData:";

std::string DoorGuid(int n)
{
    char text[64];
    std::snprintf(text, sizeof(text), "{D0000000-0000-0000-0000-%012d}", n);
    return text;
}

Json::Value DoorProperties()
{
    Json::Value properties(Json::arrayValue);
    for (int i = 0; i < PropertiesPerDoor; ++i) {
        Json::Value property;
        property["pset"] = "Pset_DoorCommon";
        property["name"] = "Eigenschaft " + std::to_string(i);
        property["kind"] = 0;
        property["value"]["ifcType"] = "IfcLabel";
        property["value"]["text"] = "Wert " + std::to_string(i);
        properties.append(property);
    }
    return properties;
}

// The test server's "/hold": each request is answered only once the test has
// released one (or the hold is closed), so a page's synchronous request to it
// keeps the page's current task running until then.
class PageHold {
public:
    TestHttpServer::Response Answer()
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait_for(guard, std::chrono::milliseconds(PageTimeoutMs), [&] { return permits > 0 || closed; });
        if (permits > 0)
            --permits;
        return TestHttpServer::Response();
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            ++permits;
        }
        changed.notify_all();
    }
    void Close()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            closed = true;
        }
        changed.notify_all();
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    int permits = 0;       // guarded by lock
    bool closed = false;   // guarded by lock
};

class OwnReply : public EndToEndFixture {
protected:
    explicit OwnReply(int doors = SelectedDoors) : doors(doors) {}

    // The test project plus `doors` doors with IFC properties; the page with a child frame.
    void BeforeAddOnLoad() override
    {
        Json::Value project = host->ProjectAsJson();
        const Json::Value properties = DoorProperties();
        for (int n = 1; n <= doors; ++n) {
            Json::Value door;
            door["guid"] = DoorGuid(n);
            door["type"] = 5;
            door["typeName"] = "Door";
            door["ifcType"] = "IfcDoor";
            door["editable"] = true;
            door["ifc"] = properties;
            door["properties"] = Json::Value(Json::objectValue);
            door["libPart"] = 1;
            project["elements"].append(door);
        }
        std::string error;
        ASSERT_TRUE(host->LoadProjectText(Json::FastWriter().write(project), &error)) << error;
        server->Add("/hold", [this](const std::string&) { return hold.Answer(); });
        UseHomePage("/frames/");
    }

    void TearDown() override
    {
        hold.Close();
        EndToEndFixture::TearDown();
    }

    // The palette's page with its child frame, both with bimPlugin.
    void OpenFramesPage()
    {
        ASSERT_NO_FATAL_FAILURE(OpenPalette());
        ASSERT_TRUE(WaitInPage("frames[0].document.readyState === 'complete'"
                               " && typeof frames[0].bimPlugin.callSearch === 'function'"));
    }

    // Selects every door of the fixture.
    void SelectManyDoors()
    {
        std::vector<std::string> guids;
        for (int n = 1; n <= doors; ++n)
            guids.push_back(DoorGuid(n));
        std::string error;
        ASSERT_TRUE(host->Select(guids, &error)) << error;
    }

    void SelectNothing()
    {
        std::string error;
        ASSERT_TRUE(host->Select({}, &error)) << error;
    }

    bool WaitForReport(const std::string& text)
    {
        return host->RunUntil([&] { return host->ReportContains(text); }, PageTimeoutMs);
    }

    // Waits until a page's task stands in holdUntilReleased().
    bool WaitForHeldTask()
    {
        return host->RunUntil([&] { return !server->RequestHeads("/hold").empty(); }, PageTimeoutMs);
    }

    // How the Promise tracked as `outcome` (a JavaScript expression) settled:
    // "doors:N" for a search reply with N elements, else state and text.
    std::string Settled(const std::string& outcome)
    {
        const Json::Value summary = Eval("(function (o) { if (!o) return 'missing'; if (o.state !== 'fulfilled') "
                                         "return o.state + ':' + o.value; const context = o.value.length > 2 && "
                                         "JSON.parse(o.value).context; return context ? 'doors:' + "
                                         "context.Data.uuids.length : 'fulfilled:' + o.value; })(" + outcome + ")");
        return summary.isString() ? summary.asString() : summary.toStyledString();
    }

    const int doors;   // doors in the project, all selected by SelectManyDoors
    PageHold hold;
};

class OwnReplyAfterNavigation : public OwnReply {
protected:
    OwnReplyAfterNavigation() : OwnReply(DoorsBeforeNavigation) {}
};

const std::string ManyDoors = "doors:" + std::to_string(SelectedDoors);

TEST_F(OwnReply, MainFrameAndChildFrameInOneTask)
{
    ASSERT_NO_FATAL_FAILURE(OpenFramesPage());
    ASSERT_NO_FATAL_FAILURE(SelectManyDoors());

    StartTask("track('main', bimPlugin.callSearch()); track('child', frames[0].bimPlugin.callSearch());");
    ASSERT_TRUE(WaitInPage("outcomes.main && outcomes.main.state !== 'pending'"
                           " && outcomes.child.state !== 'pending'", PageTimeoutMs));
    EXPECT_EQ(Settled("outcomes.main"), ManyDoors);
    EXPECT_EQ(Settled("outcomes.child"), ManyDoors);
}

// A double click: the user confirms the first import and cancels the second.
TEST_F(OwnReply, TwoImportsInOneTask)
{
    ASSERT_NO_FATAL_FAILURE(OpenFramesPage());
    std::string error;
    ASSERT_TRUE(host->Select({ "{A0000000-0000-0000-0000-000000000001}", "{A0000000-0000-0000-0000-000000000002}" },
                             &error)) << error;
    host->QueueAlertAnswer(1);
    host->QueueAlertAnswer(2);

    const std::string product = "JSON.stringify({ Name: 'Tür Eiche 90', Supplier: { Name: 'Holzbau Müller' },"
                                " Content: { Type: 'IfcDoor', QdCategory: 'Türen', HasPropertySets: { CONTAINS: [] } } })";
    StartTask("track('first', bimPlugin.callImportProperties(" + product + "));"
              " track('second', bimPlugin.callImportProperties(" + product + "));");
    ASSERT_TRUE(WaitInPage("outcomes.first && outcomes.first.state !== 'pending'"
                           " && outcomes.second.state !== 'pending'"));
    EXPECT_EQ(Settled("outcomes.first"), "fulfilled:\"2 elements have been modified.\"");
    EXPECT_EQ(Settled("outcomes.second"), "fulfilled:\"User abort.\"");
}

// The main frame's search is answered for the large selection; the user then
// empties the selection, and the child frame searches before the main frame's
// reply has been delivered (the page's task goes on only when the test lets it).
TEST_F(OwnReply, SlowSearchThenChildSearchOnEmptiedSelection)
{
    ASSERT_NO_FATAL_FAILURE(OpenFramesPage());
    ASSERT_NO_FATAL_FAILURE(SelectManyDoors());

    StartTask("track('main', bimPlugin.callSearch()); holdUntilReleased();"
              " track('child', frames[0].bimPlugin.callSearch());");
    ASSERT_TRUE(WaitForReport(SearchTrace));
    ASSERT_NO_FATAL_FAILURE(SelectNothing());
    hold.Release();

    ASSERT_TRUE(WaitInPage("outcomes.main && outcomes.main.state !== 'pending'"
                           " && outcomes.child.state !== 'pending'", PageTimeoutMs));
    EXPECT_EQ(Settled("outcomes.main"), ManyDoors);
    EXPECT_EQ(Settled("outcomes.child"), "fulfilled:{}");
}

// The page searches and navigates away at once; the new page searches while it
// loads, after the user has emptied the selection. The old page's reply, on its
// way meanwhile, settles nothing of the new page.
TEST_F(OwnReplyAfterNavigation, NewPageGetsItsOwnReply)
{
    ASSERT_NO_FATAL_FAILURE(OpenFramesPage());
    ASSERT_NO_FATAL_FAILURE(SelectManyDoors());

    StartTask("bimPlugin.callSearch(); location.href = '/loading/';");
    ASSERT_TRUE(WaitForHeldTask());
    ASSERT_TRUE(WaitForReport(SearchTrace));
    ASSERT_NO_FATAL_FAILURE(SelectNothing());
    hold.Release();

    ASSERT_TRUE(WaitInPage("location.pathname === '/loading/' && outcomes.new.state !== 'pending'", PageTimeoutMs));
    EXPECT_EQ(Settled("outcomes.new"), "fulfilled:{}");
}

// The search's resolve function is the page's own (the executor called
// directly). The task goes on, with more native calls, until the add-on has
// answered the search and a request after it; the resolve function runs only
// after the task has ended.
TEST_F(OwnReply, StoredResolveFunctionRunsAfterTheCallingTask)
{
    ASSERT_NO_FATAL_FAILURE(OpenFramesPage());
    ASSERT_NO_FATAL_FAILURE(SelectManyDoors());

    StartTask("window.taskEnded = false;"
              " bimPlugin.callSearchPromiseHandler((reply) => { window.resolvedAfterTask = taskEnded;"
              " track('search', Promise.resolve(reply)); }, () => {});"
              " bimPlugin.getPluginData(); holdUntilReleased();"
              " for (let i = 0; i < 3; ++i) bimPlugin.getPluginData();"
              " taskEnded = true;");
    ASSERT_TRUE(WaitForReport(PluginDataTrace));
    hold.Release();

    ASSERT_TRUE(WaitInPage("window.resolvedAfterTask !== undefined && outcomes.search.state !== 'pending'",
                           PageTimeoutMs));
    EXPECT_EQ(Eval("resolvedAfterTask"), Json::Value(true));
    EXPECT_EQ(Settled("outcomes.search"), ManyDoors);
}

}
