#include "ApplyQueuedChanges.hpp"

#include <cstring>

#include "HostOperations.hpp"
#include "LibPartDuplication.hpp"
#include "PendingChanges.hpp"
#include "ResourceIds.hpp"
#include "ResourceText.hpp"

namespace {

constexpr short SuccessItem = 3;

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

void ApplyLastIfcEntry()
{
    const UIndex entryIndex = pendingIfcProperties.GetSize() - 1;
    if (!pendingIfcProperties[entryIndex].ifcProperties.IsEmpty())
        HostRunUndoableCommand(UndoStepName(), [entryIndex] { return ApplyIfcProperties(entryIndex); });
    pendingIfcProperties.Delete(entryIndex);
}

void ApplyLastACEntry()
{
    const UIndex entryIndex = pendingACProperties.GetSize() - 1;
    const ElementACProperties& entry = pendingACProperties[entryIndex];
    if (!entry.propertyValues.IsEmpty()) {
        GS::Array<API_Property> properties = ModelBridge::PreparePropertyValues(entry.elemGuid, entry.propertyValues);
        HostRunUndoableCommand(UndoStepName(), [entryIndex, &properties] { return ApplyACProperties(entryIndex, properties); });
    }
    pendingACProperties.Delete(entryIndex);
}

// The library part the element is to use: the product's part, found or made
// from the element's own part. An element without a part of its own (another
// type, index 0, gone since it was queued) gets none, and nothing is searched
// or made for it.
Int32 ProductLibPartFor(const ElementLibPartDuplicate& entry)
{
    if (ModelBridge::LibPartIndexOfElement(entry.elemGuid) == 0)
        return 0;
    const Int32 found = FindLibPartByName(entry.productName);
    return found != 0 ? found : DuplicateLibPart(entry.elemGuid, entry.productName, entry.supplierName);
}

// The search and the duplication run before the undoable step and outside it.
void ApplyLastLibPartEntry()
{
    const UIndex entryIndex = pendingLibPartDuplicates.GetSize() - 1;
    const Int32 libPartIndex = ProductLibPartFor(pendingLibPartDuplicates[entryIndex]);
    HostRunUndoableCommand(UndoStepName(), [entryIndex, libPartIndex] { return ApplyLibPart(entryIndex, libPartIndex); });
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

void MarkLibPartIndex(API_Element& element, API_Element& mask, Int32 libPartIndex)
{
    switch (element.header.typeID) {
        case API_WindowID:
        case API_DoorID:
            element.window.openingBase.libInd = libPartIndex;
            ACAPI_ELEMENT_MASK_SET(mask, API_WindowType, openingBase.libInd);
            break;
        case API_ObjectID:
        case API_LampID:
            element.object.libInd = libPartIndex;
            ACAPI_ELEMENT_MASK_SET(mask, API_ObjectType, libInd);
            break;
        default:
            break;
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
    const bool applied = ApplyOneEntry();
    const bool messageDue = applied && AllQueuesEmpty();
    ReleaseQueueBusy();
    // Shown after the flag is released, so an open alert does not hold up the writers.
    if (messageDue)
        ModelBridge::ReportResourceText(MessageStrings, SuccessItem);
}

GSErrCode ApplyIfcProperties(UIndex entryIndex)
{
    const ElementIFCProperties& entry = pendingIfcProperties[entryIndex];
    for (const API_IFCProperty& property : entry.ifcProperties)
        HostSetIfcProperty(entry.elemGuid, property);
    return NoError;
}

GSErrCode ApplyACProperties(UIndex entryIndex, GS::Array<API_Property>& properties)
{
    HostSetPropertyValues(pendingACProperties[entryIndex].elemGuid, properties);
    return NoError;
}

GSErrCode ApplyLibPart(UIndex entryIndex, Int32 libPartIndex)
{
    SetElementLibPart(pendingLibPartDuplicates[entryIndex].elemGuid, libPartIndex);
    return NoError;
}

void SetElementLibPart(const API_Guid& elemGuid, Int32 libPartIndex)
{
    API_Element element;
    std::memset(&element, 0, sizeof(element));
    element.header.guid = elemGuid;
    if (HostGetElement(&element, 0) != NoError)
        return;
    API_Element mask;
    ACAPI_ELEMENT_MASK_CLEAR(mask);
    if (libPartIndex != 0)
        MarkLibPartIndex(element, mask, libPartIndex);

    API_ElementMemo memo;
    std::memset(&memo, 0, sizeof(memo));
    // Without the memo read, the element's parameters are not written at all
    // (an empty memo would wipe them).
    const UInt64 memoMask = HostGetElementMemo(elemGuid, &memo, APIMemoMask_AddPars) == NoError ? APIMemoMask_AddPars : 0;
    HostChangeElement(&element, &mask, &memo, memoMask, true);
    HostDisposeMemo(&memo);
}
