// callSearch: the selection as categories, property filters and context.
#include "CallSearch.hpp"
#include "ModelBridgeFixture.hpp"
#include "RequestHandlers.hpp"

using namespace ModelBridgeTest;

namespace {

// The context members after "Data" as they follow from BaseProject, with keys in sorted order.
// Address joins the address, post code, city and country autotexts into "Main Street 1, 10115
// Springfield, Utopia", and Name is the PROJECTNAME value. Altitude keeps its ".0", and the two
// closing braces end both "project" and "context".
const char* const ContextTail =
    "\"PluginVersion\":\"1.6\",\"Software\":\"ARCHICAD\",\"Version\":\"ArchiCad21.000000\",\"language\":\"de-DE\","
    "\"project\":{\"Location\":{\"Address\":\"Main Street 1, 10115 Springfield, Utopia\",\"Altitude\":34.0,"
    "\"Latitude\":52.25,\"Longitude\":13.5},\"Name\":\"Office Tower\",\"language\":\"de-DE\"}}";

// Adds a fixed four-element project on top of HostFixture, so each test only has to pick its
// selection.
class CallSearchTest : public HostFixture {
protected:
    // Element 1: a door with two IFC properties; 2: a wall without a type name
    // and one property; 3: a door with one property; 4: an object without IFC properties.
    void LoadDoors()
    {
        Json::Value project = BaseProject();
        Json::Value door1 = ElementJson(1, 5, "Door", "IfcDoor", 1);
        door1["ifc"].append(SingleIfcProperty("Dimensions", "Width", IfcValue("IfcLengthMeasure", "real", 0.5)));
        door1["ifc"].append(SingleIfcProperty("Pset_DoorCommon", "FireRating", IfcValue("IfcLabel", "text", "T30")));
        // The empty type name makes BuildBasicFilters drop this wall from the selection, so its
        // IsExternal property never reaches the reply.
        Json::Value wall = ElementJson(2, 1, "", "IfcWall");
        wall["ifc"].append(SingleIfcProperty("Pset_WallCommon", "IsExternal", IfcValue("IfcBoolean", "boolean", true)));
        Json::Value door3 = ElementJson(3, 5, "Door", "IfcDoor", 1);
        door3["ifc"].append(SingleIfcProperty("Dimensions", "Height", IfcValue("IfcLengthMeasure", "real", 2.25)));
        project["elements"].append(door1);
        project["elements"].append(wall);
        project["elements"].append(door3);
        project["elements"].append(ElementJson(4, 6, "Chair", "IfcFurniture", 1));
        Load(project);
    }
};

// The reply is compared as the exact text, so member order (sorted keys), number format and the
// single trailing "\n" all count.
TEST_F(CallSearchTest, ReplyByteForByteEndingInOneLineFeed)
{
    LoadDoors();
    // The wall (2) is selected but has no type name, so it drops out: "Door" appears twice and
    // only uuids 1 and 3 remain. The property filters follow the same order, two from door 1 and
    // then one from door 3.
    Select({ 1, 2, 3 });
    std::string reply;
    CallSearch(reply);
    // The "mm" units come from BaseProject's length code 2, and the IfcLabel value gets a null
    // unit.
    const std::string expected =
        std::string("{\"basic_filters\":[{\"name\":\"product_categories\",\"value\":[\"Door\",\"Door\"]}],"
                    "\"context\":{\"Data\":{\"uuids\":[\"") + ElementGuidText(1) + std::string("\",\"") + ElementGuidText(3) + "\"]},"
        + ContextTail + ","
        "\"property_filters\":["
        "{\"name\":\"Width\",\"pset\":\"Dimensions\",\"unit\":\"mm\",\"value\":0.5},"
        "{\"name\":\"FireRating\",\"pset\":\"Pset_DoorCommon\",\"unit\":null,\"value\":\"T30\"},"
        "{\"name\":\"Height\",\"pset\":\"Dimensions\",\"unit\":\"mm\",\"value\":2.25}]}\n";
    EXPECT_EQ(reply, expected);
}

// Host texts reach the page and the trace as UTF-8, not as \u escapes.
TEST_F(CallSearchTest, UmlautsReachReplyAndTraceAsUtf8Bytes)
{
    Json::Value project = BaseProject();
    // Each UTF-8 escape is split from a following letter because "d", "c" and "e" are hex digits
    // that a \x escape would otherwise swallow. For example, "\xBCd" would be read as a single
    // escape.
    project["autotexts"][0][2] = "B\xC3\xBCro S\xC3\xBC" "d";
    Json::Value door = ElementJson(1, 5, "T\xC3\xBCr", "IfcDoor", 1);
    door["ifc"].append(SingleIfcProperty("Ma\xC3\x9F" "e", "Oberfl\xC3\xA4" "che", IfcValue("IfcLabel", "text", "Eiche ge\xC3\xB6lt")));
    project["elements"].append(door);
    Load(project);
    Select({ 1 });
    std::string reply;
    CallSearch(reply);
    const std::string expected =
        std::string("{\"basic_filters\":[{\"name\":\"product_categories\",\"value\":[\"T\xC3\xBCr\"]}],"
                    "\"context\":{\"Data\":{\"uuids\":[\"") + ElementGuidText(1) + "\"]},"
        "\"PluginVersion\":\"1.6\",\"Software\":\"ARCHICAD\",\"Version\":\"ArchiCad21.000000\",\"language\":\"de-DE\","
        "\"project\":{\"Location\":{\"Address\":\"Main Street 1, 10115 Springfield, Utopia\",\"Altitude\":34.0,"
        "\"Latitude\":52.25,\"Longitude\":13.5},\"Name\":\"B\xC3\xBCro S\xC3\xBC" "d\",\"language\":\"de-DE\"}},"
        "\"property_filters\":[{\"name\":\"Oberfl\xC3\xA4" "che\",\"pset\":\"Ma\xC3\x9F" "e\",\"unit\":null,"
        "\"value\":\"Eiche ge\xC3\xB6lt\"}]}\n";
    EXPECT_EQ(reply, expected);
    // The trace has two lines, the header and the reply, and the reply line must equal the sent
    // bytes with no escaping.
    ASSERT_EQ(host->GetReport().size(), 2u);
    EXPECT_EQ(host->GetReport()[1].text, expected);
}

TEST_F(CallSearchTest, SuccessfulReplyIsTracedWithoutAlert)
{
    LoadDoors();
    Select({ 1 });
    std::string reply;
    CallSearch(reply);
    const std::vector<HostSim::ReportLine> report = host->GetReport();
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0].text, "- - - - - - - - - -\nResponse to CallSearch:");
    EXPECT_EQ(report[1].text, reply);
    EXPECT_FALSE(report[0].alert || report[1].alert);
}

