// Reading a project file. Every check names the key path of the offending value.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <set>

#include "ProjectFile.hpp"
#include "SectionContent.hpp"
#include "Win32Stub.hpp"

namespace HostSim {

namespace {

// The message travels as a string of its own: a key may hold U+0000, which what() would cut.
struct ProjectError {
    // Holds the whole "path: problem" text that Fail builds and ReadProject copies into its error.
    std::string message;
};

// A member name as the path shows it: plain names as they are, others quoted
// with control characters, quotes and bytes that are no UTF-8 escaped.
std::string PrintableKey(const std::string& name)
{
    // Dots and brackets join the parts of a path, so a name holding them is quoted: a member a.b
    // under units reads units."a.b" rather than as a deeper key.
    const bool plain = !name.empty() && IsUtf8Text(name)
        && std::all_of(name.begin(), name.end(), [](char c) {
               return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F && c != '"' && c != '\\' && c != '.' && c != '[';
           });
    if (plain)
        return name;
    std::string quoted = "\"";
    char escape[8];
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // A length above 1 is a whole multi-byte character and is copied as it is; 0 marks a byte
        // that starts no valid sequence and is written as \xNN.
        const std::size_t length = Utf8SequenceLength(name, i);
        if (length > 1) {
            quoted.append(name, i, length);
            i += length - 1;
        } else if (length == 0) {
            std::snprintf(escape, sizeof(escape), "\\x%02X", c);
            quoted += escape;
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(escape, sizeof(escape), "\\u%04X", c);
            quoted += escape;
        } else {
            if (c == '"' || c == '\\')
                quoted += '\\';
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

std::string Key(const std::string& path, const std::string& member)
{
    // Path and member are joined by a dot; an empty path yields the bare member, unquoted.
    return path.empty() ? member : path + "." + PrintableKey(member);
}

std::string Index(const std::string& path, Json::ArrayIndex i)
{
    // Index("elements", 1) gives elements[1], and Key on that gives elements[1].guid.
    return path + "[" + std::to_string(i) + "]";
}

[[noreturn]] void Fail(const std::string& path, const std::string& problem)
{
    // Throwing unwinds the whole read at once; ReadProject catches it, so each reader can assume
    // that every earlier check passed.
    throw ProjectError { path + ": " + problem };
}

const Json::Value& Require(const Json::Value& object, const std::string& path, const char* member)
{
    // Callers pass an object already checked by ExpectObject; the message names the missing
    // member's own path, as in elements[0].guid: missing.
    if (!object.isMember(member))
        Fail(Key(path, member), "missing");
    return object[member];
}

void ExpectObject(const Json::Value& value, const std::string& path)
{
    if (!value.isObject())
        Fail(path, "must be an object");
}

void ExpectArray(const Json::Value& value, const std::string& path)
{
    if (!value.isArray())
        Fail(path, "must be an array");
}

// Texts must be UTF-8: the model keeps them as host texts, and other bytes would
// be written back as other characters.
std::string ReadString(const Json::Value& value, const std::string& path)
{
    if (!value.isString())
        Fail(path, "must be a string");
    std::string text = value.asString();
    if (!IsUtf8Text(text))
        Fail(path, "is no UTF-8 text");
    return text;
}

Int64 ReadInt64(const Json::Value& value, const std::string& path)
{
    if (!value.isInt64())
        Fail(path, "must be a whole number");
    return value.asInt64();
}

Int32 ReadInt(const Json::Value& value, const std::string& path)
{
    // A whole number outside 32 bits fails here, though ReadInt64 would take it.
    if (!value.isInt())
        Fail(path, "must be a whole number (32 bits)");
    return value.asInt();
}

double ReadReal(const Json::Value& value, const std::string& path)
{
    // Whole numbers count as numbers here, so 3 reads as 3.0.
    if (!value.isNumeric())
        Fail(path, "must be a number");
    return value.asDouble();
}

bool ReadBool(const Json::Value& value, const std::string& path)
{
    // Only JSON true and false pass; 0 and 1 are refused.
    if (!value.isBool())
        Fail(path, "must be true or false");
    return value.asBool();
}

std::string OptionalString(const Json::Value& object, const std::string& path, const char* member)
{
    // An absent member and an empty text give the same empty result; a member that is present must
    // still be a UTF-8 string.
    return object.isMember(member) ? ReadString(object[member], Key(path, member)) : std::string();
}

API_Guid ReadGuid(const Json::Value& value, const std::string& path)
{
    // The value is checked as a UTF-8 string before it is parsed, so a number fails with "must be
    // a string" rather than "is not a GUID".
    const auto guid = ParseGuid(ReadString(value, path));
    if (!guid)
        Fail(path, "is not a GUID ({xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx})");
    return *guid;
}

std::string ReadWindowsFolder(const Json::Value& value, const std::string& path)
{
    const std::string text = ReadString(value, path);
    // The first checks want a drive letter and a colon, so "c:" alone is too short; ToNativePath
    // must then accept the whole text as a path on the virtual drive.
    if (text.size() < 3 || text[1] != ':' || !std::isalpha(static_cast<unsigned char>(text[0]))
        || !Win32Stub::ToNativePath(text))
        Fail(path, "must be a Windows path on the virtual drive (\"c:\\\\...\")");
    return text;
}

void ReadUnits(const Json::Value& units, const std::string& path, API_WorkingUnitPrefs* prefs)
{
    ExpectObject(units, path);
    // The record is zeroed first, so decimals, area and volume left out of the file stay 0.
    ZeroRecord(prefs);
    prefs->lengthUnit = ReadInt(Require(units, path, "length"), Key(path, "length"));
    prefs->angleUnit = ReadInt(Require(units, path, "angle"), Key(path, "angle"));
    // Each pair ties an optional member to the field it fills, and the field is read only when the
    // member is present.
    const std::pair<const char*, Int32*> optional[] = {
        { "lengthDecimals", &prefs->lenDecimals }, { "angleDecimals", &prefs->angleDecimals },
        { "area", &prefs->areaUnit }, { "volume", &prefs->volumeUnit } };
    for (const auto& [member, target] : optional)
        if (units.isMember(member))
            *target = ReadInt(units[member], Key(path, member));
}

void ReadPlace(const Json::Value& place, const std::string& path, API_PlaceInfo* info)
{
    ExpectObject(place, path);
    // Longitude, latitude and altitude are required; north and time zone stay 0 when left out.
    ZeroRecord(info);
    info->longitude = ReadReal(Require(place, path, "longitude"), Key(path, "longitude"));
    info->latitude = ReadReal(Require(place, path, "latitude"), Key(path, "latitude"));
    info->altitude = ReadReal(Require(place, path, "altitude"), Key(path, "altitude"));
    if (place.isMember("north"))
        info->north = ReadReal(place["north"], Key(path, "north"));
    if (place.isMember("timeZoneInMinutes"))
        info->timeZoneInMinutes = ReadInt(place["timeZoneInMinutes"], Key(path, "timeZoneInMinutes"));
}

void ReadAutotexts(const Json::Value& list, const std::string& path, Model* model)
{
    ExpectArray(list, path);
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const std::string itemPath = Index(path, i);
        // Each entry must be a three-item array: a two-item entry such as ["d", "k"] fails at its
        // own index.
        if (!list[i].isArray() || list[i].size() != 3)
            Fail(itemPath, "must be an array of three texts (description, key, value)");
        std::array<std::string, 3> triple;
        for (Json::ArrayIndex k = 0; k < 3; ++k)
            triple[k] = ReadString(list[i][k], Index(itemPath, k));
        model->autotexts.push_back(triple);
    }
}

void ReadLibraries(const Json::Value& list, const std::string& path, Model* model)
{
    ExpectArray(list, path);
    for (Json::ArrayIndex i = 0; i < list.size(); ++i)
        model->libraries.push_back(ReadWindowsFolder(list[i], Index(path, i)));
}

API_Variant ReadVariant(const Json::Value& value, Int32 valueType, const std::string& path)
{
    API_Variant variant;
    // The variant type is set before the switch, and only the field of that type is filled.
    variant.variantType = valueType;
    switch (valueType) {
    case API_PropertyIntegerValueType: variant.intValue = ReadInt(value, path); break;
    case API_PropertyRealValueType: variant.doubleValue = ReadReal(value, path); break;
    case API_PropertyStringValueType: variant.variantText = GS::UniString::FromUtf8(ReadString(value, path)); break;
    case API_PropertyBooleanValueType: variant.boolValue = ReadBool(value, path); break;
    case API_PropertyGuidValueType: variant.guidValue = ReadGuid(value, path); break;
    default: Fail(path, "has a value type (valueType) that holds no value");
    }
    return variant;
}

std::vector<Int32> ReadIntList(const Json::Value& list, const std::string& path)
{
    ExpectArray(list, path);
    std::vector<Int32> result;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i)
        result.push_back(ReadInt(list[i], Index(path, i)));
    return result;
}

PropertyDefinition ReadDefinition(const Json::Value& object, const std::string& path)
{
    ExpectObject(object, path);
    PropertyDefinition definition;
    // guidText keeps the spelling from the file while guid holds the parsed value; Require has
    // already shown that the guid member exists.
    definition.guidText = ReadString(Require(object, path, "guid"), Key(path, "guid"));
    definition.guid = ReadGuid(object["guid"], Key(path, "guid"));
    definition.name = ReadString(Require(object, path, "name"), Key(path, "name"));
    // Names are the keys under which elements store their values, so an empty one is refused.
    if (definition.name.empty())
        Fail(Key(path, "name"), "must not be empty");
    definition.valueKind = ReadInt(Require(object, path, "valueKind"), Key(path, "valueKind"));
    // valueKind is required, while valueType falls back to the struct's default,
    // API_PropertyStringValueType.
    if (object.isMember("valueType"))
        definition.valueType = ReadInt(object["valueType"], Key(path, "valueType"));
    if (definition.valueType < API_PropertyIntegerValueType || definition.valueType > API_PropertyGuidValueType)
        Fail(Key(path, "valueType"), "must be 1 (integer), 2 (real), 3 (text), 4 (boolean) or 5 (GUID)");
    // The default variant takes the value type even when no default member is given, so its type
    // always matches the definition.
    definition.defaultValue.variantType = definition.valueType;
    if (object.isMember("default"))
        definition.defaultValue = ReadVariant(object["default"], definition.valueType, Key(path, "default"));
    definition.description = OptionalString(object, path, "description");
    if (object.isMember("editable"))
        definition.editable = ReadBool(object["editable"], Key(path, "editable"));
    if (object.isMember("elementTypes"))
        definition.elementTypes = ReadIntList(object["elementTypes"], Key(path, "elementTypes"));
    return definition;
}

void ReadDefinitions(const Json::Value& list, const std::string& path, Model* model)
{
    ExpectArray(list, path);
    std::set<std::string> names;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        PropertyDefinition definition = ReadDefinition(list[i], Index(path, i));
        // GUIDs are checked against the definitions already pushed and names against a set for
        // this list; elements find their properties by name, so either duplicate is refused.
        if (model->FindDefinition(definition.guid) != nullptr)
            Fail(Key(Index(path, i), "guid"), "is used by an earlier definition");
        if (!names.insert(definition.name).second)
            Fail(Key(Index(path, i), "name"), "is used by an earlier definition");
        model->definitions.push_back(std::move(definition));
    }
}

LibPartSection ReadSection(const Json::Value& object, const std::string& path)
{
    ExpectObject(object, path);
    LibPartSection section;
    // The code must be exactly four bytes; ParseFourCC packs the first of them as the highest
    // byte.
    const auto type = ParseFourCC(ReadString(Require(object, path, "type"), Key(path, "type")));
    if (!type)
        Fail(Key(path, "type"), "must be a four-character code such as \"TEXT\"");
    section.type = *type;
    if (object.isMember("subIdent")) {
        const Int32 sub = ReadInt(object["subIdent"], Key(path, "subIdent"));
        // subIdent is read as 32 bits and then bounded to Int16; when absent it stays 0.
        if (sub < INT16_MIN || sub > INT16_MAX)
            Fail(Key(path, "subIdent"), "must fit 16 bits");
        section.subIdent = static_cast<Int16>(sub);
    }
    // An absent content member reaches DecodeContent as an empty text; a failed decode is reported
    // as bad base64.
    const auto content = DecodeContent(OptionalString(object, path, "content"));
    if (!content)
        Fail(Key(path, "content"), "holds bad base64 after \"base64:\"");
    section.content = *content;
    return section;
}

LibPart ReadLibPart(const Json::Value& object, const std::string& path)
{
    ExpectObject(object, path);
    LibPart part;
    part.index = ReadInt(Require(object, path, "index"), Key(path, "index"));
    // Indexes start at 1, as NextLibPartIndex does for an empty map.
    if (part.index <= 0)
        Fail(Key(path, "index"), "must be 1 or more");
    part.name = ReadString(Require(object, path, "name"), Key(path, "name"));
    // The length limit counts UTF-16 units, so a character outside the basic plane counts twice.
    if (part.name.empty() || GS::Utf8ToUtf16(part.name).size() >= API_UniLongNameLen)
        Fail(Key(path, "name"), "must have 1 to 255 characters");
    part.type = object.isMember("type") ? ReadInt(object["type"], Key(path, "type")) : 0;
    if (object.isMember("flags")) {
        const std::vector<Int32> flags = ReadIntList(object["flags"], Key(path, "flags"));
        // Each flag may be given as a signed or unsigned byte, -128 to 255, and the list must have
        // exactly two.
        if (flags.size() != 2 || flags[0] < -128 || flags[0] > 255 || flags[1] < -128 || flags[1] > 255)
            Fail(Key(path, "flags"), "must be two byte values");
        part.flags = { static_cast<char>(flags[0]), static_cast<char>(flags[1]) };
    }
    part.idText = OptionalString(object, path, "idText");
    // This limit counts bytes, not characters.
    if (part.idText.size() >= 128)
        Fail(Key(path, "idText"), "must be shorter than 128 bytes");
    if (object.isMember("folder"))
        part.folder = ReadWindowsFolder(object["folder"], Key(path, "folder"));
    if (object.isMember("sections")) {
        const Json::Value& sections = object["sections"];
        ExpectArray(sections, Key(path, "sections"));
        for (Json::ArrayIndex i = 0; i < sections.size(); ++i)
            part.sections.push_back(ReadSection(sections[i], Index(Key(path, "sections"), i)));
    }
    return part;
}

void ReadLibParts(const Json::Value& list, const std::string& path, Model* model)
{
    ExpectArray(list, path);
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        LibPart part = ReadLibPart(list[i], Index(path, i));
        // The map key is the part's index, so a repeated index would replace the earlier part; it
        // is refused instead.
        if (model->libparts.count(part.index) != 0)
            Fail(Key(Index(path, i), "index"), "is used by an earlier library part");
        model->libparts[part.index] = std::move(part);
    }
}

