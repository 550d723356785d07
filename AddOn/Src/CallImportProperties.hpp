// The callImportProperties request: a product described as JSON is, after the
// user's confirmation, queued for the matching selected elements (properties
// "Model" and "Manufacturer", the product's library part, its IFC properties).
// Runs on CEF's UI thread; changes nothing in the model itself.
#ifndef QUANDREL_CALLIMPORTPROPERTIES_HPP
#define QUANDREL_CALLIMPORTPROPERTIES_HPP

#include <string>

#include "APIdefs.h"

// Replaces replyText, on every path, with one JSON string: the outcome message.
void CallImportProperties(std::string requestText, std::string& replyText);

// The targets of an import: the selected elements whose IFC entity (the second
// text of the element-type query) equals requestedType, ignoring the letter
// case of A-Z, in selection order. An element whose type query fails is no
// target. false when the selection cannot be read.
bool GetSelectedElementsOfType(GS::Array<API_Guid>& targets, const GS::UniString& requestedType);

#endif