// With no selection the reply is just "{}" with no line feed, replacing the earlier "old" text.
// Only the German alert line is reported, with no trace header.
TEST_F(CallSearchTest, NothingSelectedGivesEmptyObjectAndAlertWithoutTrace)
{
    LoadDoors();
    std::string reply = "old";
    CallSearch(reply);
    EXPECT_EQ(reply, "{}");
    const std::vector<HostSim::ReportLine> report = host->GetReport();
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].text, "Es gibt kein ausgewähltes Element.");
    EXPECT_TRUE(report[0].alert);
}

TEST_F(CallSearchTest, WithoutHostTheSelectionErrorIsReported)
{
    LoadDoors();
    Select({ 1 });
    // Clearing the imported function table leaves the bridge with no host to ask, so the selection
    // query itself fails.
    SetImportedFuncAddrs(API_InterfaceFormat, nullptr);
    std::string reply;
    CallSearch(reply);
    EXPECT_EQ(reply, "{}");
    GS::Array<API_Guid> selection;
    EXPECT_FALSE(GetSelectedElements(selection));
}

// When every selected element is filtered out, the reply still has the full shape: "value",
// "uuids" and "property_filters" become null instead of the reply collapsing to "{}".
TEST_F(CallSearchTest, SelectionWithoutTypeNamesGivesNullsNotEmptyObject)
{
    LoadDoors();
    Select({ 2 });
    std::string reply;
    CallSearch(reply);
    EXPECT_EQ(reply, std::string("{\"basic_filters\":[{\"name\":\"product_categories\",\"value\":null}],"
                                 "\"context\":{\"Data\":{\"uuids\":null},") + ContextTail + ","
                     "\"property_filters\":null}\n");
}

// Element 4 has an empty "ifc" array, so there are no property filters even though its type name
// "Chair" is kept.
TEST_F(CallSearchTest, ElementsWithoutIfcPropertiesGiveNullFiltersAndNoPluginMember)
{
    LoadDoors();
    Select({ 4 });
    std::string reply;
    CallSearch(reply);
    Json::Value root;
    ASSERT_TRUE(Json::Reader().parse(reply, root));
    EXPECT_TRUE(root["property_filters"].isNull());
    EXPECT_FALSE(root["context"].isMember("plugin"));
    EXPECT_EQ(root["basic_filters"][0]["value"][0].asString(), "Chair");
}

// BuildBasicFilters edits the array in place. Both copies of element 2 (no type name) and the
// unknown element 99 are removed, while 1 and 4 keep their relative order.
TEST_F(CallSearchTest, BasicFiltersRemoveElementsWithoutTypeNameKeepingOrder)
{
    LoadDoors();
    GS::Array<API_Guid> selection { ElementApiGuid(2), ElementApiGuid(1), ElementApiGuid(2), ElementApiGuid(4),
                                    ElementApiGuid(99) };
    const Json::Value filters = BuildBasicFilters(selection);
    ASSERT_EQ(selection.GetSize(), 2u);
    EXPECT_EQ(selection[0], ElementApiGuid(1));
    EXPECT_EQ(selection[1], ElementApiGuid(4));
    EXPECT_EQ(filters[0]["value"].size(), 2u);
    EXPECT_EQ(filters[0]["value"][0].asString(), "Door");
    EXPECT_EQ(filters[0]["value"][1].asString(), "Chair");
}

// An element the host does not know adds nothing and does not stop the later element's single
// property from being collected.
TEST_F(CallSearchTest, UnknownElementContributesNoPropertiesButOthersDo)
{
    LoadDoors();
    const Json::Value filters = BuildPropertyFilters({ ElementApiGuid(99), ElementApiGuid(3) });
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0]["name"].asString(), "Height");
}

}
