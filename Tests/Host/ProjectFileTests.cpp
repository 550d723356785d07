// Project files: loading, the contract's errors, saving, select and dump.
#include <filesystem>

#include "HostTestSupport.hpp"

namespace HostSimTest {

namespace {

std::string Write(const Json::Value& value)
{
    // The default builder settings are used. The result is examined as written text to see how a
    // value is serialized.
    Json::StreamWriterBuilder builder;
    return Json::writeString(builder, value);
}

class ProjectFileTest : public HostFixture {};

// A case's description as a test name.
std::string TestName(std::string description)
{
    // Google Test parameter names may hold only letters, digits and underscores. Every other byte,
    // including each byte of a multibyte character, becomes '_', so "not json" turns into
    // "not_json".
    for (char& c : description)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return description;
}

TEST_F(ProjectFileTest, SampleProjectLoadsAsTheFileDescribesIt)
{
    // The fixture has already loaded its sample project, and element values are read back through
    // DumpElement.
    const Json::Value door = host->DumpElement(doorGuid);
    ASSERT_TRUE(door.isObject());
    EXPECT_EQ(door["type"].asInt(), 5);
    EXPECT_EQ(door["libPart"].asInt(), 1);
    EXPECT_EQ(door["ifc"][0]["value"]["text"].asString(), "T30");
    // An element whose file gives no type name dumps an empty string rather than a missing member.
    EXPECT_EQ(host->DumpElement(slabGuid)["typeName"].asString(), "");
    const Json::Value wall2 = host->DumpElement(wall2Guid);
    // 5000000000 does not fit in 32 bits, so it must load and be read back as a 64-bit integer.
    EXPECT_EQ(wall2["ifc"][2]["value"]["integer"].asInt64(), 5000000000LL);
    // Non-ASCII text survives loading as UTF-8.
    EXPECT_EQ(wall2["ifc"][1]["value"]["text"].asString(), "Außenwand");
    EXPECT_EQ(host->DumpSelection().size(), 2u);
    // A library path stays in its Windows form in the model.
    EXPECT_EQ(host->DumpLibraries()[0].asString(), "c:\\Users\\Public\\Library");
    // On disk the library folder exists beneath the host root, with the drive letter as a
    // directory.
    EXPECT_TRUE(std::filesystem::is_directory(host->GetRoot() + "/c/Users/Public/Library"));
}

TEST_F(ProjectFileTest, SavedProjectReadsBackUnchanged)
{
    const Json::Value before = host->ProjectAsJson();
    std::string error;
    // The project is saved under a Windows path.
    ASSERT_TRUE(host->SaveProjectFile("c:\\temp\\saved.json", &error)) << error;
    // It is read back through the native path that the Windows path maps to beneath the root.
    ASSERT_TRUE(host->LoadProjectFile(host->GetRoot() + "/c/temp/saved.json", &error)) << error;
    // The whole project, as JSON, must equal the state before the save.
    EXPECT_EQ(host->ProjectAsJson(), before);
    // The values keep their exact form: a real stays a real, a 64-bit integer stays whole.
    EXPECT_DOUBLE_EQ(host->DumpElement(doorGuid)["ifc"][1]["value"]["real"].asDouble(), 0.9);
    // The 64-bit integer must appear as its full digits in the written JSON, not as a real.
    EXPECT_EQ(Write(host->DumpElement(wall2Guid)).find("5000000000") != std::string::npos, true);
}

struct BadProject {
    // The case label, which after TestName is also the name of the generated test.
    const char* name;
    // The project text. A nullptr makes ProjectText build the text instead.
    const char* json;
    // Text that must occur somewhere in the error. It need not be the whole error.
    const char* expectedError;
};

// Lets Google Test print a failing parameter by its name.
std::ostream& operator<<(std::ostream& out, const BadProject& project) { return out << project.name; }

// Each case breaks one rule of the format. The expected error names the JSON path of the offending
// key and states the problem.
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
    // Texts must be UTF-8; other bytes would be written back as other characters.
    { "latin-1 byte in a text", "{\"autotexts\": [[\"Project Name\", \"PROJECTNAME\", \"Caf\xE9\"]]}",
      "autotexts[0][2]: is no UTF-8 text" },
    { "lone surrogate escape", R"({"libparts": [{"index": 1, "name": "A", "idText": "\udc00"}]})",
      "libparts[0].idText: is no UTF-8 text" },
    { "overlong form in a section type", "{\"libparts\": [{\"index\": 1, \"name\": \"A\", \"sections\": [{\"type\": \"TE\xC1\x81\"}]}]}",
      "libparts[0].sections[0].type: is no UTF-8 text" },
    // A key holding U+0000 is shown whole, escaped.
    { "key with U+0000", R"({"elements": [{"guid": "{0A7C3D10-1B2C-4D3E-8F40-000000000001}", "type": 1,
        "properties": {"Col\u0000our": "red"}}]})", R"(elements[0].properties."Col\u0000our": names no property definition)" },
    { "key with a byte that is no UTF-8", "{\"elements\": [{\"guid\": \"{0A7C3D10-1B2C-4D3E-8F40-000000000001}\", \"type\": 1, "
      "\"properties\": {\"Farbe\xFF\": \"rot\"}}]}", R"(elements[0].properties."Farbe\xFF": names no property definition)" },
    // Beyond the reader's nesting limit: refused like any other malformed file.
    { "nesting beyond the limit", nullptr, "no valid JSON: nested deeper than 1000 levels" },
    { "reader errors on one line", "{\"units\": {\"length\": 2,,}}", "no valid JSON: Line 1, Column" },
};

