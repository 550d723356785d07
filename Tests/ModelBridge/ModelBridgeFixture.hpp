// The in-process host with a small project, and helpers to build projects and
// to look into the pending-change queues.
#ifndef MODELBRIDGE_FIXTURE_HPP
#define MODELBRIDGE_FIXTURE_HPP

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "HostSim/Host.hpp"
#include "PendingChanges.hpp"
#include "QueueReset.hpp"

namespace ModelBridgeTest {

// GUID texts of the test elements: "{A0000000-0000-0000-0000-0000000000NN}".
std::string ElementGuid(int n);
// The same GUID as GS::Guid::ConvertToString writes it (no braces).
std::string ElementGuidText(int n);
API_Guid ElementApiGuid(int n);

Json::Value IfcValue(const char* ifcType, const char* member, const Json::Value& value);
Json::Value SingleIfcProperty(const char* pset, const char* name, const Json::Value& value);

// An element of the project file: type code, type name, IFC entity, library part.
Json::Value ElementJson(int n, int type, const char* typeName, const char* ifcType, int libPart = 0);
Json::Value LibPartJson(int index, const char* name, int type, const char* folder, int sectionCount);

// Units mm/deg, a place, site autotexts, definitions "Model" and "Manufacturer",
// library part 1 "Door 90" (2 sections), no elements.
Json::Value BaseProject();

// Queue contents, read while holding queueBusy.
std::vector<ElementIFCProperties> IfcQueue();
std::vector<ElementACProperties> ACQueue();
std::vector<ElementLibPartDuplicate> LibPartQueue();

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the project into the host and attaches the add-on's code to it.
    void Load(const Json::Value& project);
    void Select(const std::vector<int>& elements);

    std::vector<std::string> ReportTexts() const;
    int CountReportLines(const std::string& text) const;
    Json::Value Element(int n) const;
    // Delivers idle events until the queues are empty (at most `limit`); the count delivered.
    int DrainQueues(int limit = 1000);

    std::unique_ptr<HostSim::Host> host;
};

}

#endif
