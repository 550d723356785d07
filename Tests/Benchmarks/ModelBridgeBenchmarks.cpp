// CallSearch on large selections beside Json::FastWriter alone on the same
// reply (the ratio of the two is what counts), and CallImportProperties queueing
// a product of 100 properties onto many elements.
#include <limits>
#include <memory>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <benchmark/benchmark.h>
#include <json/json.h>

#include "HostSim/Host.hpp"
#include "PendingChanges.hpp"
#include "QueueReset.hpp"
#include "RequestHandlers.hpp"

namespace {

constexpr int PropertiesPerElement = 20;

std::string GuidOf(int n)
{
    char text[64];
    std::snprintf(text, sizeof(text), "{A0000000-0000-0000-0000-%012d}", n);
    return text;
}

Json::Value IfcProperty(int i)
{
    Json::Value property;
    property["pset"] = "Pset_Benchmark";
    property["name"] = std::string("Property ") + std::to_string(i);
    property["kind"] = 0;
    property["value"]["ifcType"] = i % 2 == 0 ? "IfcLengthMeasure" : "IfcLabel";
    if (i % 2 == 0)
        property["value"]["real"] = 0.5 * i;
    else
        property["value"]["text"] = std::string("Wert ") + std::to_string(i);
    return property;
}

// `count` doors with 20 IFC properties each, all selected.
Json::Value Project(int count)
{
    Json::Value project;
    project["units"]["length"] = 2;
    project["units"]["angle"] = 0;
    project["place"]["longitude"] = 13.5;
    project["place"]["latitude"] = 52.25;
    project["place"]["altitude"] = 34.0;
    project["autotexts"] = Json::Value(Json::arrayValue);
    project["libraries"] = Json::Value(Json::arrayValue);
    Json::Value ifc(Json::arrayValue);
    for (int i = 0; i < PropertiesPerElement; ++i)
        ifc.append(IfcProperty(i));
    for (int n = 1; n <= count; ++n) {
        Json::Value element;
        element["guid"] = GuidOf(n);
        element["type"] = 1;
        element["typeName"] = "Door";
        element["ifcType"] = "IfcDoor";
        element["ifc"] = ifc;
        project["elements"].append(element);
        project["selection"].append(GuidOf(n));
    }
    return project;
}

std::unique_ptr<HostSim::Host> LoadHost(int count, benchmark::State& state)
{
    auto host = std::make_unique<HostSim::Host>();
    std::string error;
    if (!host->LoadProjectText(Json::FastWriter().write(Project(count)), &error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    SetImportedFuncAddrs(API_InterfaceFormat, host->AttachInProcessAddOn(QUANDREL_RESOURCE_FILE));
    return host;
}

void BM_CallSearch(benchmark::State& state)
{
    const auto host = LoadHost(static_cast<int>(state.range(0)), state);
    if (!host)
        return;
    std::string reply;
    for (auto _ : state) {
        CallSearch(reply);
        benchmark::DoNotOptimize(reply.data());
    }
    state.counters["replyBytes"] = static_cast<double>(reply.size());
    SetImportedFuncAddrs(API_InterfaceFormat, nullptr);
}

// The writer alone on the reply CallSearch gives for the same selection.
void BM_FastWriterOnly(benchmark::State& state)
{
    Json::Value root;
    {
        const auto host = LoadHost(static_cast<int>(state.range(0)), state);
        if (!host)
            return;
        std::string reply;
        CallSearch(reply);
        Json::Reader().parse(reply, root);
        SetImportedFuncAddrs(API_InterfaceFormat, nullptr);
    }
    for (auto _ : state) {
        Json::FastWriter writer;
        std::string text = writer.write(root);
        benchmark::DoNotOptimize(text.data());
    }
}

constexpr int ImportSets = 10;
constexpr int ImportPropertiesPerSet = 10;   // 100 properties per element

// A product of 10 property sets with 10 properties each.
std::string LargeProduct()
{
    Json::Value request;
    request["Name"] = "Tür Eiche 90";
    request["Supplier"]["Name"] = "Holzbau Müller";
    request["Content"]["Type"] = "IfcDoor";
    request["Content"]["QdCategory"] = "Türen";
    for (int s = 0; s < ImportSets; ++s) {
        Json::Value set;
        set["Name"] = std::string("Pset_") + std::to_string(s);
        for (int p = 0; p < ImportPropertiesPerSet; ++p) {
            Json::Value property;
            property["Name"] = std::string("Property ") + std::to_string(p);
            property["Type"] = "IfcPropertySingleValue";
            property["NominalValue"] = p % 2 == 0 ? Json::Value(0.25 * p) : Json::Value("Wert");
            set["HasProperties"]["CONTAINS"].append(property);
        }
        request["Content"]["HasPropertySets"]["CONTAINS"].append(set);
    }
    return Json::FastWriter().write(request);
}

// The import's queueing on CEF's UI thread. perElementProperty is the time per
// element x property: linear queueing keeps it the same at 1,000 and 16,000 elements.
// One untimed import first, so that every size is measured on memory the heap
// already holds (see main).
void BM_CallImportProperties(benchmark::State& state)
{
    const int elements = static_cast<int>(state.range(0));
    const auto host = LoadHost(elements, state);
    if (!host)
        return;
    queueBusy.clear(std::memory_order_release);
    const std::string request = LargeProduct();
    std::string reply;
    CallImportProperties(request, reply);
    ModelBridgeTest::ClearQueues();
    for (auto _ : state) {
        CallImportProperties(request, reply);
        state.PauseTiming();
        ModelBridgeTest::ClearQueues();
        state.ResumeTiming();
    }
    if (reply != std::string("\"") + std::to_string(elements) + " elements have been modified.\"")
        state.SkipWithError(reply.c_str());
    state.counters["perElementProperty"] =
        benchmark::Counter(static_cast<double>(elements) * ImportSets * ImportPropertiesPerSet,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    SetImportedFuncAddrs(API_InterfaceFormat, nullptr);
}

}

BENCHMARK(BM_CallSearch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastWriterOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CallImportProperties)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

// The heap keeps what it once had, as a host process's memory manager does:
// without this, every import of 16,000 elements (1 GB of queued records) would
// also measure the system handing that memory back and taking it again.
int main(int argc, char** argv)
{
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
