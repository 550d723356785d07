#include "ApplyQueuedChanges.hpp"

#include <cstring>

#include "ChangeOutcome.hpp"
#include "HostOperations.hpp"
#include "LibPartDuplication.hpp"
#include "PendingChanges.hpp"

namespace {

using PropertyValuePairs = GS::Array<GS::Pair<GS::UniString, GS::UniString>>;

const GS::UniString& UndoStepName()
{
    static const GS::UniString name("Quandrel", CC_UTF8);
    return name;
}

const GS::UniString* FirstValueOf(const PropertyValuePairs& values, const GS::UniString& name)
{
    for (const auto& pair : values) {
        if (pair.first == name)
            return &pair.second;
    }
    return nullptr;
}

// Runs a step inside the undoable command "Quandrel". A command the host does
// not run is a failed change; so is a failed host call inside the step.
void RunStep(const API_Guid& elemGuid, ChangeKind kind, const std::function<GSErrCode()>& step)
{
    if (HostRunUndoableCommand(UndoStepName(), step) != NoError)
        ModelBridge::RecordFailedChange(elemGuid, kind);
}

void ApplyLastIfcEntry()
{
    const UIndex entryIndex = pendingIfcProperties.GetSize() - 1;
    const ElementIFCProperties& entry = pendingIfcProperties[entryIndex];
    if (!entry.ifcProperties.IsEmpty())
        RunStep(entry.elemGuid, ChangeKind::IfcProperties, [entryIndex] { return ApplyIfcProperties(entryIndex); });
    pendingIfcProperties.Delete(entryIndex);
}

void ApplyLastACEntry()
{
    const UIndex entryIndex = pendingACProperties.GetSize() - 1;
    const ElementACProperties& entry = pendingACProperties[entryIndex];
    if (!entry.propertyValues.IsEmpty()) {
        GS::Array<API_Property> properties = ModelBridge::PreparePropertyValues(entry.elemGuid, entry.propertyValues);
        RunStep(entry.elemGuid, ChangeKind::PropertyValues,
                [entryIndex, &properties] { return ApplyACProperties(entryIndex, properties); });
    }
    pendingACProperties.Delete(entryIndex);
}

// The product's part, found or made from the element's own part; 0 for none.
Int32 ProductLibPartFor(const ElementLibPartDuplicate& entry)
{
    const Int32 found = FindLibPartByName(entry.productName);
    return found != 0 ? found : DuplicateLibPart(entry.elemGuid, entry.productName, entry.supplierName);
}

// The search and the duplication run before the undoable step and outside it,
// and only for an element placed from a part of its own: for others (another
// type, index 0, gone since it was queued) nothing is searched or made, and
// there is nothing to change. An element with a part of its own that gets no
// product part has not been changed.
void ApplyLastLibPartEntry()
{
    const UIndex entryIndex = pendingLibPartDuplicates.GetSize() - 1;
    const ElementLibPartDuplicate& entry = pendingLibPartDuplicates[entryIndex];
    const bool ownPart = ModelBridge::LibPartIndexOfElement(entry.elemGuid) != 0;
    const Int32 libPartIndex = ownPart ? ProductLibPartFor(entry) : 0;
    if (ownPart && libPartIndex == 0)
        ModelBridge::RecordFailedChange(entry.elemGuid, ChangeKind::LibPart);
    const auto step = [entryIndex, libPartIndex] { return ApplyLibPart(entryIndex, libPartIndex); };
    if (ownPart)
        RunStep(entry.elemGuid, ChangeKind::LibPart, step);
    else
        HostRunUndoableCommand(UndoStepName(), step);   // written back as it is: nothing that could fail
    pendingLibPartDuplicates.Delete(entryIndex);
}

// false when all three queues are empty.
bool ApplyOneEntry()
{
    if (!pendingIfcProperties.IsEmpty())
        ApplyLastIfcEntry();
    else if (!pendingACProperties.IsEmpty())
        ApplyLastACEntry();
    else if (!pendingLibPartDuplicates.IsEmpty())
        ApplyLastLibPartEntry();
    else
        return false;
    return true;
}

bool AllQueuesEmpty()
{
    return pendingIfcProperties.IsEmpty() && pendingACProperties.IsEmpty() && pendingLibPartDuplicates.IsEmpty();
}

// false for types without a library part: nothing is marked.
bool MarkLibPartIndex(API_Element& element, API_Element& mask, Int32 libPartIndex)
{
    switch (element.header.typeID) {
        case API_WindowID:
        case API_DoorID:
            element.window.openingBase.libInd = libPartIndex;
            ACAPI_ELEMENT_MASK_SET(mask, API_WindowType, openingBase.libInd);
            return true;
        case API_ObjectID:
        case API_LampID:
            element.object.libInd = libPartIndex;
            ACAPI_ELEMENT_MASK_SET(mask, API_ObjectType, libInd);
            return true;
        default:
            return false;
    }
}

}

