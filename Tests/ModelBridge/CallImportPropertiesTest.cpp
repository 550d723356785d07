// callImportProperties: checks, selection, confirmation, queueing and replies.
#include <cstring>

#include "CallImportProperties.hpp"
#include "ModelBridgeFixture.hpp"
#include "RequestHandlers.hpp"

using namespace ModelBridgeTest;

namespace {

// Sample request used by most tests: product and supplier names, an IfcDoor type with a
// QdCategory, and two property sets holding three properties in all (two single values in
// Pset_DoorCommon, one bounded value in Dimensions), which is why a full import queues three IFC
// properties per element.
const char* const DoorRequest = R"({
    "Name": "Tür Eiche 90",
    "Supplier": {"Name": "Holzbau Müller"},
    "Content": {
        "Type": "IfcDoor",
        "QdCategory": "Türen",
        "HasPropertySets": {"CONTAINS": [
            {"Name": "Pset_DoorCommon", "HasProperties": {"CONTAINS": [
                {"Name": "FireRating", "Type": "IfcPropertySingleValue", "NominalValue": "T30"},
                {"Name": "Width", "Type": "IfcPropertySingleValue", "NominalValue": 0.9}]}},
            {"Name": "Dimensions", "HasProperties": {"CONTAINS": [
                {"Name": "Range", "Type": "IfcPropertyBoundedValue", "LowerBoundValue": 1, "UpperBoundValue": 2}]}}
        ]}
    }
})";

// Parses a fresh tree on every call, so each helper can edit its own copy without touching other
// cases; the parse result is ignored because the literal is fixed.
Json::Value DoorRequestJson()
{
    Json::Value root;
    Json::Reader().parse(DoorRequest, root);
    return root;
}

// FastWriter gives compact one-line JSON ending in a newline; this turns an edited tree back into
// request text.
std::string Text(const Json::Value& request)
{
    return Json::FastWriter().write(request);
}

// The reply starts as "left over" so a test fails if CallImportProperties returns without
// overwriting it; every expected reply is a quoted JSON string, for example "\"User abort.\"".
std::string Reply(const std::string& request)
{
    std::string reply = "left over";
    CallImportProperties(request, reply);
    return reply;
}

class CallImportPropertiesTest : public HostFixture {
protected:
    // Elements 1 and 2 doors, 3 a wall, 4 a window.
    void SetUp() override
    {
        // The base setup has to run before the project is built and loaded.
        HostFixture::SetUp();
        Json::Value project = BaseProject();
        project["elements"].append(ElementJson(1, 5, "Door", "IfcDoor", 1));
        project["elements"].append(ElementJson(2, 5, "Door", "IfcDoor", 1));
        project["elements"].append(ElementJson(3, 1, "Wall", "IfcWall"));
        project["elements"].append(ElementJson(4, 4, "Window", "IfcWindow", 1));
        Load(project);
    }

    // Checks all three queues (IFC properties, AC properties, library part duplicates); refusals
    // must leave each of them empty.
    void ExpectNothingQueued()
    {
        EXPECT_TRUE(IfcQueue().empty());
        EXPECT_TRUE(ACQueue().empty());
        EXPECT_TRUE(LibPartQueue().empty());
    }
};

// One refused request: what labels a failure, and reply is the unquoted text that the test wraps
// in quotes.
struct RefusalCase {
    const char* what;
    std::string request;
    const char* reply;
};

// Takes the request by value, so the caller's tree is not changed. Each path step uses the
// non-const operator[], which creates a missing member. An empty path removes the key from the
// root, for example {} and "Name".
Json::Value Without(Json::Value request, const std::vector<const char*>& path, const char* key)
{
    Json::Value* object = &request;
    for (const char* step : path)
        object = &(*object)[step];
    object->removeMember(key);
    return request;
}

// Walks the same way, but the path names the member itself and its value is replaced, for example
// {"Content","Type"} set to 5.
Json::Value With(Json::Value request, const std::vector<const char*>& path, const Json::Value& value)
{
    Json::Value* object = &request;
    for (const char* step : path)
        object = &(*object)[step];
    *object = value;
    return request;
}

