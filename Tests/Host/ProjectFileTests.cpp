// Project files: loading, the contract's errors, saving, select and dump.
#include <filesystem>

#include "HostTestSupport.hpp"

namespace HostSimTest {

namespace {

std::string Write(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    return Json::writeString(builder, value);
}

class ProjectFileTest : public HostFixture {};

TEST_F(ProjectFileTest, SampleProjectLoadsAsTheFileDescribesIt)
{
    const Json::Value door = host->DumpElement(doorGuid);
    ASSERT_TRUE(door.isObject());
    EXPECT_EQ(door["type"].asInt(), 5);
    EXPECT_EQ(door["libPart"].asInt(), 1);
    EXPECT_EQ(door["ifc"][0]["value"]["text"].asString(), "T30");
    EXPECT_EQ(host->DumpElement(slabGuid)["typeName"].asString(), "");
    const Json::Value wall2 = host->DumpElement(wall2Guid);
    EXPECT_EQ(wall2["ifc"][2]["value"]["integer"].asInt64(), 5000000000LL);
    EXPECT_EQ(wall2["ifc"][1]["value"]["text"].asString(), "Außenwand");
    EXPECT_EQ(host->DumpSelection().size(), 2u);
    EXPECT_EQ(host->DumpLibraries()[0].asString(), "c:\\Users\\Public\\Library");
    EXPECT_TRUE(std::filesystem::is_directory(host->GetRoot() + "/c/Users/Public/Library"));
}

TEST_F(ProjectFileTest, SavedProjectReadsBackUnchanged)
{
    const Json::Value before = host->ProjectAsJson();
    std::string error;
    ASSERT_TRUE(host->SaveProjectFile("c:\\temp\\saved.json", &error)) << error;
    ASSERT_TRUE(host->LoadProjectFile(host->GetRoot() + "/c/temp/saved.json", &error)) << error;
    EXPECT_EQ(host->ProjectAsJson(), before);
    // The values keep their exact form: a real stays a real, a 64-bit integer stays whole.
    EXPECT_DOUBLE_EQ(host->DumpElement(doorGuid)["ifc"][1]["value"]["real"].asDouble(), 0.9);
    EXPECT_EQ(Write(host->DumpElement(wall2Guid)).find("5000000000") != std::string::npos, true);
}

struct BadProject {
    const char* name;
    const char* json;
    const char* expectedError;
};

const BadProject badProjects[] = {
    { "not json", "{ \"elements\": [", "no valid JSON" },
    { "not an object", "[1, 2]", "(project): must be a JSON object" },
    { "units without angle", R"({"units": {"length": 2}})", "units.angle: missing" },
    { "place as text", R"({"place": {"longitude": "east", "latitude": 1, "altitude": 2}})", "place.longitude: must be a number" },
    { "autotext pair", R"({"autotexts": [["Project Name", "PROJECTNAME"]]})", "autotexts[0]: must be an array of three texts" },
    { "library not a windows path", R"({"libraries": ["/usr/lib"]})", "libraries[0]: must be a Windows path" },
    { "library leaving the drive", R"({"libraries": ["c:\\..\\..\\etc"]})", "libraries[0]: must be a Windows path" },
    { "bad element guid", R"({"elements": [{"guid": "{1234}", "type": 1}]})", "elements[0].guid: is not a GUID" },
    { "element without type", R"({"elements": [{"guid": "{0A7C3D10-1B2C-4D3E-8F40-000000000001}"}]})", "elements[0].type: missing" },
    { "duplicate element", R"({"elements": [{"guid": "{0A7C3D10-1B2C-4D3E-8F40-000000000001}", "type": 1},
                                            {"guid": "{0A7C3D10-1B2C-4D3E-8F40-000000000001}", "type": 1}]})",
      "elements[1].guid: is used by an earlier element" },
    { "ifc value with two members", R"({"elements": [{"guid": "{0A7C3D10-1B2C-4D3E-8F40-000000000001}", "type": 1,
        "ifc": [{"pset": "P", "name": "N", "kind": 0, "value": {"ifcType": "IfcReal", "real": 1, "text": "x"}}]}]})",
      "elements[0].ifc[0].value: needs exactly one of real, integer, boolean, logical, text" },
    { "list without items", R"({"elements": [{"guid": "{0A7C3D10-1B2C-4D3E-8F40-000000000001}", "type": 1,
        "ifc": [{"pset": "P", "name": "N", "kind": 1}]}]})", "elements[0].ifc[0].items: missing" },
    { "integer with fraction", R"({"elements": [{"guid": "{0A7C3D10-1B2C-4D3E-8F40-000000000001}", "type": 1,
        "ifc": [{"pset": "P", "name": "N", "kind": 0, "value": {"integer": 1.5}}]}]})",
      "elements[0].ifc[0].value.integer: must be a whole number" },
    { "wall with a library part", R"({"libparts": [{"index": 1, "name": "A"}],
        "elements": [{"guid": "{0A7C3D10-1B2C-4D3E-8F40-000000000001}", "type": 1, "libPart": 1}]})",
      "elements[0].libPart: only elements of types 4 to 7" },
    { "door with a missing part", R"({"elements": [{"guid": "{0A7C3D10-1B2C-4D3E-8F40-000000000001}", "type": 5, "libPart": 9}]})",
      "elements[0].libPart: names no library part" },
    { "unknown property", R"({"elements": [{"guid": "{0A7C3D10-1B2C-4D3E-8F40-000000000001}", "type": 1,
        "properties": {"Colour": "red"}}]})", "elements[0].properties.Colour: names no property definition" },
    { "duplicate part index", R"({"libparts": [{"index": 1, "name": "A"}, {"index": 1, "name": "B"}]})",
      "libparts[1].index: is used by an earlier library part" },
    { "section code too long", R"({"libparts": [{"index": 1, "name": "A", "sections": [{"type": "TEXTS"}]}]})",
      "libparts[0].sections[0].type: must be a four-character code" },
    { "bad base64", R"({"libparts": [{"index": 1, "name": "A", "sections": [{"type": "TEXT", "content": "base64:@@"}]}]})",
      "libparts[0].sections[0].content: holds bad base64" },
    { "definition without valueKind", R"({"propertyDefinitions": [{"guid": "{4A1E6C2B-0D3F-4C5A-9B7E-1F2A3B4C5D01}", "name": "Model"}]})",
      "propertyDefinitions[0].valueKind: missing" },
    { "selection of a stranger", R"({"selection": ["{0A7C3D10-1B2C-4D3E-8F40-0000000000FF}"]})",
      "selection[0]: names no element" },
};

