// IFC properties of the host as the JSON property objects of the callSearch
// reply: name, pset, value and the unit the value is meant in. Stateless; runs
// on the caller's thread (CEF's UI thread) and makes no host call.
#ifndef QUANDREL_IFCJSON_HPP
#define QUANDREL_IFCJSON_HPP

#include <string>

#include <json/json.h>

#include "APIdefs.h"

// A new object with exactly the members name, pset, value, unit.
Json::Value IfcPropertyToJson(const API_IFCProperty& property, Int32 lengthUnitCode, Int32 angleUnitCode);

// One value by its primitive kind; null for kinds outside 0..4.
Json::Value IfcValueToJson(const API_IFCPropertyValue& value);

// 0 "FALSE", 2 "TRUE", every other code "UNKNOWN".
std::string IfcLogicalToString(Int64 logicalCode);

namespace ModelBridge {

// Host text as a JSON string (UTF-8).
Json::Value HostTextToJson(const GS::UniString& text);

// Unit texts of the working-unit codes; null for codes without a text.
Json::Value LengthUnitText(Int32 lengthUnitCode);
Json::Value AngleUnitText(Int32 angleUnitCode);

}

#endif
