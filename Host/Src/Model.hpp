// The building model of the simulated host: plain data, copied whole for undo
// and guarded by the host's model lock (HostState::mutex).
#ifndef HOSTSIM_MODEL_HPP
#define HOSTSIM_MODEL_HPP

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "APIdefs.h"
#include "ModelIndex.hpp"

namespace HostSim {

struct Element {
    std::string guidText;   // as the project file spells it
    API_Guid guid {};
    Int32 type = 0;
    std::string typeName;   // UTF-8, may be empty
    std::string ifcType;
    bool editable = true;
    API_Element record {};   // header, library-part index and what ElementChange wrote
    std::vector<API_IFCProperty> ifc;
    std::map<std::string, API_Variant> properties;   // by definition name; absent: the default
    std::string memoParams;                          // bytes of the library-part parameters

    bool PlacedFromLibPart() const { return type >= API_WindowID && type <= API_LampID; }
    Int32 GetLibPart() const;
    void SetLibPart(Int32 index);
    // The IFC property of the same set and name; nullptr when there is none.
    API_IFCProperty* FindIfcProperty(const GS::UniString& psetName, const GS::UniString& propertyName);

    mutable PositionIndex<IfcPropertyKey, IfcPropertyKeyHash> ifcIndex;   // follows `ifc`
};

struct LibPartSection {
    GSType type = 0;
    Int16 subIdent = 0;
    std::string content;   // raw bytes
};

struct LibPart {
    Int32 index = 0;
    std::string name;     // UTF-8
    Int32 type = 0;
    std::array<char, 2> flags {};
    std::string idText;
    std::string folder;   // Windows path on the virtual drive, may be empty
    std::vector<LibPartSection> sections;
};

struct PropertyDefinition {
    std::string guidText;
    API_Guid guid {};
    std::string name;
    std::string description;
    Int32 valueKind = API_PropertySingleCollectionType;
    Int32 valueType = API_PropertyStringValueType;
    API_Variant defaultValue;
    bool editable = true;
    std::vector<Int32> elementTypes;   // empty: applies to every element

    bool AppliesTo(const Element& element) const;
};

struct Model {
    API_WorkingUnitPrefs units {};
    API_PlaceInfo place {};
    std::vector<std::array<std::string, 3>> autotexts;   // (description, key, value)
    std::vector<std::string> libraries;                  // Windows paths
    std::vector<PropertyDefinition> definitions;
    std::map<Int32, LibPart> libparts;
    std::vector<Element> elements;
    std::vector<API_Guid> selection;

    Element* FindElement(const API_Guid& guid);
    const Element* FindElement(const API_Guid& guid) const;
    const PropertyDefinition* FindDefinition(const API_Guid& guid) const;
    Int32 NextLibPartIndex() const;

    mutable PositionIndex<API_Guid, GuidHash> elementIndex;   // follows `elements`
};

// Parses "{8-4-4-4-12}" or the bare form; nullopt for anything else.
std::optional<API_Guid> ParseGuid(const std::string& text);
std::string GuidText(const API_Guid& guid);   // "{...}" upper case
std::string FourCCText(GSType code);
std::optional<GSType> ParseFourCC(const std::string& text);

}

#endif
