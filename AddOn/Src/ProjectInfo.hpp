// The project object of the callSearch reply: geographic location with a
// one-line site address, the project name and the add-on's language code.
// Runs on the caller's thread (CEF's UI thread); only reads host data.
#ifndef QUANDREL_PROJECTINFO_HPP
#define QUANDREL_PROJECTINFO_HPP

#include <json/json.h>

#include "UniString.hpp"

// Location (Longitude, Latitude, Altitude, Address), Name, language; all always
// present: 0 and empty texts when a host query fails.
Json::Value BuildProjectInfo();

namespace ModelBridge {

struct SiteTexts {
    GS::UniString address1, address2, address3, postBox, postCode, city, state, country;
};

// The site parts joined into one line: blanks between the address lines and the
// post box, ", " before post code (or city), state and country, a blank between
// post code and city. Empty parts are left out with their separator.
GS::UniString JoinSiteAddress(const SiteTexts& site);

}

#endif
