/*
 * Plain model records with small lookups: elements by GUID and IFC properties by set and name go
 * through PositionIndex caches, the library-part slot depends on the element type, and helpers
 * turn GUIDs and four-character codes into the texts the project file uses and back.
 */
#include "Model.hpp"

#include <algorithm>

namespace HostSim {

Int32 Element::GetLibPart() const
{
    // Windows and doors keep the index in the opening part of the record, and objects and lamps in
    // the object part; any other type yields 0, and SetLibPart leaves such elements unchanged.
    if (type == API_WindowID || type == API_DoorID)
        return record.door.openingBase.libInd;
    if (type == API_ObjectID || type == API_LampID)
        return record.object.libInd;
    return 0;
}

void Element::SetLibPart(Int32 index)
{
    if (type == API_WindowID || type == API_DoorID)
        record.door.openingBase.libInd = index;
    else if (type == API_ObjectID || type == API_LampID)
        record.object.libInd = index;
}

bool PropertyDefinition::AppliesTo(const Element& element) const
{
    return elementTypes.empty()
        || std::find(elementTypes.begin(), elementTypes.end(), element.type) != elementTypes.end();
}

API_IFCProperty* Element::FindIfcProperty(const GS::UniString& psetName, const GS::UniString& propertyName)
{
    // Both names are compared as UTF-16 units; the returned pointer points into ifc and stays good
    // only until that vector changes.
    const std::size_t at = ifcIndex.Find(ifc, IfcPropertyKey(psetName.Units(), propertyName.Units()),
                                         [](const API_IFCProperty& property) {
                                             return IfcPropertyKey(property.psetName.Units(), property.propertyName.Units());
                                         });
    return at == ifcIndex.None ? nullptr : &ifc[at];
}

Element* Model::FindElement(const API_Guid& guid)
{
    const std::size_t at = elementIndex.Find(elements, guid, [](const Element& element) { return element.guid; });
    return at == elementIndex.None ? nullptr : &elements[at];
}

const Element* Model::FindElement(const API_Guid& guid) const
{
    return const_cast<Model*>(this)->FindElement(guid);
}

const PropertyDefinition* Model::FindDefinition(const API_Guid& guid) const
{
    for (const PropertyDefinition& definition : definitions)
        if (definition.guid == guid)
            return &definition;
    return nullptr;
}

Int32 Model::NextLibPartIndex() const
{
    // libparts is ordered by key, so rbegin holds the highest index: with 1, 3 and 7 in use the
    // next is 8, and an empty map gives 1.
    return libparts.empty() ? 1 : libparts.rbegin()->first + 1;
}

std::optional<API_Guid> ParseGuid(const std::string& text)
{
    const GS::Guid guid(text.c_str());
    // A null parse result passes only for a text made of braces, hyphens and zeros that is 36 or
    // 38 characters long, the lengths of the bare and braced forms.
    if (guid.IsNull() && text.find_first_not_of("{}-0") != std::string::npos)
        return std::nullopt;
    if (guid.IsNull() && text.size() != 36 && text.size() != 38)
        return std::nullopt;
    return GSGuid2APIGuid(guid);
}

std::string GuidText(const API_Guid& guid)
{
    return "{" + APIGuidToString(guid).ToUtf8() + "}";
}

std::string FourCCText(GSType code)
{
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i)
        text[static_cast<std::size_t>(i)] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
    return text;
}

std::optional<GSType> ParseFourCC(const std::string& text)
{
    if (text.size() != 4)
        return std::nullopt;
    GSType code = 0;
    for (char c : text)
        code = (code << 8) | static_cast<unsigned char>(c);
    return code;
}

}
