// The IFC half of the import: the properties of one property set of the request
// (JSON) become host IFC property records, queued per target element in
// pendingIfcProperties. Runs on CEF's UI thread; no host call.
#ifndef QUANDREL_IFCIMPORT_HPP
#define QUANDREL_IFCIMPORT_HPP

#include <memory>
#include <string>

#include <json/json.h>

#include "APIdefs.h"

// 0: every property converted (or there were none) and was queued for every
// target; 1: properties is not an array (nothing queued, no entry made), or a
// property does not convert (each target keeps the properties before it).
// Takes queueBusy once per target element.
Int16 QueueIfcProperties(const GS::Array<API_Guid>& targets, std::string setName, Json::Value properties,
                         const Json::Value& category);

// The caller holds queueBusy for the whole call. Converts one property and
// appends it to pendingIfcProperties[entryIndex]; 1 when it does not convert
// (nothing appended).
Int16 JsonToIfcProperty(UIndex entryIndex, const std::string& setName, const Json::Value& property,
                        const Json::Value& category);

// 0: converted (value member, primitiveKind and ifcTypeName set); 1: not
// converted, the record left untouched.
Int16 JsonToIfcValue(API_IFCPropertyValue& valueRecord, const Json::Value& value);

// UTF-8 text decoded into a new NUL-terminated UTF-16 text owned by the caller.
std::unique_ptr<GS::UniChar[]> Utf8ToWide(const char* text, size_t length);

namespace ModelBridge {

// One property converted into `property`, without queueing; 1 when it does not convert.
Int16 ConvertIfcProperty(const std::string& setName, const Json::Value& property, const Json::Value& category,
                         API_IFCProperty& result);

}

#endif
