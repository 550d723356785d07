/*
 * Turns host IFC property records into the JSON objects of a reply, each with name, pset, value
 * and unit. IfcPropertyToJson chooses the value by propertyKind: a single value, a list through
 * ListItemsToJson, or a lower/upper object for a bounded value. Every primitive goes through
 * IfcValueToJson. The measure name of the chosen value feeds UnitOfMeasure, which maps angle and
 * length measures through AngleUnitText and LengthUnitText. The only shared state is the
 * function-local MeasureNames, built on first use.
 */
#include "IfcJson.hpp"

namespace ModelBridge {

Json::Value HostTextToJson(const GS::UniString& text)
{
    return Json::Value(text.ToUtf8());
}

// Codes outside the six cases give null, so the reply's unit is null rather than a guessed text.
Json::Value LengthUnitText(Int32 lengthUnitCode)
{
    switch (lengthUnitCode) {
        case 0: return Json::StaticString("m");
        case 1: return Json::StaticString("cm");
        case 2: return Json::StaticString("mm");
        case 5: return Json::StaticString("foot");
        case 7: return Json::StaticString("inch");
        case 8: return Json::StaticString("dm");
        default: return Json::Value();
    }
}

Json::Value AngleUnitText(Int32 angleUnitCode)
{
    switch (angleUnitCode) {
        case 0: return Json::StaticString("deg");
        case 2: return Json::StaticString("grad");
        case 3: return Json::StaticString("rad");
        default: return Json::Value();
    }
}

}

namespace {

enum PropertyKind : Int32 { SingleValueKind = 0, ListValueKind = 1, BoundedValueKind = 2 };

// The list items as an array; null when there are none or when their primitive
// kinds differ from the first item's. The measure name is the first item's.
Json::Value ListItemsToJson(const GS::Array<API_IFCPropertyValue>& items, const GS::UniString*& measureName)
{
    // With no items, measureName is left as the caller set it (the empty noMeasure in
    // IfcPropertyToJson), so the unit comes out null too.
    if (items.IsEmpty())
        return Json::Value();
    // Set before the kind check, so a mixed list still reports the first item's measure: items
    // real, real, integer give a null value but the unit of item 0's measure.
    measureName = &items[0].ifcTypeName;
    Json::Value list;
    for (const API_IFCPropertyValue& item : items) {
        if (item.primitiveKind != items[0].primitiveKind)
            return Json::Value();
        list.append(IfcValueToJson(item));
    }
    return list;
}

// The measure names that carry a unit, decoded once.
struct MeasureNames {
    GS::UniString planeAngle { "IfcPlaneAngleMeasure", CC_UTF8 };
    GS::UniString positivePlaneAngle { "IfcPositivePlaneAngleMeasure", CC_UTF8 };
    GS::UniString length { "IfcLengthMeasure", CC_UTF8 };
    GS::UniString positiveLength { "IfcPositiveLengthMeasure", CC_UTF8 };
    GS::UniString area { "IfcAreaMeasure", CC_UTF8 };
};

const MeasureNames& Measures()
{
    // A local static, initialised once on the first call; later calls reuse the already decoded
    // strings instead of converting the literals each time.
    static const MeasureNames names;
    return names;
}

// The first matching rule decides; names are compared whole, letter case included.
Json::Value UnitOfMeasure(const GS::UniString& measureName, Int32 lengthUnitCode, Int32 angleUnitCode)
{
    const MeasureNames& measures = Measures();
    // Example: "IfcLengthMeasure" with length code 2 gives "mm"; "ifclengthmeasure" matches no
    // rule and gives null.
    if (measureName == measures.planeAngle || measureName == measures.positivePlaneAngle)
        return ModelBridge::AngleUnitText(angleUnitCode);
    if (measureName == measures.length || measureName == measures.positiveLength)
        return ModelBridge::LengthUnitText(lengthUnitCode);
    // Area always reports "m2", whatever the working-unit codes are.
    if (measureName == measures.area)
        return Json::StaticString("m2");
    return Json::Value();
}

}

std::string IfcLogicalToString(Int64 logicalCode)
{
    // Code 1 and every code other than 0 and 2 fall through to "UNKNOWN".
    if (logicalCode == 0)
        return "FALSE";
    if (logicalCode == 2)
        return "TRUE";
    return "UNKNOWN";
}

Json::Value IfcValueToJson(const API_IFCPropertyValue& value)
{
    switch (value.primitiveKind) {
        // Cast to Json::Int64 so the full 64-bit integer is kept in the JSON value.
        case 0: return Json::Value(static_cast<Json::Int64>(value.integerNumber));
        case 1: return Json::Value(value.realNumber);
        case 2: return Json::Value(value.booleanFlag);
        // The logical kind is stored in integerNumber and becomes text, not a boolean.
        case 3: return Json::Value(IfcLogicalToString(value.integerNumber));
        case 4: return ModelBridge::HostTextToJson(value.textValue);
        default: return Json::Value();
    }
}

Json::Value IfcPropertyToJson(const API_IFCProperty& property, Int32 lengthUnitCode, Int32 angleUnitCode)
{
    Json::Value result(Json::objectValue);
    result[Json::StaticString("name")] = ModelBridge::HostTextToJson(property.propertyName);
    result[Json::StaticString("pset")] = ModelBridge::HostTextToJson(property.psetName);

    // An empty static string, so measureName always points at a living string and an unknown
    // property kind yields a null unit.
    static const GS::UniString noMeasure;
    const GS::UniString* measureName = &noMeasure;
    Json::Value value;
    switch (property.propertyKind) {
        case SingleValueKind:
            measureName = &property.singleValue.ifcTypeName;
            value = IfcValueToJson(property.singleValue);
            break;
        case ListValueKind:
            value = ListItemsToJson(property.listItems, measureName);
            break;
        case BoundedValueKind:
            // A bounded value takes its unit from the upper bound's measure name only; the lower
            // bound's name is not consulted.
            measureName = &property.upperBound.ifcTypeName;
            value = Json::Value(Json::objectValue);
            value[Json::StaticString("lower")] = IfcValueToJson(property.lowerBound);
            value[Json::StaticString("upper")] = IfcValueToJson(property.upperBound);
            break;
        default:
            break;
    }
    result[Json::StaticString("value")] = std::move(value);
    // Runs after the switch, so the pointer refers to whichever measure name the chosen branch
    // selected.
    result[Json::StaticString("unit")] = UnitOfMeasure(*measureName, lengthUnitCode, angleUnitCode);
    return result;
}
