/*
 * Turns IFC properties given as JSON into host property records and queues them for elements.
 * Values go through JsonToIfcValue, and properties of the three IFC property types go through
 * ConvertValuesByType and ConvertIfcProperty. QueueIfcProperties converts a whole set once and
 * appends the records to each target's entry in pendingIfcProperties under the queue lock. Every
 * conversion returns Converted (0) or NotConverted (1); ConvertIfcProperty overwrites its result
 * only when the whole property converts.
 */
#include "IfcImport.hpp"

#include <cstring>
#include <limits>

#include "PendingChanges.hpp"

namespace {

constexpr Int16 Converted = 0;
constexpr Int16 NotConverted = 1;

GS::UniString DecodeUtf8(const std::string& text)
{
    return GS::UniString(Utf8ToWide(text.data(), text.size()).get());
}

// Integers of the request: -2147483648 to 4294967295.
bool IntegerOfRequest(const Json::Value& value, Int64& result)
{
    // Signed JSON integers must lie between the Int32 minimum and the UInt32 maximum: -1 and
    // 3000000000 pass, while -2147483649 and 4294967296 do not.
    if (value.type() == Json::intValue) {
        const Json::Int64 number = value.asInt64();
        if (number < std::numeric_limits<Int32>::min() || number > static_cast<Json::Int64>(std::numeric_limits<UInt32>::max()))
            return false;
        result = number;
        return true;
    }
    // Reached only for unsigned JSON integers, since JsonToIfcValue calls this only for intValue
    // and uintValue.
    const Json::UInt64 number = value.asUInt64();
    if (number > std::numeric_limits<UInt32>::max())
        return false;
    result = static_cast<Int64>(number);
    return true;
}

// The property's own name as text; false for a number, an array or an object.
bool PropertyNameText(const Json::Value& name, std::string& text)
{
    switch (name.type()) {
        // A null name gives an empty own name, so the full name becomes the category followed by a
        // trailing space.
        case Json::nullValue: text.clear(); return true;
        case Json::stringValue: text = name.asString(); return true;
        case Json::booleanValue: text = name.asBool() ? "true" : "false"; return true;
        default: return false;
    }
}

Int16 ConvertListItems(const Json::Value& listValues, GS::Array<API_IFCPropertyValue>& items)
{
    if (listValues.type() != Json::arrayValue)
        return NotConverted;
    for (const Json::Value& item : listValues) {
        API_IFCPropertyValue record;
        // One item that does not convert fails the whole list. Items pushed before it stay in the
        // array, which the caller then discards along with its record. An empty array converts to
        // no items.
        if (JsonToIfcValue(record, item) != Converted)
            return NotConverted;
        items.Push(record);
    }
    return Converted;
}

Int16 ConvertValuesByType(const Json::Value& property, API_IFCProperty& result)
{
    // Type must match one of the three names exactly, letter case included; a missing or non-text
    // Type fails.
    const Json::Value type = property.get("Type", Json::Value());
    if (type.type() != Json::stringValue)
        return NotConverted;
    const std::string typeText = type.asString();
    if (typeText == "IfcPropertySingleValue") {
        // propertyKind codes used here: 0 single value, 1 list, 2 bounded.
        result.propertyKind = 0;
        return JsonToIfcValue(result.singleValue, property.get("NominalValue", Json::Value()));
    }
    if (typeText == "IfcPropertyBoundedValue") {
        result.propertyKind = 2;
        // The lower bound must convert before the upper is tried. A missing bound reads as null
        // and fails the property.
        if (JsonToIfcValue(result.lowerBound, property.get("LowerBoundValue", Json::Value())) != Converted)
            return NotConverted;
        return JsonToIfcValue(result.upperBound, property.get("UpperBoundValue", Json::Value()));
    }
    if (typeText == "IfcPropertyListValue") {
        result.propertyKind = 1;
        return ConvertListItems(property.get("ListValues", Json::Value()), result.listItems);
    }
    return NotConverted;
}

}

std::unique_ptr<GS::UniChar[]> Utf8ToWide(const char* text, size_t length)
{
    const std::u16string decoded = GS::Utf8ToUtf16(std::string_view(text, length));
    // One extra unit holds the terminating zero that the UniString is later built from.
    std::unique_ptr<GS::UniChar[]> wide(new GS::UniChar[decoded.size() + 1]);
    std::memcpy(wide.get(), decoded.data(), decoded.size() * sizeof(GS::UniChar));
    wide[decoded.size()] = 0;
    return wide;
}

