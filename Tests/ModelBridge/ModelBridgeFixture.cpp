/*
 * Builds the JSON that the simulated host loads as a project, with elements, autotexts, property
 * definitions and library parts, using numbered guids so tests can refer to elements as 1, 2, 3.
 * HostFixture creates a fresh host in SetUp. Load then feeds it a project and attaches its
 * function table through SetImportedFuncAddrs, so Load must run before any bridge call. Select,
 * the report helpers and Element query that host. The queue copies and DrainQueues read or apply
 * the pending change queues under the shared busy flag.
 */
#include "ModelBridgeFixture.hpp"

#include <cstdio>

#include "ApplyQueuedChanges.hpp"

namespace ModelBridgeTest {

std::string ElementGuid(int n)
{
    return std::string("{") + ElementGuidText(n) + "}";
}

std::string ElementGuidText(int n)
{
    // n is written as a 12-digit zero-padded decimal in the last group. For example, 3 gives
    // "A0000000-0000-0000-0000-000000000003".
    char text[64];
    std::snprintf(text, sizeof(text), "A0000000-0000-0000-0000-%012d", n);
    return text;
}

API_Guid ElementApiGuid(int n)
{
    // Parses the braced form, so the API guid and the JSON "guid" text name the same element.
    return APIGuidFromString(ElementGuid(n).c_str());
}

// member is the field that carries the value, such as "real", "text" or "boolean".
Json::Value IfcValue(const char* ifcType, const char* member, const Json::Value& value)
{
    Json::Value result;
    result["ifcType"] = ifcType;
    result[member] = value;
    return result;
}

Json::Value SingleIfcProperty(const char* pset, const char* name, const Json::Value& value)
{
    Json::Value property;
    property["pset"] = pset;
    property["name"] = name;
    property["kind"] = 0;
    property["value"] = value;
    return property;
}

Json::Value ElementJson(int n, int type, const char* typeName, const char* ifcType, int libPart)
{
    Json::Value element;
    element["guid"] = ElementGuid(n);
    element["type"] = type;
    element["typeName"] = typeName;
    element["ifcType"] = ifcType;
    // A libPart of 0 leaves the member out entirely.
    if (libPart != 0)
        element["libPart"] = libPart;
    element["editable"] = true;
    // Empty array and object are set up so that tests can append IFC properties and the members
    // exist even when nothing is added.
    element["ifc"] = Json::Value(Json::arrayValue);
    element["properties"] = Json::Value(Json::objectValue);
    return element;
}

Json::Value LibPartJson(int index, const char* name, int type, const char* folder, int sectionCount)
{
    Json::Value part;
    part["index"] = index;
    part["name"] = name;
    part["type"] = type;
    part["flags"].append(1);
    part["flags"].append(2);
    // The index is appended after eleven zeros, so the last group has 12 digits only for indices 0
    // to 9; index 1 gives "...000000000001".
    part["idText"] = std::string("{B0000000-0000-0000-0000-00000000000") + std::to_string(index) + "}";
    part["folder"] = folder;
    part["sections"] = Json::Value(Json::arrayValue);
    for (int i = 0; i < sectionCount; ++i) {
        Json::Value section;
        // The first section is TEXT and the others are FFIG. subIdent is the section's position,
        // and content names both the section and the part.
        section["type"] = i == 0 ? "TEXT" : "FFIG";
        section["subIdent"] = i;
        section["content"] = std::string("section ") + std::to_string(i) + std::string(" of ") + name;
        part["sections"].append(section);
    }
    return part;
}

Json::Value BaseProject()
{
    Json::Value project;
    // Length code 2 is what makes IFC length properties come out in "mm" in the callSearch reply.
    project["units"]["length"] = 2;
    project["units"]["angle"] = 0;
    project["place"]["longitude"] = 13.5;
    project["place"]["latitude"] = 52.25;
    project["place"]["altitude"] = 34.0;
    // Each triple is label, autotext key and value. Tests overwrite [0][2] to change the project
    // name.
    const char* autotexts[][3] = { { "Project Name", "PROJECTNAME", "Office Tower" },
                                   { "Site Address", "SITEADDRESS1", "Main Street 1" },
                                   { "Site Post Code", "SITEPOSTCODE", "10115" },
                                   { "Site City", "SITECITY", "Springfield" },
                                   { "Site Country", "SITECOUNTRY", "Utopia" } };
    project["autotexts"] = Json::Value(Json::arrayValue);
    for (const auto& triple : autotexts) {
        Json::Value item;
        for (const char* text : triple)
            item.append(text);
        project["autotexts"].append(item);
    }
    project["libraries"].append("c:\\Users\\Public\\Library");
    const char* definitions[][2] = { { "{C0000000-0000-0000-0000-000000000001}", "Model" },
                                     { "{C0000000-0000-0000-0000-000000000002}", "Manufacturer" } };
    for (const auto& pair : definitions) {
        Json::Value definition;
        definition["guid"] = pair[0];
        definition["name"] = pair[1];
        definition["valueKind"] = 1;
        definition["default"] = "";
        project["propertyDefinitions"].append(definition);
    }
    project["libparts"].append(LibPartJson(1, "Door 90", 2, "c:\\Users\\Public\\Library", 2));
    project["elements"] = Json::Value(Json::arrayValue);
    // Elements and selection start as empty arrays, so an untouched project still has both
    // members.
    project["selection"] = Json::Value(Json::arrayValue);
    return project;
}

namespace {

template <class Entry>
std::vector<Entry> CopyQueue(const GS::Array<Entry>& queue)
{
    // Copies under the busy flag so tests inspect a snapshot instead of the live global array.
    TakeQueueBusy();
    std::vector<Entry> copy(queue.begin(), queue.end());
    ReleaseQueueBusy();
    return copy;
}

}

std::vector<ElementIFCProperties> IfcQueue() { return CopyQueue(pendingIfcProperties); }
std::vector<ElementACProperties> ACQueue() { return CopyQueue(pendingACProperties); }
std::vector<ElementLibPartDuplicate> LibPartQueue() { return CopyQueue(pendingLibPartDuplicates); }

void HostFixture::SetUp()
{
    // Clears the flag in case an earlier test left it set, so the next test is not blocked.
    queueBusy.clear(std::memory_order_release);
    ClearQueues();
    host = std::make_unique<HostSim::Host>();
}

void HostFixture::TearDown()
{
    ClearQueues();
    // Detaches the function table before the host is destroyed, so the table keeps no address
    // obtained from that host.
    SetImportedFuncAddrs(API_InterfaceFormat, nullptr);
    host.reset();
}

void HostFixture::Load(const Json::Value& project)
{
    std::string error;
    // A failed ASSERT here returns only from Load, not from the calling test.
    ASSERT_TRUE(host->LoadProjectText(Json::FastWriter().write(project), &error)) << error;
    // The function table handed out by the host replaces the API functions the bridge calls.
    ASSERT_EQ(SetImportedFuncAddrs(API_InterfaceFormat, host->AttachInProcessAddOn(QUANDREL_RESOURCE_FILE)), NoError);
}

void HostFixture::Select(const std::vector<int>& elements)
{
    std::vector<std::string> guids;
    for (int n : elements)
        guids.push_back(ElementGuid(n));
    std::string error;
    ASSERT_TRUE(host->Select(guids, &error)) << error;
}

std::vector<std::string> HostFixture::ReportTexts() const
{
    std::vector<std::string> texts;
    for (const HostSim::ReportLine& line : host->GetReport())
        texts.push_back(line.text);
    return texts;
}

int HostFixture::CountReportLines(const std::string& text) const
{
    int count = 0;
    for (const HostSim::ReportLine& line : host->GetReport())
        count += line.text == text ? 1 : 0;
    return count;
}

Json::Value HostFixture::Element(int n) const
{
    return host->DumpElement(ElementGuid(n));
}

int HostFixture::DrainQueues(int limit)
{
    int delivered = 0;
    // Each pass takes fresh copies of all three queues and applies one change. limit caps the
    // number of ApplyNextQueuedChange calls, so the loop ends even if the queues never empty, and
    // the return value is how many calls were made.
    while (delivered < limit && !(IfcQueue().empty() && ACQueue().empty() && LibPartQueue().empty())) {
        ApplyNextQueuedChange();
        ++delivered;
    }
    return delivered;
}

}
