/*
 * Builds the project object from two host queries. The place settings give longitude, latitude and
 * altitude, and the project autotexts give the site parts and the project name. JoinSiteAddress
 * joins the site parts into one address line, and the language code is read from the add-on's
 * message resource. A failed query leaves zeros or empty texts, and the object is still built.
 */
#include "ProjectInfo.hpp"

#include "HostOperations.hpp"
#include "IfcJson.hpp"
#include "ResourceIds.hpp"
#include "ResourceText.hpp"

namespace {

constexpr short LanguageItem = 2;

struct ProjectTexts {
    ModelBridge::SiteTexts site;
    GS::UniString projectName;
};

// The slot an autotext key fills, nullptr for keys outside the nine.
GS::UniString* SlotOfKey(ProjectTexts& texts, const GS::UniString& key)
{
    if (key == "SITEADDRESS1") return &texts.site.address1;
    if (key == "SITEADDRESS2") return &texts.site.address2;
    if (key == "SITEADDRESS3") return &texts.site.address3;
    if (key == "SITEPOSTBOX") return &texts.site.postBox;
    if (key == "SITEPOSTCODE") return &texts.site.postCode;
    if (key == "SITECITY") return &texts.site.city;
    if (key == "SITESTATE") return &texts.site.state;
    if (key == "SITECOUNTRY") return &texts.site.country;
    if (key == "PROJECTNAME") return &texts.projectName;
    return nullptr;
}

// Autotext entries are (ignored text, key, value); a later entry of a key wins.
ProjectTexts ReadProjectTexts()
{
    ProjectTexts texts;
    GS::Array<GS::ArrayFB<GS::UniString, 3>> autoTexts;
    // On any query error every text stays empty.
    if (HostAutoTextQuery(APIAny_GetAutoTextsID, &autoTexts, reinterpret_cast<void*>(1), nullptr) != NoError)
        return texts;
    for (const auto& entry : autoTexts) {
        // An entry shorter than three texts has no value, so it is skipped.
        if (entry.GetSize() < 3)
            continue;
        // Keys outside the nine give nullptr and are dropped.
        if (GS::UniString* slot = SlotOfKey(texts, entry[1]))
            *slot = entry[2];
    }
    return texts;
}

void AddPart(GS::UniString& address, const char* separator, const GS::UniString& part)
{
    if (part.IsEmpty())
        return;
    // A separator is written only after earlier text, so the line never starts with one.
    if (!address.IsEmpty())
        address += separator;
    address += part;
}

// The record is cleared first, so a failed query gives zeros.
API_PlaceInfo ReadPlace()
{
    API_PlaceInfo place;
    // The record is zeroed byte by byte, so every field the query does not fill reads as 0.
    std::memset(&place, 0, sizeof(place));
    HostEnvironmentQuery(APIEnv_GetPlaceSetsID, &place, nullptr, nullptr);
    return place;
}

Json::Value BuildLocation(const API_PlaceInfo& place, const ModelBridge::SiteTexts& site)
{
    Json::Value location(Json::objectValue);
    // The coordinates are copied as the place record holds them, with no conversion.
    location["Longitude"] = place.longitude;
    location["Latitude"] = place.latitude;
    location["Altitude"] = place.altitude;
    location["Address"] = ModelBridge::HostTextToJson(ModelBridge::JoinSiteAddress(site));
    return location;
}

}

namespace ModelBridge {

GS::UniString JoinSiteAddress(const SiteTexts& site)
{
    GS::UniString address;
    AddPart(address, " ", site.address1);
    AddPart(address, " ", site.address2);
    AddPart(address, " ", site.address3);
    AddPart(address, " ", site.postBox);
    // The post code decides what goes before the city. With address1 "A", post code "P" and city
    // "C", the result is "A, P C". Without a post code it is "A, C".
    if (!site.postCode.IsEmpty()) {
        AddPart(address, ", ", site.postCode);
        AddPart(address, " ", site.city);
    } else {
        AddPart(address, ", ", site.city);
    }
    AddPart(address, ", ", site.state);
    AddPart(address, ", ", site.country);
    return address;
}

}

Json::Value BuildProjectInfo()
{
    Json::Value project(Json::objectValue);
    const API_PlaceInfo place = ReadPlace();   // the host is asked for the place before the autotexts
    const ProjectTexts texts = ReadProjectTexts();
    project["Location"] = BuildLocation(place, texts.site);
    project["Name"] = ModelBridge::HostTextToJson(texts.projectName);
    project["language"] = ModelBridge::ReadResourceText(MessageStrings, LanguageItem);
    return project;
}
