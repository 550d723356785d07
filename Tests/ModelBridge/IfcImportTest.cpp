// JSON properties of the import request into queued host IFC properties.
#include <gtest/gtest.h>
#include <json/json.h>

#include "IfcImport.hpp"
#include "ModelBridgeFixture.hpp"
#include "PendingChanges.hpp"

using namespace ModelBridgeTest;

namespace {

// Uses EXPECT rather than ASSERT because gtest's fatal assertions cannot be used in a function
// that returns a value.
Json::Value Parse(const std::string& text)
{
    Json::Value value;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, value)) << text;
    return value;
}

struct ValueCase {
    // Wrapping the literal in an array and taking item 0 lets scalars, null, arrays and objects
    // all go through the same parse.
    const char* json;   // the value as the request writes it, inside [ ]
    // Whether JsonToIfcValue accepts the value, returning 0, or rejects it, returning 1.
    bool converts;
    // The expected primitiveKind: 0 integer, 1 real, 2 boolean, 4 text in these cases.
    Int32 kind;
    const char* ifcType;
};

class JsonToIfcValueCases : public ::testing::TestWithParam<ValueCase> {};

TEST_P(JsonToIfcValueCases, ByJsonType)
{
    const ValueCase& c = GetParam();
    const Json::Value value = Parse(std::string("[") + c.json + "]")[0];
    API_IFCPropertyValue record;
    // Prefilled so that a rejected value can be shown to leave the record's text alone.
    record.textValue = GS::UniString("untouched", CC_UTF8);
    const Int16 result = JsonToIfcValue(record, value);
    ASSERT_EQ(result, c.converts ? 0 : 1) << c.json;
    if (!c.converts) {
        // A rejected value also leaves the type name empty, as it was on construction.
        EXPECT_EQ(record.ifcTypeName.ToUtf8(), "") << c.json;
        EXPECT_EQ(record.textValue.ToUtf8(), "untouched") << c.json;
        return;
    }
    EXPECT_EQ(record.primitiveKind, c.kind) << c.json;
    EXPECT_EQ(record.ifcTypeName.ToUtf8(), c.ifcType) << c.json;
}

// Integers are accepted from -2147483648 up to 4294967295, which covers both the signed and the
// unsigned 32-bit range. One past either end, 4294967296 or -2147483649, is rejected.
INSTANTIATE_TEST_SUITE_P(Values, JsonToIfcValueCases, ::testing::Values(
    ValueCase { "4294967295", true, 0, "IfcInteger" },
    ValueCase { "2147483648", true, 0, "IfcInteger" },
    ValueCase { "-2147483648", true, 0, "IfcInteger" },
    ValueCase { "0", true, 0, "IfcInteger" },
    ValueCase { "4294967296", false, 0, "" },
    ValueCase { "-2147483649", false, 0, "" },
    ValueCase { "1.5", true, 1, "IfcReal" },
    ValueCase { "2e3", true, 1, "IfcReal" },
    ValueCase { "1.0", true, 1, "IfcReal" },
    ValueCase { "123456789012345678901234567890", true, 1, "IfcReal" },
    ValueCase { "true", true, 2, "IfcBoolean" },
    ValueCase { "false", true, 2, "IfcBoolean" },
    ValueCase { "\"T30\"", true, 4, "IfcText" },
    ValueCase { "null", false, 0, "" },
    ValueCase { "[1]", false, 0, "" },
    ValueCase { "{\"a\":1}", false, 0, "" }));

// Reuses one record across conversions, and each conversion writes the field that belongs to its
// kind.
TEST(JsonToIfcValue, NumbersKeepTheirValue)
{
    API_IFCPropertyValue record;
    ASSERT_EQ(JsonToIfcValue(record, Parse("[4294967295]")[0]), 0);
    // 4294967295 survives unchanged, so integerNumber is wider than 32 bits.
    EXPECT_EQ(record.integerNumber, 4294967295LL);
    ASSERT_EQ(JsonToIfcValue(record, Parse("[-2147483648]")[0]), 0);
    EXPECT_EQ(record.integerNumber, -2147483648LL);
    ASSERT_EQ(JsonToIfcValue(record, Parse("[2e3]")[0]), 0);
    EXPECT_EQ(record.realNumber, 2000.0);
    ASSERT_EQ(JsonToIfcValue(record, Parse("[\"Größe\"]")[0]), 0);
    EXPECT_EQ(record.textValue.ToUtf8(), "Größe");
}

// Takes a pointer and a byte count. Building a u16string from the result reads up to a zero, so
// the output must be terminated. The door emoji must come out as a UTF-16 surrogate pair to match
// u"...".
TEST(Utf8ToWide, DecodesAndTerminates)
{
    const std::string text = "Tür 🚪";
    const std::unique_ptr<GS::UniChar[]> wide = Utf8ToWide(text.data(), text.size());
    EXPECT_EQ(std::u16string(wide.get()), u"Tür 🚪");
}