// The whole door request, then a member whose value is no JSON.
std::string WithBadLastMember()
{
    // FastWriter output ends in "}\n", so rfind finds the root's closing brace and the member is
    // inserted just before it. Every required member is read and valid by then; only the
    // unfinished literal "tru" makes the parse fail.
    std::string text = Text(DoorRequestJson());
    text.insert(text.rfind('}'), ",\"Extra\":tru");
    return text;
}

class RequestRefusals : public CallImportPropertiesTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RequestRefusals, RefusedBeforeAnythingIsQueuedOrAsked)
{
    // Doors 1 and 2 are selected, so no refusal can come from the selection; an empty alert list
    // and an empty report show that the checks run before any confirmation.
    Select({ 1, 2 });
    EXPECT_EQ(Reply(GetParam().request), std::string("\"") + GetParam().reply + "\"") << GetParam().what;
    ExpectNothingQueued();
    EXPECT_TRUE(host->GetAlerts().empty());
    EXPECT_TRUE(host->GetReport().empty());
}

// A wrong type gets the same reply as a missing member: Content as a string reads like no Content,
// and Type as a number like no Type. The two 5000-bracket cases go past the reader's depth limit,
// once at the root and once inside Content. The broken-off cases must be refused even though the
// reader keeps what it read before the break.
INSTANTIATE_TEST_SUITE_P(Checks, RequestRefusals, ::testing::Values(
    RefusalCase { "empty text", "", "JSON object is required." },
    RefusalCase { "not JSON", "product please", "JSON object is required." },
    RefusalCase { "an array", "[1,2]", "JSON object is required." },
    RefusalCase { "a bare string", "\"IfcDoor\"", "JSON object is required." },
    RefusalCase { "nested deeper than the reader allows", std::string(5000, '['), "JSON object is required." },
    RefusalCase { "object nested too deep", std::string("{\"Content\":") + std::string(5000, '['), "JSON object is required." },
    // Broken off: the reader keeps what it read before the break, which must not be applied.
    RefusalCase { "broken off before the last brace", std::string(DoorRequest, std::strlen(DoorRequest) - 1),
                  "JSON object is required." },
    RefusalCase { "broken off inside a property set", std::string(DoorRequest, std::strstr(DoorRequest, "\"Dimensions\"") - DoorRequest),
                  "JSON object is required." },
    RefusalCase { "a bad value after every required member", WithBadLastMember(), "JSON object is required." },
    RefusalCase { "no Content", Text(Without(DoorRequestJson(), {}, "Content")), "JSON object for Content is required." },
    RefusalCase { "Content a string", Text(With(DoorRequestJson(), { "Content" }, "x")), "JSON object for Content is required." },
    RefusalCase { "no Type", Text(Without(DoorRequestJson(), { "Content" }, "Type")), "Content Type is missing." },
    RefusalCase { "Type a number", Text(With(DoorRequestJson(), { "Content", "Type" }, 5)), "Content Type is missing." },
    RefusalCase { "no QdCategory", Text(Without(DoorRequestJson(), { "Content" }, "QdCategory")), "Content QdCategory is missing." },
    RefusalCase { "no Name", Text(Without(DoorRequestJson(), {}, "Name")), "Product name is missing." },
    RefusalCase { "Supplier a string", Text(With(DoorRequestJson(), { "Supplier" }, "Müller")),
                  "JSON object for Supplier is required." },
    RefusalCase { "no supplier Name", Text(Without(DoorRequestJson(), { "Supplier" }, "Name")), "Supplier name is missing." },
    RefusalCase { "no HasPropertySets", Text(Without(DoorRequestJson(), { "Content" }, "HasPropertySets")),
                  "JSON object for HasPropertySets is required." },
    RefusalCase { "CONTAINS an object", Text(With(DoorRequestJson(), { "Content", "HasPropertySets", "CONTAINS" },
                                                  Json::Value(Json::objectValue))),
                  "JSON array for PropertySets is required." }));

TEST_F(CallImportPropertiesTest, SelectionIsCheckedBeforeTheProductName)
{
    // The request has no Name and nothing is selected. The reply is the selection error, not
    // "Product name is missing.", so the selection is checked first and adds one alert-flagged
    // line to the report.
    const std::string request = Text(Without(DoorRequestJson(), {}, "Name"));
    EXPECT_EQ(Reply(request), "\"There is no matching selected elements to this JSON query.\"");
    const std::vector<HostSim::ReportLine> report = host->GetReport();
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].text, "Kein passendes (ausgewähltes) Element mit dem angeforderten Typ.");
    EXPECT_TRUE(report[0].alert);
    ExpectNothingQueued();
}