API_IFCPropertyValue ReadIfcValue(const Json::Value& object, const std::string& path)
{
    ExpectObject(object, path);
    API_IFCPropertyValue value;
    value.ifcTypeName = GS::UniString::FromUtf8(OptionalString(object, path, "ifcType"));
    // found counts the value members present and exactly one is allowed, so both {} and {"real":
    // 1, "text": "a"} fail.
    int found = 0;
    if (object.isMember("integer")) {
        value.primitiveKind = 0;
        value.integerNumber = ReadInt64(object["integer"], Key(path, "integer"));
        ++found;
    }
    if (object.isMember("real")) {
        value.primitiveKind = 1;
        value.realNumber = ReadReal(object["real"], Key(path, "real"));
        ++found;
    }
    if (object.isMember("boolean")) {
        value.primitiveKind = 2;
        value.booleanFlag = ReadBool(object["boolean"], Key(path, "boolean"));
        ++found;
    }
    if (object.isMember("logical")) {
        value.primitiveKind = 3;
        // A logical value is stored in integerNumber like an integer and is told apart only by
        // primitiveKind 3.
        value.integerNumber = ReadInt64(object["logical"], Key(path, "logical"));
        ++found;
    }
    if (object.isMember("text")) {
        value.primitiveKind = 4;
        value.textValue = GS::UniString::FromUtf8(ReadString(object["text"], Key(path, "text")));
        ++found;
    }
    if (found != 1)
        Fail(path, "needs exactly one of real, integer, boolean, logical, text");
    return value;
}