struct PropertyCase {
    const char* what;
    const char* json;
    bool converts;
    // The converter prefixes the category and a blank, so "Breite" in category "Türen" becomes
    // "Türen Breite".
    const char* name;   // propertyName when it converts
    // Expected propertyKind: 0 single value, 1 list, 2 bounded.
    Int32 kind;
};

class ConvertIfcPropertyCases : public ::testing::TestWithParam<PropertyCase> {};

TEST_P(ConvertIfcPropertyCases, Converts)
{
    const PropertyCase& c = GetParam();
    API_IFCProperty property;
    // The pset name and the category are fixed for every case, so only the property JSON varies.
    const Int16 result = ModelBridge::ConvertIfcProperty("Pset_Größe", Parse(c.json), Json::Value("Türen"), property);
    ASSERT_EQ(result, c.converts ? 0 : 1) << c.what;
    if (c.converts) {
        EXPECT_EQ(property.propertyName.ToUtf8(), c.name) << c.what;
        EXPECT_EQ(property.psetName.ToUtf8(), "Pset_Größe") << c.what;
        EXPECT_EQ(property.propertyKind, c.kind) << c.what;
    }
}

// A missing Name still gets the category prefix and trailing blank, and a boolean Name is written
// as text. Number or object names are rejected.
INSTANTIATE_TEST_SUITE_P(Properties, ConvertIfcPropertyCases, ::testing::Values(
    PropertyCase { "single", R"({"Name":"Breite","Type":"IfcPropertySingleValue","NominalValue":0.9})", true, "Türen Breite", 0 },
    PropertyCase { "no name ends with the blank", R"({"Type":"IfcPropertySingleValue","NominalValue":1})", true, "Türen ", 0 },
    PropertyCase { "name true", R"({"Name":true,"Type":"IfcPropertySingleValue","NominalValue":1})", true, "Türen true", 0 },
    PropertyCase { "name a number", R"({"Name":3,"Type":"IfcPropertySingleValue","NominalValue":1})", false, "", 0 },
    PropertyCase { "name an object", R"({"Name":{},"Type":"IfcPropertySingleValue","NominalValue":1})", false, "", 0 },
    PropertyCase { "bounded", R"({"Name":"R","Type":"IfcPropertyBoundedValue","LowerBoundValue":1,"UpperBoundValue":2.5})",
                   true, "Türen R", 2 },
    PropertyCase { "bounded without upper", R"({"Name":"R","Type":"IfcPropertyBoundedValue","LowerBoundValue":1})", false, "", 0 },
    PropertyCase { "list", R"({"Name":"L","Type":"IfcPropertyListValue","ListValues":[1,"a",true]})", true, "Türen L", 1 },
    PropertyCase { "empty list", R"({"Name":"L","Type":"IfcPropertyListValue","ListValues":[]})", true, "Türen L", 1 },
    PropertyCase { "list with null", R"({"Name":"L","Type":"IfcPropertyListValue","ListValues":[1,null]})", false, "", 0 },
    PropertyCase { "list values not an array", R"({"Name":"L","Type":"IfcPropertyListValue","ListValues":1})", false, "", 0 },
    PropertyCase { "enumerated type", R"({"Name":"E","Type":"IfcPropertyEnumeratedValue","NominalValue":1})", false, "", 0 },
    PropertyCase { "type in other letter case", R"({"Name":"E","Type":"ifcPropertySingleValue","NominalValue":1})", false, "", 0 },
    PropertyCase { "type missing", R"({"Name":"E","NominalValue":1})", false, "", 0 },
    PropertyCase { "single without value", R"({"Name":"E","Type":"IfcPropertySingleValue"})", false, "", 0 },
    PropertyCase { "not an object", R"([1])", false, "", 0 }));

// The pending queues are shared global state, so they are cleared both before and after each test
// to keep entries from leaking into the next one.
class QueueIfcPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override { ClearQueues(); }
    void TearDown() override { ClearQueues(); }

    const GS::Array<API_Guid> targets { ElementApiGuid(1), ElementApiGuid(2) };
    const Json::Value category = Json::Value("Türen");
};

