// Error reports of the add-on: "title: message" from string list ErrorStrings,
// written to the host's report window with an alert.
#ifndef QUANDREL_REPORTERROR_HPP
#define QUANDREL_REPORTERROR_HPP

#include "GSRoot.hpp"

// Shows ErrorStrings item 1, ": " and item `item` (item 2, "Unbekannter Fehler",
// when the list lacks it). The text is at most 1023 bytes, cut at a character
// boundary. Host's main thread.
void ReportError(Int16 item);

#endif
