// The page's callImportProperties request: the request text through the add-on's
// request dispatch, then the idle application of everything queued, then undo of
// every step. Invariants:
// - the reply is one of the system's messages (a JSON string);
// - a text that JsonCpp's reader cannot read is refused as no object;
// - a refusal before the confirmation queues nothing, and only the confirmation
//   (or what follows it) shows the alert;
// - the queues drain, one entry per idle event;
// - undo of every step restores the elements;
// - nothing is written on the virtual drive outside the add-on's product folder.
#include <cstddef>
#include <cstdint>
#include <regex>
#include <set>
#include <string>

#include <json/json.h>

#include "AddOnHost.hpp"
#include "DriveListing.hpp"
#include "FuzzCheck.hpp"

namespace {

// Doors, a window, an object and a lamp from library parts, a wall, a slab, and a
// column that is not editable; all of them selected.
const char* const project = R"({
  "units": {"length": 2, "angle": 0},
  "libraries": ["c:\\Users\\Public\\Library"],
  "propertyDefinitions": [
    {"guid": "{C0000000-0000-0000-0000-000000000001}", "name": "Model", "valueKind": 1, "default": ""},
    {"guid": "{C0000000-0000-0000-0000-000000000002}", "name": "Manufacturer", "valueKind": 1, "default": ""}],
  "libparts": [
    {"index": 1, "name": "Door 90", "type": 2, "idText": "{B0000000-0000-0000-0000-000000000001}",
     "folder": "c:\\Users\\Public\\Library", "sections": [{"type": "TEXT", "content": "door"}, {"type": "FFIG", "content": "base64:AAEC"}]},
    {"index": 2, "name": "Window 120", "type": 1, "folder": "c:\\Users\\Public\\Library", "sections": [{"type": "TEXT", "content": "window"}]},
    {"index": 3, "name": "Chair", "type": 3}],
  "elements": [
    {"guid": "{A0000000-0000-0000-0000-000000000001}", "type": 5, "typeName": "Door", "ifcType": "IfcDoor", "libPart": 1},
    {"guid": "{A0000000-0000-0000-0000-000000000002}", "type": 5, "typeName": "Door", "ifcType": "IfcDoor", "libPart": 1,
     "memo": "width=0.9"},
    {"guid": "{A0000000-0000-0000-0000-000000000003}", "type": 4, "typeName": "Window", "ifcType": "IfcWindow", "libPart": 2},
    {"guid": "{A0000000-0000-0000-0000-000000000004}", "type": 6, "typeName": "Object", "ifcType": "IfcFurnishingElement", "libPart": 3},
    {"guid": "{A0000000-0000-0000-0000-000000000005}", "type": 7, "typeName": "Lamp", "ifcType": "IfcLightFixture"},
    {"guid": "{A0000000-0000-0000-0000-000000000006}", "type": 1, "typeName": "Wall", "ifcType": "IfcWall",
     "ifc": [{"pset": "Pset_WallCommon", "name": "IsExternal", "kind": 0, "value": {"ifcType": "IfcBoolean", "boolean": true}}]},
    {"guid": "{A0000000-0000-0000-0000-000000000007}", "type": 8, "typeName": "Slab", "ifcType": "IfcSlab"},
    {"guid": "{A0000000-0000-0000-0000-000000000008}", "type": 2, "typeName": "Column", "ifcType": "IfcColumn", "editable": false}],
  "selection": ["{A0000000-0000-0000-0000-000000000001}", "{A0000000-0000-0000-0000-000000000002}",
                "{A0000000-0000-0000-0000-000000000003}", "{A0000000-0000-0000-0000-000000000004}",
                "{A0000000-0000-0000-0000-000000000005}", "{A0000000-0000-0000-0000-000000000006}",
                "{A0000000-0000-0000-0000-000000000007}", "{A0000000-0000-0000-0000-000000000008}"]
})";

// Where the add-on may write: its product folder in the user's application data.
const char* const productFolder = "c/Users/user/AppData/Roaming/Quandrel";

// The refusals that come before anything is queued, the cancelled confirmation last.
const std::set<std::string> refusalsBeforeQueueing = {
    "JSON object is required.", "JSON object for Content is required.", "Content Type is missing.",
    "Content QdCategory is missing.", "Selection Error", "There is no matching selected elements to this JSON query.",
    "Product name is missing.", "JSON object for Supplier is required.", "Supplier name is missing.",
    "JSON object for HasPropertySets is required.", "JSON array for PropertySets is required.", "User abort.",
};
// Refusals from the property sets, after the confirmation; what came before stays queued.
const std::set<std::string> refusalsWhileQueueing = {
    "JSON object for PropertySet is required.", "Name of PropertySet is missing.",
    "JSON object for HasProperties is required.", "JSON object for Property is required.",
};

bool ReaderFails(const std::string& text)
{
    Json::Value root;
    try {
        return !Json::Reader().parse(text, root, true);
    } catch (const Json::Exception&) {
        return true;
    }
}

// The message inside the reply's quotes; the reply must be a JSON string.
std::string Message(const std::string& reply)
{
    FUZZ_CHECK(reply.size() >= 2 && reply.front() == '"' && reply.back() == '"', "the reply is no JSON string: " + reply);
    return reply.substr(1, reply.size() - 2);
}

bool IsSuccess(const std::string& message)
{
    static const std::regex success("(1 element has|[1-9][0-9]* elements have) been modified\\.");
    return std::regex_match(message, success) && message != "1 elements have been modified.";
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string request(reinterpret_cast<const char*>(data), size);
    Fuzz::AddOnHost addOn;
    addOn.LoadProject(project);
    HostSim::Host& host = addOn.GetHost();
    // Some inputs, by their length, cancel the confirmation.
    host.QueueAlertAnswer(size % 7 == 3 ? 2 : 1);
    const std::string elementsBefore = Fuzz::JsonText(host.DumpElements());
    const Fuzz::DriveListing driveBefore = Fuzz::ListDrive(host.GetRoot());

    const std::string message = Message(addOn.Request("callImportProperties", request));
    const bool refusedEarly = refusalsBeforeQueueing.count(message) != 0;
    FUZZ_CHECK(refusedEarly || refusalsWhileQueueing.count(message) != 0 || IsSuccess(message),
               "not one of the system's messages: " + message);
    if (ReaderFails(request))
        FUZZ_CHECK(message == "JSON object is required.", "a text the reader cannot read got: " + message);
    const std::size_t alertsShown = host.GetAlerts().size();
    if (refusedEarly) {
        FUZZ_CHECK(Fuzz::AddOnHost::QueuedEntries() == 0, "the refusal \"" + message + "\" left entries queued");
        FUZZ_CHECK(alertsShown == (message == "User abort." ? 1u : 0u), "alerts shown: " + std::to_string(alertsShown));
    } else {
        FUZZ_CHECK(alertsShown == 1, "the confirmation was shown " + std::to_string(alertsShown) + " times");
    }

    addOn.ApplyEverythingQueued();
    addOn.UndoEverything();
    FUZZ_CHECK(Fuzz::JsonText(host.DumpElements()) == elementsBefore, "undo did not restore the elements");

    for (const std::string& path : Fuzz::ChangedEntries(driveBefore, Fuzz::ListDrive(host.GetRoot())))
        FUZZ_CHECK(Fuzz::IsInFolder(path, productFolder), "written outside the product folder: " + path);
    return 0;
}