// Each target gets its own entry in target order, and each entry holds the full set in request
// order.
TEST_F(QueueIfcPropertiesTest, EveryTargetGetsTheSetInRequestOrder)
{
    const Json::Value properties = Parse(R"([{"Name":"A","Type":"IfcPropertySingleValue","NominalValue":"x"},
                                             {"Name":"B","Type":"IfcPropertyListValue","ListValues":[1,2]}])");
    ASSERT_EQ(QueueIfcProperties(targets, "Pset", properties, category), 0);
    const std::vector<ElementIFCProperties> queue = IfcQueue();
    ASSERT_EQ(queue.size(), 2u);
    for (UIndex i = 0; i < 2; ++i) {
        EXPECT_EQ(queue[i].elemGuid, targets[i]);
        ASSERT_EQ(queue[i].ifcProperties.GetSize(), 2u);
        EXPECT_EQ(queue[i].ifcProperties[0].propertyName.ToUtf8(), "Türen A");
        EXPECT_EQ(queue[i].ifcProperties[1].listItems.GetSize(), 2u);
    }
}

// Input that is not an array is rejected before any entry is made, so the queue stays empty.
TEST_F(QueueIfcPropertiesTest, NotAnArrayQueuesNothingAndMakesNoEntry)
{
    EXPECT_EQ(QueueIfcProperties(targets, "Pset", Json::Value(), category), 1);
    EXPECT_EQ(QueueIfcProperties(targets, "Pset", Parse("{}"), category), 1);
    EXPECT_TRUE(IfcQueue().empty());
}

// An empty array still succeeds and creates one entry per target, each with no properties.
TEST_F(QueueIfcPropertiesTest, EmptyArrayMakesEmptyEntries)
{
    EXPECT_EQ(QueueIfcProperties(targets, "Pset", Json::Value(Json::arrayValue), category), 0);
    const std::vector<ElementIFCProperties> queue = IfcQueue();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_TRUE(queue[0].ifcProperties.IsEmpty());
    EXPECT_TRUE(queue[1].ifcProperties.IsEmpty());
}

// Property B has no Type, so conversion stops there. A is already queued for both targets, C is
// never added, and the call returns 1.
TEST_F(QueueIfcPropertiesTest, BadPropertyKeepsOnlyThePropertiesBeforeIt)
{
    const Json::Value properties = Parse(R"([{"Name":"A","Type":"IfcPropertySingleValue","NominalValue":1},
                                             {"Name":"B","NominalValue":2},
                                             {"Name":"C","Type":"IfcPropertySingleValue","NominalValue":3}])");
    EXPECT_EQ(QueueIfcProperties(targets, "Pset", properties, category), 1);
    const std::vector<ElementIFCProperties> queue = IfcQueue();
    ASSERT_EQ(queue.size(), 2u);
    for (const ElementIFCProperties& entry : queue) {
        ASSERT_EQ(entry.ifcProperties.GetSize(), 1u);
        EXPECT_EQ(entry.ifcProperties[0].propertyName.ToUtf8(), "Türen A");
    }
}

// A second import finds the existing entries by element guid and appends to them. The result is
// still two entries, now holding A, B, A, B.
TEST_F(QueueIfcPropertiesTest, SecondImportAppendsToTheSameEntries)
{
    const Json::Value properties = Parse(R"([{"Name":"A","Type":"IfcPropertySingleValue","NominalValue":1},
                                             {"Name":"B","Type":"IfcPropertySingleValue","NominalValue":2}])");
    ASSERT_EQ(QueueIfcProperties(targets, "Pset", properties, category), 0);
    ASSERT_EQ(QueueIfcProperties(targets, "Pset", properties, category), 0);
    const std::vector<ElementIFCProperties> queue = IfcQueue();
    ASSERT_EQ(queue.size(), 2u);
    ASSERT_EQ(queue[0].ifcProperties.GetSize(), 4u);
    const char* expected[] = { "Türen A", "Türen B", "Türen A", "Türen B" };
    for (UIndex i = 0; i < 4; ++i)
        EXPECT_EQ(queue[0].ifcProperties[i].propertyName.ToUtf8(), expected[i]);
}

TEST_F(QueueIfcPropertiesTest, JsonToIfcPropertyAppendsOnlyWhatConverts)
{
    // JsonToIfcProperty works on the pending array directly, so the test holds the busy flag
    // itself. It uses only EXPECT until the release, so a failure still reaches ReleaseQueueBusy.
    TakeQueueBusy();
    const UIndex entry = FindOrAppendEntry(pendingIfcProperties, pendingIfcIndex, ElementApiGuid(1));
    EXPECT_EQ(JsonToIfcProperty(entry, "Pset", Parse(R"({"Name":"A","Type":"IfcPropertySingleValue","NominalValue":1})"),
                                category), 0);
    EXPECT_EQ(JsonToIfcProperty(entry, "Pset", Parse(R"({"Name":"A","Type":"IfcPropertyBoundedValue","LowerBoundValue":1})"),
                                category), 1);
    // The count is read while the flag is held; the check runs after the release.
    const USize count = pendingIfcProperties[entry].ifcProperties.GetSize();
    ReleaseQueueBusy();
    EXPECT_EQ(count, 1u);
}

}