// The text of a case; the deeply nested one is built.
std::string ProjectText(const BadProject& project)
{
    if (project.json != nullptr)
        return project.json;
    // 5000 opening and 5000 closing brackets nest the units value far beyond the reader's limit of
    // 1000 levels. Text that long cannot sensibly be written out in the table.
    return "{\"units\": " + std::string(5000, '[') + std::string(5000, ']') + "}";
}

class BadProjectTest : public HostFixture, public ::testing::WithParamInterface<BadProject> {};

TEST_P(BadProjectTest, IsRefusedWithKeyAndProblemAndLoadsNothing)
{
    // Taken before the load, so the last check can show that a refused file leaves no partial
    // change behind.
    const Json::Value before = host->ProjectAsJson();
    std::string error;
    EXPECT_FALSE(host->LoadProjectText(ProjectText(GetParam()), &error));
    // Matching a substring lets the message carry more, such as the reader's line and column.
    EXPECT_NE(error.find(GetParam().expectedError), std::string::npos) << "error was: " << error;
    // Every error must fit on a single line, including errors from the JSON reader.
    EXPECT_EQ(error.find('\n'), std::string::npos) << "error was: " << error;
    // Loading is all-or-nothing: a refused file changes nothing in the model.
    EXPECT_EQ(host->ProjectAsJson(), before);
}

// Each array entry becomes its own test, named by TestName from its label.
INSTANTIATE_TEST_SUITE_P(Contract, BadProjectTest, ::testing::ValuesIn(badProjects),
                         [](const auto& info) { return TestName(info.param.name); });

// Projects at the edges of the format. Every project that loads, saved and loaded
// again, is the same model.
struct EdgeProject {
    const char* name;
    const char* json;
};

std::ostream& operator<<(std::ostream& out, const EdgeProject& project) { return out << project.name; }

