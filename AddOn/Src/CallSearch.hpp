// The callSearch request: the selection as a product search (type names as
// categories, IFC properties as property filters) with a context. Runs on CEF's
// UI thread; reads the model through the host operations, takes no lock.
#ifndef QUANDREL_CALLSEARCH_HPP
#define QUANDREL_CALLSEARCH_HPP

#include <string>

#include <json/json.h>

#include "APIdefs.h"

// Appends the GUIDs of the selected elements, in the host's order (the array is
// not emptied first). true when the selection was read, also when nothing is
// selected; false when the host refused it.
bool GetSelectedElements(GS::Array<API_Guid>& selection);

// Removes every element without a type name from the working selection and
// returns [{"name":"product_categories","value":<type names or null>}].
Json::Value BuildBasicFilters(GS::Array<API_Guid>& selection);

// One property object per IFC property of every element, in order; null when none.
Json::Value BuildPropertyFilters(const GS::Array<API_Guid>& selection);

// Replaces replyText with the reply (compact JSON ending in one line feed), or
// "{}" when the selection cannot be read or is empty.
void CallSearch(std::string& replyText);

#endif