TEST_F(CallImportPropertiesTest, WithoutHostTheSelectionErrorIsTheReply)
{
    // Clearing the host function table makes the selection unreadable, which gives "Selection
    // Error" rather than the no-match text.
    SetImportedFuncAddrs(API_InterfaceFormat, nullptr);
    EXPECT_EQ(Reply(DoorRequest), "\"Selection Error\"");
    ExpectNothingQueued();
}

TEST_F(CallImportPropertiesTest, TargetsAreTheSelectedElementsOfTheTypeIgnoringCase)
{
    // Selection order 3, 2, 4, 1 with "IFCDOOR" yields 2 then 1: the wall and window are dropped,
    // selection order is kept, and the type is matched without regard to case.
    Select({ 3, 2, 4, 1 });
    GS::Array<API_Guid> targets;
    ASSERT_TRUE(GetSelectedElementsOfType(targets, GS::UniString("IFCDOOR", CC_UTF8)));
    ASSERT_EQ(targets.GetSize(), 2u);
    EXPECT_EQ(targets[0], ElementApiGuid(2));
    EXPECT_EQ(targets[1], ElementApiGuid(1));
}

// shownType is the type text expected in the alert, and plural is the suffix expected after it
// ("s" or empty).
struct ConfirmationCase {
    const char* type;
    std::vector<int> selection;
    const char* shownType;
    const char* plural;
    const char* reply;
};

class Confirmation : public CallImportPropertiesTest, public ::testing::WithParamInterface<ConfirmationCase> {};

TEST_P(Confirmation, ParametersAndSuccessMessage)
{
    const ConfirmationCase& c = GetParam();
    Select(c.selection);
    EXPECT_EQ(Reply(Text(With(DoorRequestJson(), { "Content", "Type" }, c.type))), c.reply);
    const std::vector<HostSim::AlertRecord> alerts = host->GetAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].resourceId, 32401);
    // The alert gets four parameters: the count, the shown type, the plural suffix and an empty
    // fourth one. The cases show "IfcDoor" shown as "Door" but "ifcDoor" shown unchanged, while
    // still matching the doors.
    const std::vector<std::string> expected { std::to_string(c.selection.size()), c.shownType, c.plural, "" };
    EXPECT_EQ(alerts[0].params, expected);
}

INSTANTIATE_TEST_SUITE_P(Alert, Confirmation, ::testing::Values(
    ConfirmationCase { "IfcDoor", { 1 }, "Door", "", "\"1 element has been modified.\"" },
    ConfirmationCase { "IfcDoor", { 1, 2 }, "Door", "s", "\"2 elements have been modified.\"" },
    ConfirmationCase { "ifcDoor", { 1 }, "ifcDoor", "", "\"1 element has been modified.\"" },
    ConfirmationCase { "IfcWall", { 3 }, "Wall", "", "\"1 element has been modified.\"" }));

TEST_F(CallImportPropertiesTest, ConfirmationShowsTheResourceTexts)
{
    // Resource 32401 filled with 2 and Door gives this German title and message.
    Select({ 1, 2 });
    Reply(DoorRequest);
    const std::vector<HostSim::AlertRecord> alerts = host->GetAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Abfrage auf Modifizierung");
    EXPECT_EQ(alerts[0].message, "Parameter von 2 ausgewählten Door Elemente werden modifiziert sein.");
}

// The user selects other elements while the confirmation is open.
HostSim::Host* alertHost = nullptr;
const API_HostFunctionTable* hostTable = nullptr;

// Moves the selection to wall 3 while the confirmation is open, then forwards to the host's
// DGAlert so the usual answer comes back; a selection error is ignored.
short SelectElement3WhileAsking(API_HostContext* context, GSResModule resModule, short alertId, const GS::UniString& p1,
                                const GS::UniString& p2, const GS::UniString& p3, const GS::UniString& p4)
{
    std::string error;
    alertHost->Select({ ElementGuid(3) }, &error);
    return hostTable->DGAlert(context, resModule, alertId, p1, p2, p3, p4);
}

