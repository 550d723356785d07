// Table calls for IFC properties and property definitions and values.
#include "AddOnRecord.hpp"

namespace HostSim {

namespace {

// The checks run in order: a missing element gives APIERR_BADID, no open undo step gives
// APIERR_NEEDSUNDOSCOPE, and a non-editable element gives APIERR_NOTMINE. Writes therefore succeed
// only inside an undoable command.
GSErrCode CheckWritable(const HostState& host, const Element* element)
{
    if (element == nullptr)
        return APIERR_BADID;
    if (!host.undo.IsStepOpen())
        return APIERR_NEEDSUNDOSCOPE;
    if (!element->editable)
        return APIERR_NOTMINE;
    return NoError;
}

// The bool parameter is ignored. The element's stored properties are copied in stored order into a
// cleared array.
GSErrCode GetIFCProperties(API_HostContext* context, const API_Guid& guid, bool, GS::Array<API_IFCProperty>* properties)
{
    HostState* host = StateOf(context);
    if (host == nullptr)
        return APIERR_GENERAL;
    if (properties == nullptr)
        return APIERR_BADPARS;
    ModelLock lock = host->Lock();
    const Element* element = host->model.FindElement(guid);
    if (element == nullptr)
        return APIERR_BADID;
    properties->Clear();
    for (const API_IFCProperty& property : element->ifc)
        properties->Push(property);
    return NoError;
}

// Replaces the property of the same set and name, or adds it.
GSErrCode SetIFCProperty(API_HostContext* context, const API_Guid& guid, const API_IFCProperty& property)
{
    HostState* host = StateOf(context);
    if (host == nullptr)
        return APIERR_GENERAL;
    // Empty set or property names are refused before the lock is taken or the element is looked
    // up.
    if (property.psetName.IsEmpty() || property.propertyName.IsEmpty())
        return APIERR_BADPARS;
    ModelLock lock = host->Lock();
    Element* element = host->model.FindElement(guid);
    if (const GSErrCode check = CheckWritable(*host, element); check != NoError)
        return check;
    // The element is snapshotted before it changes, so abandoning or undoing the step restores its
    // old properties.
    host->undo.WillChange(*element);
    if (API_IFCProperty* existing = element->FindIfcProperty(property.psetName, property.propertyName))
        *existing = property;
    else
        element->ifc.push_back(property);
    return NoError;
}

API_PropertyDefinition ToApiDefinition(const PropertyDefinition& definition)
{
    API_PropertyDefinition result;
    // The definition type is always the custom collection type, and only the single-variant
    // default is filled.
    result.definitionType = API_PropertyCustomCollectionType;
    result.guid = definition.guid;
    result.definitionName = GS::UniString::FromUtf8(definition.name);
    result.description = GS::UniString::FromUtf8(definition.description);
    result.valueKind = definition.valueKind;
    result.valueType = definition.valueType;
    result.defaultValue.singleVariant = definition.defaultValue;
    result.canValueBeEditable = definition.editable;
    return result;
}

GSErrCode GetPropertyDefinitions(API_HostContext* context, const API_Guid& guid, GS::Array<API_PropertyDefinition>* definitions)
{
    HostState* host = StateOf(context);
    if (host == nullptr)
        return APIERR_GENERAL;
    if (definitions == nullptr)
        return APIERR_BADPARS;
    ModelLock lock = host->Lock();
    const Element* element = host->model.FindElement(guid);
    if (element == nullptr)
        return APIERR_BADID;
    definitions->Clear();
    // Only definitions that apply to the element are returned, in model order.
    for (const PropertyDefinition& definition : host->model.definitions)
        if (definition.AppliesTo(*element))
            definitions->Push(ToApiDefinition(definition));
    return NoError;
}

// Fills each property's value; a definition that is unknown or does not apply
// to the element is left as given and makes the result APIERR_BADPROPERTY.
GSErrCode GetPropertyValues(API_HostContext* context, const API_Guid& guid, GS::Array<API_Property>* properties)
{
    HostState* host = StateOf(context);
    if (host == nullptr)
        return APIERR_GENERAL;
    if (properties == nullptr)
        return APIERR_BADPARS;
    ModelLock lock = host->Lock();
    const Element* element = host->model.FindElement(guid);
    if (element == nullptr)
        return APIERR_BADID;
    GSErrCode result = NoError;
    // Every entry is processed even after a failure, so valid entries are still filled. With three
    // properties where the second is unknown, the first and third are filled and the result is
    // APIERR_BADPROPERTY.
    for (API_Property& property : *properties) {
        const PropertyDefinition* definition = host->model.FindDefinition(property.definition.guid);
        if (definition == nullptr || !definition->AppliesTo(*element)) {
            result = APIERR_BADPROPERTY;
            continue;
        }
        property.definition = ToApiDefinition(*definition);
        // The value is reset so no fields of the caller's earlier value remain.
        property.currentValue = API_PropertyValue {};
        const auto stored = element->properties.find(definition->name);
        // Values are stored by definition name. When no value is stored, the definition's default
        // is reported and isDefaultValue is true.
        property.isDefaultValue = stored == element->properties.end();
        property.currentValue.singleVariant = property.isDefaultValue ? definition->defaultValue : stored->second;
    }
    return result;
}

GSErrCode CheckPropertyValue(const Model& model, const Element& element, const API_Property& property)
{
    const PropertyDefinition* definition = model.FindDefinition(property.definition.guid);
    // Unknown, non-applicable and non-editable definitions are all refused with the same code.
    if (definition == nullptr || !definition->AppliesTo(element) || !definition->editable)
        return APIERR_BADPROPERTY;
    // A request to return to the default needs no type check, because it only removes the stored
    // value.
    if (property.isDefaultValue)
        return NoError;
    // Only single-valued kinds can be set, and the variant type must equal the definition's value
    // type.
    if (definition->valueKind != API_PropertySingleCollectionType
        || property.currentValue.singleVariant.variantType != definition->valueType)
        return APIERR_BADPROPERTY;
    return NoError;
}

// All or nothing: one refused property leaves every value as it was.
GSErrCode SetProperties(API_HostContext* context, const API_Guid& guid, const GS::Array<API_Property>& properties)
{
    HostState* host = StateOf(context);
    if (host == nullptr)
        return APIERR_GENERAL;
    ModelLock lock = host->Lock();
    Element* element = host->model.FindElement(guid);
    if (const GSErrCode check = CheckWritable(*host, element); check != NoError)
        return check;
    // A full validation pass runs before the snapshot and the first write, so one refused property
    // changes nothing.
    for (const API_Property& property : properties)
        if (const GSErrCode check = CheckPropertyValue(host->model, *element, property); check != NoError)
            return check;
    host->undo.WillChange(*element);
    for (const API_Property& property : properties) {
        // This lookup cannot fail, because every property passed the validation pass under the
        // same lock.
        const std::string& name = host->model.FindDefinition(property.definition.guid)->name;
        // Erasing the value makes later reads report the default with isDefaultValue set.
        if (property.isDefaultValue)
            element->properties.erase(name);
        else
            element->properties[name] = property.currentValue.singleVariant;
    }
    return NoError;
}

}

void FillPropertyFunctions(API_HostFunctionTable* table)
{
    table->ElementGetIFCProperties = &GetIFCProperties;
    table->ElementSetIFCProperty = &SetIFCProperty;
    table->ElementGetPropertyDefinitions = &GetPropertyDefinitions;
    table->ElementGetPropertyValues = &GetPropertyValues;
    table->ElementSetProperties = &SetProperties;
}

}