GS::Array<API_IFCPropertyValue> ReadIfcValues(const Json::Value& list, const std::string& path)
{
    ExpectArray(list, path);
    GS::Array<API_IFCPropertyValue> values;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i)
        values.Push(ReadIfcValue(list[i], Index(path, i)));
    return values;
}

API_IFCProperty ReadIfcProperty(const Json::Value& object, const std::string& path)
{
    ExpectObject(object, path);
    API_IFCProperty property;
    property.psetName = GS::UniString::FromUtf8(ReadString(Require(object, path, "pset"), Key(path, "pset")));
    property.propertyName = GS::UniString::FromUtf8(ReadString(Require(object, path, "name"), Key(path, "name")));
    property.propertyDescription = GS::UniString::FromUtf8(OptionalString(object, path, "description"));
    property.propertyKind = ReadInt(Require(object, path, "kind"), Key(path, "kind"));
    // Kind 0 reads one value, 1 a list of items, and 2 lower and upper bounds; any other kind
    // takes items only when present, as enumeration values.
    switch (property.propertyKind) {
    case 0: property.singleValue = ReadIfcValue(Require(object, path, "value"), Key(path, "value")); break;
    case 1: property.listItems = ReadIfcValues(Require(object, path, "items"), Key(path, "items")); break;
    case 2:
        property.lowerBound = ReadIfcValue(Require(object, path, "lower"), Key(path, "lower"));
        property.upperBound = ReadIfcValue(Require(object, path, "upper"), Key(path, "upper"));
        break;
    default:
        if (object.isMember("items"))
            property.enumerationValues = ReadIfcValues(object["items"], Key(path, "items"));
        break;
    }
    return property;
}

