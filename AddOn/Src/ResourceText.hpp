// Reading one item of a string list of the add-on's own resources.
#ifndef QUANDREL_RESOURCETEXT_HPP
#define QUANDREL_RESOURCETEXT_HPP

#include <string>

#include "UniString.hpp"

namespace ModelBridge {

// The item's UTF-8 text as the host delivers it into a 256-byte buffer; empty
// when the host leaves the buffer empty.
std::string ReadResourceText(short listId, short item);

// Writes the item's text to the report window with an alert.
void ReportResourceText(short listId, short item);

}

#endif