namespace ModelBridge {

GS::Array<API_Property> PreparePropertyValues(const API_Guid& elemGuid, const PropertyValuePairs& values)
{
    GS::Array<API_PropertyDefinition> definitions;
    HostGetPropertyDefinitions(elemGuid, &definitions);
    GS::Array<API_Property> properties;
    for (const API_PropertyDefinition& definition : definitions) {
        if (definition.valueKind != API_PropertySingleCollectionType || FirstValueOf(values, definition.definitionName) == nullptr)
            continue;
        API_Property property;
        property.definition = definition;
        properties.Push(property);
    }
    HostGetPropertyValues(elemGuid, &properties);
    for (API_Property& property : properties) {
        if (const GS::UniString* value = FirstValueOf(values, property.definition.definitionName)) {
            property.currentValue.singleVariant.variantType = API_PropertyStringValueType;
            property.currentValue.singleVariant.variantText = *value;
            property.isDefaultValue = false;
        }
    }
    return properties;
}

}

void ApplyNextQueuedChange()
{
    if (!TryTakeQueueBusy())
        return;
    if (ApplyOneEntry())
        ModelBridge::RecordAppliedEntry();
    // An import still queueing may add entries whose outcome belongs to the same
    // message; the first idle event after it that finds the queues empty tells it.
    const bool messageDue = ModelBridge::ChangeOutcomeDue() && AllQueuesEmpty() && !ImportIsQueueing();
    ReleaseQueueBusy();
    // Shown after the flag is released, so an open alert does not hold up the writers.
    if (messageDue)
        ModelBridge::ReportChangeOutcome();
}

// The steps return 0 whatever their host calls gave, so that the host never
// rolls back what a step did write; what failed is recorded instead.
GSErrCode ApplyIfcProperties(UIndex entryIndex)
{
    const ElementIFCProperties& entry = pendingIfcProperties[entryIndex];
    bool allWritten = true;
    for (const API_IFCProperty& property : entry.ifcProperties) {
        if (HostSetIfcProperty(entry.elemGuid, property) != NoError)
            allWritten = false;   // the others are still written
    }
    if (!allWritten)
        ModelBridge::RecordFailedChange(entry.elemGuid, ChangeKind::IfcProperties);
    return NoError;
}

GSErrCode ApplyACProperties(UIndex entryIndex, GS::Array<API_Property>& properties)
{
    const API_Guid& elemGuid = pendingACProperties[entryIndex].elemGuid;
    if (HostSetPropertyValues(elemGuid, properties) != NoError)
        ModelBridge::RecordFailedChange(elemGuid, ChangeKind::PropertyValues);
    return NoError;
}

GSErrCode ApplyLibPart(UIndex entryIndex, Int32 libPartIndex)
{
    const API_Guid& elemGuid = pendingLibPartDuplicates[entryIndex].elemGuid;
    if (SetElementLibPart(elemGuid, libPartIndex) != NoError)
        ModelBridge::RecordFailedChange(elemGuid, ChangeKind::LibPart);
    return NoError;
}

GSErrCode SetElementLibPart(const API_Guid& elemGuid, Int32 libPartIndex)
{
    API_Element element;
    std::memset(&element, 0, sizeof(element));
    element.header.guid = elemGuid;
    if (const GSErrCode read = HostGetElement(&element, 0); read != NoError)
        return read;
    API_Element mask;
    ACAPI_ELEMENT_MASK_CLEAR(mask);
    const bool marked = libPartIndex != 0 && MarkLibPartIndex(element, mask, libPartIndex);

    API_ElementMemo memo;
    std::memset(&memo, 0, sizeof(memo));
    // Without the memo read, the element's parameters are not written at all
    // (an empty memo would wipe them).
    const UInt64 memoMask = HostGetElementMemo(elemGuid, &memo, APIMemoMask_AddPars) == NoError ? APIMemoMask_AddPars : 0;
    const GSErrCode changed = HostChangeElement(&element, &mask, &memo, memoMask, true);
    HostDisposeMemo(&memo);
    // Written back unchanged, nothing was asked of the host that could fail.
    return marked ? changed : NoError;
}