// The cases reach the edges of the format. They cover reals that need seventeen significant
// digits, the smallest subnormal and the largest double, section and memo contents given as
// base64, U+0000 and characters beyond the BMP in texts, and placed elements of types 4 to 7
// without a library part.
const EdgeProject edgeProjects[] = {
    { "reals that need seventeen digits", R"({"place": {"longitude": 0.30000000000000004, "latitude": 5e-324, "altitude": 1.7976931348623157e308},
        "propertyDefinitions": [{"guid": "{4A1E6C2B-0D3F-4C5A-9B7E-1F2A3B4C5D01}", "name": "Width", "valueKind": 1, "valueType": 2,
                                 "default": 0.1}],
        "elements": [{"guid": "{0A7C3D10-1B2C-4D3E-8F40-000000000001}", "type": 1, "properties": {"Width": 2.675},
                      "ifc": [{"pset": "P", "name": "N", "kind": 0, "value": {"real": 1.0000000000000002}}]}]})" },
    { "bytes that are no text", R"({"libparts": [{"index": 1, "name": "A", "flags": [255, -128],
        "sections": [{"type": "TEXT", "content": "base64:7aCA"}, {"type": "FFIG", "content": "base64:AP8="},
                     {"type": "TEXT", "subIdent": 1, "content": "base64:YmFzZTY0Ong="}]}],
        "elements": [{"guid": "{0A7C3D10-1B2C-4D3E-8F40-000000000002}", "type": 6, "libPart": 1, "memo": "base64:wK8="}]})" },
    { "texts with U+0000 and beyond the BMP", R"({"autotexts": [["a\u0000b", "\ud83d\ude00", "Stra\u00dfe"]],
        "elements": [{"guid": "{0A7C3D10-1B2C-4D3E-8F40-000000000003}", "type": 1, "typeName": "W\u0000all",
                      "ifc": [{"pset": "P", "name": "N", "kind": 0, "value": {"text": "\u0000"}}]}]})" },
    { "placed elements without a library part", R"({"elements": [
        {"guid": "{0A7C3D10-1B2C-4D3E-8F40-000000000004}", "type": 4}, {"guid": "{0A7C3D10-1B2C-4D3E-8F40-000000000005}", "type": 5},
        {"guid": "{0A7C3D10-1B2C-4D3E-8F40-000000000006}", "type": 6}, {"guid": "{0A7C3D10-1B2C-4D3E-8F40-000000000007}", "type": 7}]})" },
};

class EdgeProjectTest : public HostFixture, public ::testing::WithParamInterface<EdgeProject> {};

TEST_P(EdgeProjectTest, SavedAndLoadedAgainIsTheSameModel)
{
    std::string error;
    // The first load must succeed. The later comparison is against the model this load produced,
    // not against the input text.
    ASSERT_TRUE(host->LoadProjectText(GetParam().json, &error)) << error;
    const Json::Value loaded = host->ProjectAsJson();
    ASSERT_TRUE(host->SaveProjectFile("c:\\temp\\edge.json", &error)) << error;
    // Here the file is read back through its Windows path, so LoadProjectFile accepts that form as
    // well as the native one.
    ASSERT_TRUE(host->LoadProjectFile("c:\\temp\\edge.json", &error)) << error;
    // Saving and loading again must reproduce the model exactly.
    EXPECT_EQ(host->ProjectAsJson(), loaded);
}

INSTANTIATE_TEST_SUITE_P(Format, EdgeProjectTest, ::testing::ValuesIn(edgeProjects),
                         [](const auto& info) { return TestName(info.param.name); });

TEST_F(ProjectFileTest, SelectSetsTheSelectionAndRefusesUnknownElements)
{
    std::string error;
    // A lower-case GUID without braces is accepted. It names the same element as objectGuid and is
    // dumped in the same form as objectGuid.
    ASSERT_TRUE(host->Select({ windowGuid, "0a7c3d10-1b2c-4d3e-8f40-000000000005" }, &error)) << error;
    const Json::Value selection = host->DumpSelection();
    ASSERT_EQ(selection.size(), 2u);
    EXPECT_EQ(selection[0].asString(), windowGuid);
    EXPECT_EQ(selection[1].asString(), objectGuid);

    // A single unknown GUID refuses the whole call. The error names that GUID and the previous
    // selection stays in place.
    EXPECT_FALSE(host->Select({ slabGuid, "{0A7C3D10-1B2C-4D3E-8F40-0000000000FF}" }, &error));
    EXPECT_NE(error.find("0000000000FF"), std::string::npos);
    EXPECT_EQ(host->DumpSelection(), selection);

    // An empty list clears the selection.
    ASSERT_TRUE(host->Select({}, &error));
    EXPECT_EQ(host->DumpSelection().size(), 0u);
    // Dumping an unknown element gives a null value rather than an error.
    EXPECT_TRUE(host->DumpElement("{0A7C3D10-1B2C-4D3E-8F40-0000000000FF}").isNull());
}

}

}