void ReadElementProperties(const Json::Value& object, const std::string& path, const Model& model, Element* element)
{
    ExpectObject(object, path);
    // Each member must name a definition read earlier; definition names are unique, so the scan
    // finds at most one match.
    for (const std::string& name : object.getMemberNames()) {
        const PropertyDefinition* definition = nullptr;
        for (const PropertyDefinition& d : model.definitions)
            if (d.name == name)
                definition = &d;
        if (definition == nullptr)
            Fail(Key(path, name), "names no property definition");
        // AppliesTo looks at the element's type, which ReadElement sets before this call.
        if (!definition->AppliesTo(*element))
            Fail(Key(path, name), "the definition does not apply to this element type");
        // The variant is read with the definition's value type, so an integer property refuses a
        // text value.
        element->properties[name] = ReadVariant(object[name], definition->valueType, Key(path, name));
    }
}

void ReadPlacement(const Json::Value& object, const std::string& path, const Model& model, Element* element)
{
    // An element without libPart keeps the zeroed index of its record.
    if (!object.isMember("libPart"))
        return;
    const std::string key = Key(path, "libPart");
    const Int32 index = ReadInt(object["libPart"], key);
    // The type check comes before the lookup, so a libPart on the wrong element type is reported
    // as such even when the index exists.
    if (!element->PlacedFromLibPart())
        Fail(key, "only elements of types 4 to 7 are placed from library parts");
    // Library parts are read before elements in ReadAll, so every part in the file is known here.
    if (model.libparts.count(index) == 0)
        Fail(key, "names no library part of the project");
    element->SetLibPart(index);
}