class BadProjectTest : public HostFixture, public ::testing::WithParamInterface<BadProject> {};

TEST_P(BadProjectTest, IsRefusedWithKeyAndProblemAndLoadsNothing)
{
    const Json::Value before = host->ProjectAsJson();
    std::string error;
    EXPECT_FALSE(host->LoadProjectText(GetParam().json, &error));
    EXPECT_NE(error.find(GetParam().expectedError), std::string::npos) << "error was: " << error;
    EXPECT_EQ(host->ProjectAsJson(), before);
}

INSTANTIATE_TEST_SUITE_P(Contract, BadProjectTest, ::testing::ValuesIn(badProjects),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST_F(ProjectFileTest, SelectSetsTheSelectionAndRefusesUnknownElements)
{
    std::string error;
    ASSERT_TRUE(host->Select({ windowGuid, "0a7c3d10-1b2c-4d3e-8f40-000000000005" }, &error)) << error;
    const Json::Value selection = host->DumpSelection();
    ASSERT_EQ(selection.size(), 2u);
    EXPECT_EQ(selection[0].asString(), windowGuid);
    EXPECT_EQ(selection[1].asString(), objectGuid);

    EXPECT_FALSE(host->Select({ slabGuid, "{0A7C3D10-1B2C-4D3E-8F40-0000000000FF}" }, &error));
    EXPECT_NE(error.find("0000000000FF"), std::string::npos);
    EXPECT_EQ(host->DumpSelection(), selection);

    ASSERT_TRUE(host->Select({}, &error));
    EXPECT_EQ(host->DumpSelection().size(), 0u);
    EXPECT_TRUE(host->DumpElement("{0A7C3D10-1B2C-4D3E-8F40-0000000000FF}").isNull());
}

}

}