TEST_F(CallImportPropertiesTest, TargetsAreFixedWhenTheSelectionIsRead)
{
    // The table is copied so only DGAlert changes. The host's table is put back right after Reply,
    // before any ASSERT can end the test, so later tests do not run with the replaced alert.
    // Targets 1 and 2 are still queued although the selection now holds 3, which shows the targets
    // were read before asking.
    Select({ 1, 2 });
    alertHost = host.get();
    hostTable = ACAPI_GetHostTable();
    API_HostFunctionTable table = *hostTable;
    table.DGAlert = &SelectElement3WhileAsking;
    ASSERT_EQ(SetImportedFuncAddrs(API_InterfaceFormat, &table), NoError);
    const std::string reply = Reply(Text(With(DoorRequestJson(), { "Content", "Type" }, "IfcDoor")));
    SetImportedFuncAddrs(API_InterfaceFormat, hostTable);
    EXPECT_EQ(reply, "\"2 elements have been modified.\"");
    const std::vector<ElementACProperties> ac = ACQueue();
    ASSERT_EQ(ac.size(), 2u);
    EXPECT_EQ(ac[0].elemGuid, ElementApiGuid(1));
    EXPECT_EQ(ac[1].elemGuid, ElementApiGuid(2));
    EXPECT_NE(Json::FastWriter().write(host->DumpSelection()).find(ElementGuidText(3)), std::string::npos);
}

TEST_F(CallImportPropertiesTest, CancellingQueuesNothing)
{
    Select({ 1, 2 });
    // Answer 2 to the confirmation is expected to abort with nothing queued.
    host->QueueAlertAnswer(2);
    EXPECT_EQ(Reply(DoorRequest), "\"User abort.\"");
    ExpectNothingQueued();
}

TEST_F(CallImportPropertiesTest, ConfirmedImportQueuesEverythingForEveryTarget)
{
    // The wall in the middle of the selection is skipped, and the doors are queued in selection
    // order. Each element gets Model set to the product name and Manufacturer set to the supplier
    // name. Each IFC property name is prefixed with the QdCategory and a space, for example "Türen
    // FireRating". The bounded Range lands third.
    Select({ 1, 3, 2 });
    EXPECT_EQ(Reply(DoorRequest), "\"2 elements have been modified.\"");

    const std::vector<ElementACProperties> ac = ACQueue();
    ASSERT_EQ(ac.size(), 2u);
    EXPECT_EQ(ac[0].elemGuid, ElementApiGuid(1));
    EXPECT_EQ(ac[1].elemGuid, ElementApiGuid(2));
    ASSERT_EQ(ac[0].propertyValues.GetSize(), 2u);
    EXPECT_EQ(ac[0].propertyValues[0].first.ToUtf8(), "Model");
    EXPECT_EQ(ac[0].propertyValues[0].second.ToUtf8(), "Tür Eiche 90");
    EXPECT_EQ(ac[0].propertyValues[1].first.ToUtf8(), "Manufacturer");
    EXPECT_EQ(ac[0].propertyValues[1].second.ToUtf8(), "Holzbau Müller");

    const std::vector<ElementLibPartDuplicate> libParts = LibPartQueue();
    ASSERT_EQ(libParts.size(), 2u);
    EXPECT_EQ(libParts[1].productName.ToUtf8(), "Tür Eiche 90");
    EXPECT_EQ(libParts[1].supplierName.ToUtf8(), "Holzbau Müller");

    const std::vector<ElementIFCProperties> ifc = IfcQueue();
    ASSERT_EQ(ifc.size(), 2u);
    ASSERT_EQ(ifc[1].ifcProperties.GetSize(), 3u);
    EXPECT_EQ(ifc[1].ifcProperties[0].psetName.ToUtf8(), "Pset_DoorCommon");
    EXPECT_EQ(ifc[1].ifcProperties[0].propertyName.ToUtf8(), "Türen FireRating");
    EXPECT_EQ(ifc[1].ifcProperties[2].psetName.ToUtf8(), "Dimensions");
    EXPECT_EQ(ifc[1].ifcProperties[2].propertyKind, 2);
}

