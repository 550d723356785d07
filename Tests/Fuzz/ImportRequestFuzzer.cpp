// The page's callImportProperties request: the request text through the add-on's
// request dispatch, then the idle application of everything queued, then undo of
// every step. Invariants:
// - the reply is one of the system's messages (a JSON string);
// - a text that JsonCpp's reader cannot read is refused as no object;
// - a refusal before the confirmation queues nothing, and only the confirmation
//   (or what follows it) shows the alert;
// - the queues drain, one entry per idle event;
// - when anything was queued, the user is told one outcome once they are empty:
//   the success message only when every element placed from a part of its own
//   now uses a part of the product's name; else lines naming queued elements and
//   one error report;
// - undo of every step restores the elements;
// - nothing is written on the virtual drive outside the add-on's product folder.
#include <cstddef>
#include <cstdint>
#include <map>
#include <regex>
#include <set>
#include <string>

#include <json/json.h>

#include "AddOnHost.hpp"
#include "DriveListing.hpp"
#include "FuzzCheck.hpp"
#include "LibPartDuplication.hpp"
#include "PendingChanges.hpp"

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

const char* const SuccessText = "Elementparametern sind erfolgreich geändert.";
const char* const ErrorReportText = "Quandrel Add-On: Unbekannter Fehler";

std::string GuidText(const API_Guid& guid)
{
    char text[64] = {};
    APIGuid2GSGuid(guid).ConvertToString(text);
    return text;
}

struct QueuedImport {
    std::set<std::string> elements;              // GUID texts of every queued entry
    std::map<std::string, std::string> partDue;  // element placed from a part of its own -> the name its new part must have
};

QueuedImport ReadQueues(const HostSim::Host& host)
{
    QueuedImport queued;
    TakeQueueBusy();
    for (const ElementIFCProperties& entry : pendingIfcProperties)
        queued.elements.insert(GuidText(entry.elemGuid));
    for (const ElementACProperties& entry : pendingACProperties)
        queued.elements.insert(GuidText(entry.elemGuid));
    for (const ElementLibPartDuplicate& entry : pendingLibPartDuplicates) {
        const std::string guid = GuidText(entry.elemGuid);
        queued.elements.insert(guid);
        const Json::Value element = host.DumpElement("{" + guid + "}");
        const int type = element["type"].asInt();
        if (type >= 4 && type <= 7 && element["libPart"].asInt() != 0) {
            API_LibPart named {};
            ModelBridge::SetLibPartName(named, entry.productName);   // the name as a library-part record holds it
            queued.partDue[guid] = GS::Utf16ToUtf8(named.partName);
        }
    }
    ReleaseQueueBusy();
    return queued;
}

void CheckOutcome(const HostSim::Host& host, const QueuedImport& queued, std::size_t reportedBefore)
{
    const std::vector<HostSim::ReportLine> report = host.GetReport();
    if (queued.elements.empty()) {
        FUZZ_CHECK(report.size() == reportedBefore, "an outcome was told although nothing was queued");
        return;
    }
    FUZZ_CHECK(report.size() > reportedBefore && report.back().alert, "no outcome told after the queues drained");
    const std::string& told = report.back().text;
    if (told == SuccessText) {
        FUZZ_CHECK(report.size() == reportedBefore + 1, "more than the success message was told");
        Json::Value partNames;
        for (const Json::Value& part : host.DumpLibParts())
            partNames[std::to_string(part["index"].asInt())] = part["name"];
        for (const auto& [guid, name] : queued.partDue) {
            const std::string index = std::to_string(host.DumpElement("{" + guid + "}")["libPart"].asInt());
            FUZZ_CHECK(partNames[index].asString() == name,
                       "success told, but " + guid + " uses part " + index + ", not one named \"" + name + "\"");
        }
        return;
    }
    FUZZ_CHECK(told == ErrorReportText, "the outcome is neither the success message nor the error report: " + told);
    FUZZ_CHECK(report.size() > reportedBefore + 1, "an error report without a line naming an element");
    for (std::size_t i = reportedBefore; i + 1 < report.size(); ++i) {
        const std::string& line = report[i].text;
        const std::size_t colon = line.find(": failed to change ");
        FUZZ_CHECK(!report[i].alert && line.rfind("Element ", 0) == 0 && colon != std::string::npos
                       && queued.elements.count(line.substr(8, colon - 8)) == 1,
                   "not a line naming a queued element: " + line);
    }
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

    const QueuedImport queued = ReadQueues(host);
    const std::size_t reportedBefore = host.GetReport().size();
    addOn.ApplyEverythingQueued();
    CheckOutcome(host, queued, reportedBefore);
    addOn.UndoEverything();
    FUZZ_CHECK(Fuzz::JsonText(host.DumpElements()) == elementsBefore, "undo did not restore the elements");

    for (const std::string& path : Fuzz::ChangedEntries(driveBefore, Fuzz::ListDrive(host.GetRoot())))
        FUZZ_CHECK(Fuzz::IsInFolder(path, productFolder), "written outside the product folder: " + path);
    return 0;
}