Element ReadElement(const Json::Value& object, const std::string& path, const Model& model)
{
    ExpectObject(object, path);
    Element element;
    element.guidText = ReadString(Require(object, path, "guid"), Key(path, "guid"));
    element.guid = ReadGuid(object["guid"], Key(path, "guid"));
    element.type = ReadInt(Require(object, path, "type"), Key(path, "type"));
    if (element.type <= API_ZombieElemID || element.type > API_LastElemType)
        Fail(Key(path, "type"), "must be an element type from 1 to 64");
    // The record header repeats type and GUID, so the record on its own names its element.
    element.record.header.typeID = element.type;
    element.record.header.guid = element.guid;
    element.typeName = OptionalString(object, path, "typeName");
    element.ifcType = OptionalString(object, path, "ifcType");
    if (object.isMember("editable"))
        element.editable = ReadBool(object["editable"], Key(path, "editable"));
    // Placement needs the type set above, and so does the properties check below.
    ReadPlacement(object, path, model, &element);
    if (object.isMember("ifc")) {
        const Json::Value& list = object["ifc"];
        ExpectArray(list, Key(path, "ifc"));
        for (Json::ArrayIndex i = 0; i < list.size(); ++i)
            element.ifc.push_back(ReadIfcProperty(list[i], Index(Key(path, "ifc"), i)));
    }
    if (object.isMember("properties"))
        ReadElementProperties(object["properties"], Key(path, "properties"), model, &element);
    // An absent memo gives the same result as an empty one.
    const auto memo = DecodeContent(OptionalString(object, path, "memo"));
    if (!memo)
        Fail(Key(path, "memo"), "holds bad base64 after \"base64:\"");
    element.memoParams = *memo;
    return element;
}