TEST_F(CallImportPropertiesTest, EmptyPropertySetsQueueOnlyModelManufacturerAndLibraryPart)
{
    Select({ 1 });
    // With an empty set array no IFC entry is queued at all, but the AC properties and the library
    // part are still queued for the element.
    EXPECT_EQ(Reply(Text(With(DoorRequestJson(), { "Content", "HasPropertySets", "CONTAINS" }, Json::Value(Json::arrayValue)))),
              "\"1 element has been modified.\"");
    EXPECT_TRUE(IfcQueue().empty());
    EXPECT_EQ(ACQueue().size(), 1u);
    EXPECT_EQ(LibPartQueue().size(), 1u);
}

struct SetRefusalCase {
    const char* what;
    const char* secondSet;
    const char* reply;
};

class PropertySetRefusals : public CallImportPropertiesTest, public ::testing::WithParamInterface<SetRefusalCase> {};

TEST_P(PropertySetRefusals, EarlierSetsStayQueued)
{
    Select({ 1, 2 });
    Json::Value request = DoorRequestJson();
    Json::Value secondSet;
    ASSERT_TRUE(Json::Reader().parse(GetParam().secondSet, secondSet));
    request["Content"]["HasPropertySets"]["CONTAINS"][1] = secondSet;
    EXPECT_EQ(Reply(Text(request)), std::string("\"") + GetParam().reply + "\"") << GetParam().what;
    EXPECT_EQ(ACQueue().size(), 2u);
    EXPECT_EQ(LibPartQueue().size(), 2u);
    const std::vector<ElementIFCProperties> ifc = IfcQueue();
    ASSERT_EQ(ifc.size(), 2u);
    EXPECT_EQ(ifc[0].ifcProperties.GetSize(), 2u);
    EXPECT_EQ(ifc[1].ifcProperties.GetSize(), 2u);
}

// An empty HasProperties object and a property with only a Name both get the Property error.
INSTANTIATE_TEST_SUITE_P(Sets, PropertySetRefusals, ::testing::Values(
    SetRefusalCase { "set without Name", R"({"HasProperties":{"CONTAINS":[]}})", "Name of PropertySet is missing." },
    SetRefusalCase { "set not an object", R"([1])", "JSON object for PropertySet is required." },
    SetRefusalCase { "set without HasProperties", R"({"Name":"S"})", "JSON object for HasProperties is required." },
    SetRefusalCase { "HasProperties empty", R"({"Name":"S","HasProperties":{}})", "JSON object for Property is required." },
    SetRefusalCase { "bad property", R"({"Name":"S","HasProperties":{"CONTAINS":[{"Name":"X"}]}})",
                     "JSON object for Property is required." }));

TEST_F(CallImportPropertiesTest, CommentsInTheRequestAreAccepted)
{
    // Line and block comments in front of the object still parse to a valid request.
    Select({ 1 });
    const std::string request = std::string("// a product\n/* block */") + DoorRequest;
    EXPECT_EQ(Reply(request), "\"1 element has been modified.\"");
}

TEST_F(CallImportPropertiesTest, SecondImportBeforeApplyingAddsToTheEntries)
{
    // A second import for the same element before anything is applied appends to the existing
    // entries: AC values go from 2 to 4, with the new name third, and IFC properties go from 3 to
    // 6. The library part entry stays single and takes the latest product and supplier names.
    Select({ 1 });
    Reply(DoorRequest);
    Reply(Text(With(With(DoorRequestJson(), { "Name" }, "Tür Buche"), { "Supplier", "Name" }, "Tischlerei")));
    const std::vector<ElementACProperties> ac = ACQueue();
    ASSERT_EQ(ac.size(), 1u);
    ASSERT_EQ(ac[0].propertyValues.GetSize(), 4u);
    EXPECT_EQ(ac[0].propertyValues[2].second.ToUtf8(), "Tür Buche");
    const std::vector<ElementLibPartDuplicate> libParts = LibPartQueue();
    ASSERT_EQ(libParts.size(), 1u);
    EXPECT_EQ(libParts[0].productName.ToUtf8(), "Tür Buche");
    EXPECT_EQ(libParts[0].supplierName.ToUtf8(), "Tischlerei");
    const std::vector<ElementIFCProperties> ifc = IfcQueue();
    ASSERT_EQ(ifc.size(), 1u);
    EXPECT_EQ(ifc[0].ifcProperties.GetSize(), 6u);
}

}
