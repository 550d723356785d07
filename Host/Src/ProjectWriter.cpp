// Writing the model back in the project file's format.
#include "ProjectFile.hpp"
#include "SectionContent.hpp"

namespace HostSim {

namespace {

// Writes the IFC type name plus one key chosen by primitiveKind. Kinds 0 and 3 both come from
// integerNumber (under "integer" and "logical"), 1 from realNumber, 2 from booleanFlag, and any
// other kind writes textValue under "text".
Json::Value WriteIfcValue(const API_IFCPropertyValue& value)
{
    Json::Value object(Json::objectValue);
    object["ifcType"] = value.ifcTypeName.ToUtf8();
    switch (value.primitiveKind) {
    case 0: object["integer"] = Json::Int64(value.integerNumber); break;
    case 1: object["real"] = value.realNumber; break;
    case 2: object["boolean"] = value.booleanFlag; break;
    case 3: object["logical"] = Json::Int64(value.integerNumber); break;
    default: object["text"] = value.textValue.ToUtf8(); break;
    }
    return object;
}

// Keeps the array's order; an empty array writes [].
Json::Value WriteIfcValues(const GS::Array<API_IFCPropertyValue>& values)
{
    Json::Value list(Json::arrayValue);
    for (const API_IFCPropertyValue& value : values)
        list.append(WriteIfcValue(value));
    return list;
}

// A variant type not handled below writes JSON null, so the caller's key is still present with a
// null value.
Json::Value WriteVariant(const API_Variant& variant)
{
    switch (variant.variantType) {
    case API_PropertyIntegerValueType: return variant.intValue;
    case API_PropertyRealValueType: return variant.doubleValue;
    case API_PropertyBooleanValueType: return variant.boolValue;
    case API_PropertyGuidValueType: return GuidText(variant.guidValue);
    case API_PropertyStringValueType: return variant.variantText.ToUtf8();
    default: return Json::Value();
    }
}

Json::Value WriteIntList(const std::vector<Int32>& values)
{
    Json::Value list(Json::arrayValue);
    for (Int32 value : values)
        list.append(value);
    return list;
}

// guid, name, valueKind, valueType and default are always written. The other three keys appear
// only in their unusual case: a non-empty description, editable set to false, or a non-empty
// element type list.
Json::Value WriteDefinition(const PropertyDefinition& definition)
{
    Json::Value object(Json::objectValue);
    object["guid"] = definition.guidText;
    object["name"] = definition.name;
    object["valueKind"] = definition.valueKind;
    object["valueType"] = definition.valueType;
    object["default"] = WriteVariant(definition.defaultValue);
    if (!definition.description.empty())
        object["description"] = definition.description;
    if (!definition.editable)
        object["editable"] = false;
    if (!definition.elementTypes.empty())
        object["elementTypes"] = WriteIntList(definition.elementTypes);
    return object;
}

Json::Value WriteUnits(const API_WorkingUnitPrefs& units)
{
    Json::Value object(Json::objectValue);
    object["length"] = units.lengthUnit;
    object["angle"] = units.angleUnit;
    object["lengthDecimals"] = units.lenDecimals;
    object["angleDecimals"] = units.angleDecimals;
    object["area"] = units.areaUnit;
    object["volume"] = units.volumeUnit;
    return object;
}

Json::Value WritePlace(const API_PlaceInfo& place)
{
    Json::Value object(Json::objectValue);
    object["longitude"] = place.longitude;
    object["latitude"] = place.latitude;
    object["altitude"] = place.altitude;
    object["north"] = place.north;
    object["timeZoneInMinutes"] = place.timeZoneInMinutes;
    return object;
}

// Each autotext entry becomes an inner array of its strings in stored order, so the result is a
// list of lists.
Json::Value WriteAutotexts(const Model& model)
{
    Json::Value list(Json::arrayValue);
    for (const auto& triple : model.autotexts) {
        Json::Value item(Json::arrayValue);
        for (const std::string& text : triple)
            item.append(text);
        list.append(item);
    }
    return list;
}

}

// pset, name and kind are always written, and description only when it is non-empty. The kind then
// picks the payload: 0 writes a single "value", 1 an "items" list, 2 "lower" and "upper" bounds,
// and any other kind writes "items" from enumerationValues, left out when that list is empty.
Json::Value WriteIfcProperty(const API_IFCProperty& property)
{
    Json::Value object(Json::objectValue);
    object["pset"] = property.psetName.ToUtf8();
    object["name"] = property.propertyName.ToUtf8();
    if (!property.propertyDescription.IsEmpty())
        object["description"] = property.propertyDescription.ToUtf8();
    object["kind"] = property.propertyKind;
    switch (property.propertyKind) {
    case 0: object["value"] = WriteIfcValue(property.singleValue); break;
    case 1: object["items"] = WriteIfcValues(property.listItems); break;
    case 2:
        object["lower"] = WriteIfcValue(property.lowerBound);
        object["upper"] = WriteIfcValue(property.upperBound);
        break;
    default:
        if (!property.enumerationValues.IsEmpty())
            object["items"] = WriteIfcValues(property.enumerationValues);
        break;
    }
    return object;
}

Json::Value WriteElement(const Model&, const Element& element)
{
    Json::Value object(Json::objectValue);
    object["guid"] = element.guidText;
    object["type"] = element.type;
    object["typeName"] = element.typeName;
    object["ifcType"] = element.ifcType;
    // libPart appears only for an element placed from a library part with a non-zero index; every
    // other element has no libPart key.
    if (element.PlacedFromLibPart() && element.GetLibPart() != 0)
        object["libPart"] = element.GetLibPart();
    object["editable"] = element.editable;
    Json::Value ifc(Json::arrayValue);
    for (const API_IFCProperty& property : element.ifc)
        ifc.append(WriteIfcProperty(property));
    object["ifc"] = ifc;
    // Properties become a JSON object keyed by property name, with each value written by
    // WriteVariant.
    Json::Value properties(Json::objectValue);
    for (const auto& [name, value] : element.properties)
        properties[name] = WriteVariant(value);
    object["properties"] = properties;
    // Memo parameters go through EncodeContent, so bytes that are not plain UTF-8 text are written
    // as "base64:" text. Empty parameters leave the key out.
    if (!element.memoParams.empty())
        object["memo"] = EncodeContent(element.memoParams);
    return object;
}

Json::Value WriteLibPart(const LibPart& part)
{
    Json::Value object(Json::objectValue);
    object["index"] = part.index;
    object["name"] = part.name;
    object["type"] = part.type;
    Json::Value flags(Json::arrayValue);
    // Each flag byte passes through unsigned char before widening, so a byte 0xFF writes 255
    // rather than -1 where char is signed.
    flags.append(static_cast<int>(static_cast<unsigned char>(part.flags[0])));
    flags.append(static_cast<int>(static_cast<unsigned char>(part.flags[1])));
    object["flags"] = flags;
    object["idText"] = part.idText;
    if (!part.folder.empty())
        object["folder"] = part.folder;
    Json::Value sections(Json::arrayValue);
    for (const LibPartSection& section : part.sections) {
        Json::Value item(Json::objectValue);
        // A section's type is written as text by FourCCText, and its content goes through
        // EncodeContent like element memos do.
        item["type"] = FourCCText(section.type);
        item["subIdent"] = section.subIdent;
        item["content"] = EncodeContent(section.content);
        sections.append(item);
    }
    object["sections"] = sections;
    return object;
}

// Serialises with two-space indentation and appends one final newline.
std::string ProjectFileText(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["precision"] = 17;   // fewer digits do not give every real back (0.1 + 0.2 would read as 0.3)
    return Json::writeString(builder, value) + "\n";
}

// Each collection is written in the iteration order of its container in the model: library parts
// in the order of model.libparts and elements in model order.
Json::Value WriteProject(const Model& model)
{
    Json::Value root(Json::objectValue);
    root["units"] = WriteUnits(model.units);
    root["place"] = WritePlace(model.place);
    root["autotexts"] = WriteAutotexts(model);
    Json::Value libraries(Json::arrayValue);
    for (const std::string& library : model.libraries)
        libraries.append(library);
    root["libraries"] = libraries;
    Json::Value definitions(Json::arrayValue);
    for (const PropertyDefinition& definition : model.definitions)
        definitions.append(WriteDefinition(definition));
    root["propertyDefinitions"] = definitions;
    Json::Value parts(Json::arrayValue);
    for (const auto& [index, part] : model.libparts)
        parts.append(WriteLibPart(part));
    root["libparts"] = parts;
    Json::Value elements(Json::arrayValue);
    for (const Element& element : model.elements)
        elements.append(WriteElement(model, element));
    root["elements"] = elements;
    Json::Value selection(Json::arrayValue);
    // A selected GUID whose element is found writes that element's stored guidText. A GUID with no
    // element is still written, formatted by GuidText, so the list keeps every selection entry.
    for (const API_Guid& guid : model.selection) {
        const Element* element = model.FindElement(guid);
        selection.append(element != nullptr ? element->guidText : GuidText(guid));
    }
    root["selection"] = selection;
    return root;
}

}
