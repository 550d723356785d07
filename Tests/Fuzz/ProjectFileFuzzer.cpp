// The host simulator's project file. Invariants:
// - a file that is refused gives one line of error and loads nothing;
// - a file that loads, saved and loaded again, gives the same model, and saving
//   that again gives the same text;
// - the add-on's three requests over the loaded model each get one reply, JSON,
//   and what an import queues is applied and undone again.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "AddOnHost.hpp"
#include "FuzzCheck.hpp"

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A product for the first selected element that has an IFC type: one property of each kind.
std::string ImportRequestFor(const Json::Value& model)
{
    std::string type = "IfcWall";
    for (const Json::Value& guid : model["selection"])
        for (const Json::Value& element : model["elements"])
            if (element["guid"] == guid && !element["ifcType"].asString().empty()) {
                type = element["ifcType"].asString();
                break;
            }
    Json::Value request;
    request["Name"] = "Product 1";
    request["Supplier"]["Name"] = "Supplier";
    request["Content"]["Type"] = type;
    request["Content"]["QdCategory"] = "Category";
    Json::Value set;
    set["Name"] = "Pset_Product";
    Json::Value property;
    property["Name"] = "Width";
    property["Type"] = "IfcPropertySingleValue";
    property["NominalValue"] = 0.9;
    set["HasProperties"]["CONTAINS"].append(property);
    request["Content"]["HasPropertySets"]["CONTAINS"].append(set);
    return Fuzz::JsonText(request);
}

void CheckRefused(HostSim::Host& host, const Json::Value& before, const std::string& error)
{
    FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos, "the error is not one line: " + error);
    FUZZ_CHECK(host.ProjectAsJson() == before, "a refused project changed the model");
}

void CheckSaveAndLoad(HostSim::Host& host)
{
    const Json::Value loaded = host.ProjectAsJson();
    std::string error;
    FUZZ_CHECK(host.SaveProjectFile("c:\\temp\\first.json", &error), error);
    FUZZ_CHECK(host.LoadProjectFile("c:\\temp\\first.json", &error), "the saved project does not load: " + error);
    FUZZ_CHECK(host.ProjectAsJson() == loaded, "saved and loaded again, the model differs");
    FUZZ_CHECK(host.SaveProjectFile("c:\\temp\\second.json", &error), error);
    FUZZ_CHECK(ReadFile(host.GetRoot() + "/c/temp/first.json") == ReadFile(host.GetRoot() + "/c/temp/second.json"),
               "saved twice, the texts differ");
}

void CheckRequests(Fuzz::AddOnHost& addOn)
{
    HostSim::Host& host = addOn.GetHost();
    const std::string elementsBefore = Fuzz::JsonText(host.DumpElements());
    for (const char* name : { "getPluginData", "callSearch" }) {
        const std::string reply = addOn.Request(name);
        FUZZ_CHECK(Fuzz::IsStrictJson(reply), std::string(name) + " replied no JSON: " + reply);
    }
    host.QueueAlertAnswer(1);
    const std::string reply = addOn.Request("callImportProperties", ImportRequestFor(host.ProjectAsJson()));
    FUZZ_CHECK(Fuzz::IsStrictJson(reply), "callImportProperties replied no JSON: " + reply);
    addOn.ApplyEverythingQueued();
    addOn.UndoEverything();
    FUZZ_CHECK(Fuzz::JsonText(host.DumpElements()) == elementsBefore, "undo did not restore the elements");
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::AddOnHost addOn;
    HostSim::Host& host = addOn.GetHost();
    const Json::Value before = host.ProjectAsJson();
    std::string error;
    if (!host.LoadProjectText(std::string(reinterpret_cast<const char*>(data), size), &error)) {
        CheckRefused(host, before, error);
        return 0;
    }
    CheckSaveAndLoad(host);
    CheckRequests(addOn);
    return 0;
}