Int16 JsonToIfcValue(API_IFCPropertyValue& valueRecord, const Json::Value& value)
{
    // Only the field of the chosen primitive kind is set, with its IFC type name. Null, arrays and
    // objects fail and leave the record unchanged.
    switch (value.type()) {
        case Json::intValue:
        case Json::uintValue: {
            Int64 number = 0;
            if (!IntegerOfRequest(value, number))
                return NotConverted;
            valueRecord.integerNumber = number;
            valueRecord.primitiveKind = 0;
            valueRecord.ifcTypeName = GS::UniString("IfcInteger", CC_UTF8);
            return Converted;
        }
        case Json::realValue:
            valueRecord.realNumber = value.asDouble();
            valueRecord.primitiveKind = 1;
            valueRecord.ifcTypeName = GS::UniString("IfcReal", CC_UTF8);
            return Converted;
        case Json::booleanValue:
            valueRecord.booleanFlag = value.asBool();
            valueRecord.primitiveKind = 2;
            valueRecord.ifcTypeName = GS::UniString("IfcBoolean", CC_UTF8);
            return Converted;
        case Json::stringValue:
            valueRecord.textValue = DecodeUtf8(value.asString());
            valueRecord.primitiveKind = 4;
            valueRecord.ifcTypeName = GS::UniString("IfcText", CC_UTF8);
            return Converted;
        default:
            return NotConverted;
    }
}

namespace ModelBridge {

Int16 ConvertIfcProperty(const std::string& setName, const Json::Value& property, const Json::Value& category,
                         API_IFCProperty& result)
{
    if (property.type() != Json::objectValue)
        return NotConverted;
    std::string ownName;
    if (!PropertyNameText(property.get("Name", Json::Value()), ownName))
        return NotConverted;
    API_IFCProperty record;
    record.psetName = DecodeUtf8(setName);
    const std::string categoryText = category.isString() ? category.asString() : std::string();
    // The name is the category, a space and the own name: category Door and name FireRating give
    // "Door FireRating", and a non-text category gives " FireRating".
    record.propertyName = DecodeUtf8(categoryText + " " + ownName);
    if (ConvertValuesByType(property, record) != Converted)
        return NotConverted;
    result = std::move(record);
    return Converted;
}

}

Int16 JsonToIfcProperty(UIndex entryIndex, const std::string& setName, const Json::Value& property,
                        const Json::Value& category)
{
    API_IFCProperty record;
    if (ModelBridge::ConvertIfcProperty(setName, property, category, record) != Converted)
        return NotConverted;
    // entryIndex must already index an entry of pendingIfcProperties.
    pendingIfcProperties[entryIndex].ifcProperties.Push(std::move(record));
    return Converted;
}

Int16 QueueIfcProperties(const GS::Array<API_Guid>& targets, std::string setName, Json::Value properties,
                         const Json::Value& category)
{
    // A set that is not an array queues nothing for any target.
    if (properties.type() != Json::arrayValue)
        return NotConverted;

    // A property converts the same way for every element, so the set is converted
    // once, outside the lock: the properties before the first one that does not
    // convert are queued for every element.
    GS::Array<API_IFCProperty> converted;
    Int16 result = Converted;
    for (const Json::Value& property : properties) {
        API_IFCProperty record;
        result = ModelBridge::ConvertIfcProperty(setName, property, category, record);
        if (result != Converted)
            break;
        converted.Push(std::move(record));
    }

    for (const API_Guid& elemGuid : targets) {
        // The lock is taken and released per element, so other users of the queue can run between
        // targets.
        TakeQueueBusy();
        ElementIFCProperties& entry = pendingIfcProperties[FindOrAppendEntry(pendingIfcProperties, pendingIfcIndex, elemGuid)];
        for (const API_IFCProperty& record : converted)
            entry.ifcProperties.Push(record);
        ReleaseQueueBusy();
    }
    // Converted only when every property converted, also for an empty set; otherwise the code of
    // the first property that failed.
    return result;
}
