// IFC properties as the JSON property objects of the callSearch reply.
#include <gtest/gtest.h>
#include <json/json.h>

#include "IfcJson.hpp"

namespace {

// Sets only the kind and IFC type name. The helpers below pair kind 0 with integerNumber, 1 with
// realNumber, 2 with booleanFlag, 3 with integerNumber (logical) and 4 with textValue.
API_IFCPropertyValue Value(Int32 kind, const char* ifcType)
{
    API_IFCPropertyValue value;
    value.primitiveKind = kind;
    value.ifcTypeName = GS::UniString(ifcType, CC_UTF8);
    return value;
}

// The default type IfcLengthMeasure makes the unit follow the length code passed to
// IfcPropertyToJson.
API_IFCPropertyValue Real(double number, const char* ifcType = "IfcLengthMeasure")
{
    API_IFCPropertyValue value = Value(1, ifcType);
    value.realNumber = number;
    return value;
}

API_IFCPropertyValue Integer(Int64 number, const char* ifcType = "IfcInteger")
{
    API_IFCPropertyValue value = Value(0, ifcType);
    value.integerNumber = number;
    return value;
}

// The pset and name are fixed so that every case can check them the same way.
API_IFCProperty Single(const API_IFCPropertyValue& value)
{
    API_IFCProperty property;
    property.psetName = GS::UniString("Pset_DoorCommon", CC_UTF8);
    property.propertyName = GS::UniString("Width", CC_UTF8);
    property.propertyKind = 0;
    property.singleValue = value;
    return property;
}

// Starts from an empty single value and marks the property as kind 1. Only listItems carries the
// values.
API_IFCProperty List(std::initializer_list<API_IFCPropertyValue> items)
{
    API_IFCProperty property = Single(API_IFCPropertyValue());
    property.propertyKind = 1;
    for (const API_IFCPropertyValue& item : items)
        property.listItems.Push(item);
    return property;
}

// Kind 2, with the value in lowerBound and upperBound.
API_IFCProperty Bounded(const API_IFCPropertyValue& lower, const API_IFCPropertyValue& upper)
{
    API_IFCProperty property = Single(API_IFCPropertyValue());
    property.propertyKind = 2;
    property.lowerBound = lower;
    property.upperBound = upper;
    return property;
}

// Writes the value without a trailing line feed, so results compare as short texts such as "0.5"
// or "null".
std::string Compact(const Json::Value& value)
{
    Json::FastWriter writer;
    writer.omitEndingLineFeed();
    return writer.write(value);
}

struct PropertyCase {
    const char* what;
    API_IFCProperty property;
    Int32 lengthUnitCode;
    Int32 angleUnitCode;
    const char* expectedValue;   // compact JSON
    const char* expectedUnit;
};

class IfcPropertyToJsonCases : public ::testing::TestWithParam<PropertyCase> {};

TEST_P(IfcPropertyToJsonCases, ValueAndUnit)
{
    const PropertyCase& c = GetParam();
    const Json::Value result = IfcPropertyToJson(c.property, c.lengthUnitCode, c.angleUnitCode);
    EXPECT_EQ(Compact(result["value"]), c.expectedValue) << c.what;
    EXPECT_EQ(Compact(result["unit"]), c.expectedUnit) << c.what;
    // All four members are always present, even when unit or value is null, and they are listed in
    // sorted order.
    EXPECT_EQ(result.getMemberNames(), (std::vector<std::string> { "name", "pset", "unit", "value" })) << c.what;
    EXPECT_EQ(result["name"].asString(), "Width");
    EXPECT_EQ(result["pset"].asString(), "Pset_DoorCommon");
}

// Length codes traced by these cases are 0 m, 1 cm, 2 mm, 5 foot, 7 inch and 8 dm, with no unit
// for 3, 4 and 6. Angle codes are 2 grad and 3 rad, with no unit for 1.
INSTANTIATE_TEST_SUITE_P(Properties, IfcPropertyToJsonCases, ::testing::Values(
    PropertyCase { "length in mm", Single(Real(0.5)), 2, 0, "0.5", "\"mm\"" },
    PropertyCase { "length code 8 is dm", Single(Real(0.5)), 8, 0, "0.5", "\"dm\"" },
    PropertyCase { "length code 3 has no unit", Single(Real(0.5)), 3, 0, "0.5", "null" },
    PropertyCase { "length code 4 has no unit", Single(Real(0.5)), 4, 0, "0.5", "null" },
    PropertyCase { "length code 6 has no unit", Single(Real(0.5)), 6, 0, "0.5", "null" },
    PropertyCase { "length code 5 is foot", Single(Real(0.5, "IfcPositiveLengthMeasure")), 5, 0, "0.5", "\"foot\"" },
    PropertyCase { "length code 7 is inch", Single(Real(0.5)), 7, 0, "0.5", "\"inch\"" },
    PropertyCase { "angle in grad", Single(Real(0.5, "IfcPlaneAngleMeasure")), 2, 2, "0.5", "\"grad\"" },
    PropertyCase { "angle code 1 has no unit", Single(Real(0.5, "IfcPositivePlaneAngleMeasure")), 2, 1, "0.5", "null" },
    PropertyCase { "angle code 3 is rad", Single(Real(0.5, "IfcPlaneAngleMeasure")), 2, 3, "0.5", "\"rad\"" },
    PropertyCase { "area is m2 whatever the length unit", Single(Real(2.25, "IfcAreaMeasure")), 7, 0, "2.25", "\"m2\"" },
    PropertyCase { "volume has no unit", Single(Real(2.25, "IfcVolumeMeasure")), 0, 0, "2.25", "null" },
    PropertyCase { "measure names keep their letter case", Single(Real(0.5, "IFCLengthMeasure")), 0, 0, "0.5", "null" },
    PropertyCase { "64-bit integer written in full", Single(Integer(5000000000LL)), 0, 0, "5000000000", "null" },
    PropertyCase { "list of one real is an array", List({ Real(0.5) }), 0, 0, "[0.5]", "\"m\"" },
    PropertyCase { "list of mixed kinds is null, unit of the first item", List({ Real(0.5), Integer(3) }), 0, 0, "null", "\"m\"" },
    PropertyCase { "empty list", List({}), 0, 0, "null", "null" },
    PropertyCase { "bounded takes the upper bound's unit", Bounded(Real(1.5, "IfcReal"), Real(2.5)), 1, 0,
                   "{\"lower\":1.5,\"upper\":2.5}", "\"cm\"" },
    PropertyCase { "other property kinds", [] { API_IFCProperty p = Single(Real(0.5)); p.propertyKind = 3; return p; }(),
                   0, 0, "null", "null" }));

struct ValueCase {
    const char* what;
    API_IFCPropertyValue value;
    const char* expected;
};

class IfcValueToJsonCases : public ::testing::TestWithParam<ValueCase> {};

TEST_P(IfcValueToJsonCases, ByPrimitiveKind)
{
    EXPECT_EQ(Compact(IfcValueToJson(GetParam().value)), GetParam().expected) << GetParam().what;
}

// Logical values use integerNumber: 0 gives "FALSE", 2 gives "TRUE", and every other number,
// including 1, -1 and 7, gives "UNKNOWN".
API_IFCPropertyValue Logical(Int64 code)
{
    API_IFCPropertyValue value = Value(3, "IfcLogical");
    value.integerNumber = code;
    return value;
}

API_IFCPropertyValue Text(const char* utf8)
{
    API_IFCPropertyValue value = Value(4, "IfcText");
    value.textValue = GS::UniString(utf8, CC_UTF8);
    return value;
}

API_IFCPropertyValue Boolean(bool flag)
{
    API_IFCPropertyValue value = Value(2, "IfcBoolean");
    value.booleanFlag = flag;
    return value;
}

INSTANTIATE_TEST_SUITE_P(Values, IfcValueToJsonCases, ::testing::Values(
    ValueCase { "logical 0", Logical(0), "\"FALSE\"" },
    ValueCase { "logical 1", Logical(1), "\"UNKNOWN\"" },
    ValueCase { "logical 2", Logical(2), "\"TRUE\"" },
    ValueCase { "logical -1", Logical(-1), "\"UNKNOWN\"" },
    ValueCase { "logical 7", Logical(7), "\"UNKNOWN\"" },
    ValueCase { "negative integer", Integer(-4), "-4" },
    ValueCase { "boolean", Boolean(true), "true" },
    ValueCase { "text", Text("T30"), "\"T30\"" },
    ValueCase { "unknown primitive kind", Value(9, "IfcText"), "null" }));

TEST(IfcValueToJson, TextWithUmlautsArrivesUnchanged)
{
    const Json::Value value = IfcValueToJson(Text("Tür aus Eiche, Größe ß"));
    EXPECT_EQ(value.asString(), "Tür aus Eiche, Größe ß");
}

}
