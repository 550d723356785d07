/*
 * Keeps the outcome of queued model changes: a flag that some entry was applied, plus the failed
 * elements, each with a bit set of what failed. The vector keeps the order of first failure, and
 * the map finds an element's slot in that vector, so each element gets one line however often it
 * fails. ReportChangeOutcome turns the record into report lines and resets it.
 */
#include "ChangeOutcome.hpp"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "GuidHash.hpp"
#include "HostOperations.hpp"
#include "ReportError.hpp"
#include "ResourceIds.hpp"
#include "ResourceText.hpp"

namespace {

constexpr short SuccessItem = 3;        // MessageStrings
constexpr Int16 UnknownErrorItem = 2;   // ErrorStrings: no item names a failed model change better

struct FailedElement {
    API_Guid elemGuid;
    unsigned kinds;   // ChangeKind bits
};

bool outcomeDue = false;
std::vector<FailedElement> failedElements;                          // in the order of their first failure
std::unordered_map<API_Guid, std::size_t, GuidHash> failedPositions;   // element -> its place in failedElements

std::string FailureLine(const FailedElement& element)
{
    char guidText[64] = {};
    APIGuid2GSGuid(element.elemGuid).ConvertToString(guidText);
    std::string line = std::string("Element ") + guidText + ": failed to change";
    const char* separator = " ";
    // Kinds are listed in this fixed order, whatever order they failed in, separated by commas
    // after the first; bits 5 give "failed to change IFC properties, library part".
    for (const auto& [kind, name] : { std::pair { ChangeKind::IfcProperties, "IFC properties" },
                                      std::pair { ChangeKind::PropertyValues, "property values" },
                                      std::pair { ChangeKind::LibPart, "library part" } }) {
        if ((element.kinds & static_cast<unsigned>(kind)) != 0) {
            line += separator;
            line += name;
            separator = ", ";
        }
    }
    return line;
}

}

namespace ModelBridge {

void RecordAppliedEntry()
{
    outcomeDue = true;
}

bool ChangeOutcomeDue()
{
    return outcomeDue;
}

void RecordFailedChange(const API_Guid& elemGuid, ChangeKind kind)
{
    // emplace stores the next free slot only for a new element; for a known element it returns the
    // existing slot. Example: A fails IFC properties, then B fails library part, then A fails
    // library part. failedElements becomes A with bits 1|4 = 5, then B with 4.
    const auto [position, added] = failedPositions.emplace(elemGuid, failedElements.size());
    if (added)
        failedElements.push_back({ elemGuid, 0 });
    failedElements[position->second].kinds |= static_cast<unsigned>(kind);
}

void ReportChangeOutcome()
{
    // The list is moved out and all state is reset before any reporting, so the record is empty
    // again whatever the report calls do.
    const std::vector<FailedElement> failed = std::move(failedElements);
    ForgetChangeOutcome();
    if (failed.empty()) {
        ReportResourceText(MessageStrings, SuccessItem);
        return;
    }
    // The failure lines are written without an alert, one per element.
    for (const FailedElement& element : failed)
        HostWriteReport(GS::UniString(FailureLine(element).c_str(), CC_UTF8), false);
    ReportError(UnknownErrorItem);
}

void ForgetChangeOutcome()
{
    outcomeDue = false;
    failedElements.clear();
    failedPositions.clear();
}

}