void ReadElements(const Json::Value& list, const std::string& path, Model* model)
{
    ExpectArray(list, path);
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        Element element = ReadElement(list[i], Index(path, i), *model);
        // FindElement's index adds only the elements appended since the last lookup, so checking
        // each new GUID does not rescan the list.
        if (model->FindElement(element.guid) != nullptr)
            Fail(Key(Index(path, i), "guid"), "is used by an earlier element");
        model->elements.push_back(std::move(element));
    }
}

void ReadSelection(const Json::Value& list, const std::string& path, Model* model)
{
    ExpectArray(list, path);
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const API_Guid guid = ReadGuid(list[i], Index(path, i));
        // Selection entries must name elements read above; a GUID listed twice is kept twice.
        if (model->FindElement(guid) == nullptr)
            Fail(Index(path, i), "names no element of the project");
        model->selection.push_back(guid);
    }
}

void ReadAll(const Json::Value& root, Model* model)
{
    // Each section is optional, but the order matters: definitions and library parts come before
    // elements, which are checked against them, and elements come before the selection.
    if (!root.isObject())
        Fail("(project)", "must be a JSON object");
    if (root.isMember("units"))
        ReadUnits(root["units"], "units", &model->units);
    if (root.isMember("place"))
        ReadPlace(root["place"], "place", &model->place);
    if (root.isMember("autotexts"))
        ReadAutotexts(root["autotexts"], "autotexts", model);
    if (root.isMember("libraries"))
        ReadLibraries(root["libraries"], "libraries", model);
    if (root.isMember("propertyDefinitions"))
        ReadDefinitions(root["propertyDefinitions"], "propertyDefinitions", model);
    if (root.isMember("libparts"))
        ReadLibParts(root["libparts"], "libparts", model);
    if (root.isMember("elements"))
        ReadElements(root["elements"], "elements", model);
    if (root.isMember("selection"))
        ReadSelection(root["selection"], "selection", model);
}

}

bool ReadProject(const Json::Value& root, Model* model, std::string* error)
{
    // Everything is read into a fresh model, which is moved into *model only on success, so a
    // failed read leaves the caller's model unchanged.
    Model fresh;
    try {
        ReadAll(root, &fresh);
    } catch (const ProjectError& e) {
        // error may be null when the caller needs only the result.
        if (error != nullptr)
            *error = e.message;
        return false;
    }
    *model = std::move(fresh);
    return true;
}

}
