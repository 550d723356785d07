/*
 * Answers the search request from the current selection. It reads the selected elements and drops
 * those whose type texts cannot be read or have no type name. From the rest it builds the category
 * filter, the IFC property filters and the GUID list of the context. BuildBasicFilters must run
 * before BuildPropertyFilters and GuidTexts, because it trims the working selection in place; that
 * way all three parts describe the same elements. A selection that cannot be read, or an empty
 * one, is reported through the error resource list and answered with an empty object.
 */
#include "CallSearch.hpp"

#include "HostOperations.hpp"
#include "IfcJson.hpp"
#include "PluginInfo.hpp"
#include "ProjectInfo.hpp"
#include "ReplyJson.hpp"
#include "ReplyTrace.hpp"
#include "ResourceIds.hpp"
#include "ResourceText.hpp"

namespace {

constexpr short SelectionErrorItem = 7;
constexpr short NothingSelectedItem = 9;

// Each GUID becomes its text form in a JSON array. An empty selection leaves the value null rather
// than an empty array, since only append turns it into an array.
Json::Value GuidTexts(const GS::Array<API_Guid>& selection)
{
    Json::Value uuids;
    for (const API_Guid& elemGuid : selection) {
        char text[64] = {};
        APIGuid2GSGuid(elemGuid).ConvertToString(text);
        uuids.append(text);
    }
    return uuids;
}

// The working-unit record starts zeroed, so a failed query gives the codes 0 (m, deg).
API_WorkingUnitPrefs ReadWorkingUnits()
{
    API_WorkingUnitPrefs units;
    std::memset(&units, 0, sizeof(units));
    // The record to fill goes in the first pointer argument; the selector for the working units is
    // passed in the second, cast from its number.
    HostEnvironmentQuery(APIEnv_GetPreferencesID, &units, reinterpret_cast<void*>(APIPrefs_WorkingUnitsID), nullptr);
    return units;
}

}

bool GetSelectedElements(GS::Array<API_Guid>& selection)
{
    API_SelectionInfo selectionInfo;
    std::memset(&selectionInfo, 0, sizeof(selectionInfo));
    GS::Array<API_Neig> selNeigs;
    const GSErrCode err = HostGetSelection(&selectionInfo, &selNeigs, true, true, 0);
    // The marquee's coordinate handle is freed before the error code is examined, so it is
    // released on every path, also when nothing is selected.
    BMKillHandle(&selectionInfo.marquee.coords);
    if (err == APIERR_NOSEL)
        return true;
    if (err != NoError)
        return false;
    // A successful read whose selection type is empty adds no GUID and still counts as a read
    // selection.
    if (selectionInfo.typeID != API_SelEmpty) {
        for (const API_Neig& neig : selNeigs)
            selection.Push(neig.guid);
    }
    return true;
}

Json::Value BuildBasicFilters(GS::Array<API_Guid>& selection)
{
    Json::Value categories;
    GS::UniString typeName;
    GS::UniString secondText;
    // The index advances only when an element is kept. After Delete, the next element has moved
    // into place i, so no element is skipped.
    for (UIndex i = 0; i < selection.GetSize();) {
        if (HostGetElementTypeTexts(selection[i], &typeName, &secondText) == NoError && !typeName.IsEmpty()) {
            categories.append(ModelBridge::HostTextToJson(typeName));
            ++i;
        } else {
            selection.Delete(i);
        }
    }
    Json::Value filter(Json::objectValue);
    filter["name"] = "product_categories";
    filter["value"] = std::move(categories);
    Json::Value filters(Json::arrayValue);
    filters.append(std::move(filter));
    return filters;
}

Json::Value BuildPropertyFilters(const GS::Array<API_Guid>& selection)
{
    Json::Value filters;
    const API_WorkingUnitPrefs units = ReadWorkingUnits();
    GS::Array<API_IFCProperty> properties;
    for (const API_Guid& elemGuid : selection) {
        properties.Clear();
        if (HostGetIfcProperties(elemGuid, false, &properties) != NoError)
            continue;
        for (const API_IFCProperty& property : properties)
            filters.append(IfcPropertyToJson(property, units.lengthUnit, units.angleUnit));
    }
    return filters;
}

void CallSearch(std::string& replyText)
{
    GS::Array<API_Guid> selection;
    if (!GetSelectedElements(selection)) {
        ModelBridge::ReportResourceText(ErrorStrings, SelectionErrorItem);
        replyText = "{}";
        return;
    }
    if (selection.IsEmpty()) {
        ModelBridge::ReportResourceText(ErrorStrings, NothingSelectedItem);
        replyText = "{}";
        return;
    }

    Json::Value context = BuildPluginInfo();
    // The context is the plugin info without its plugin member; the element GUIDs and the project
    // info are added to it below.
    context.removeMember("plugin");
    Json::Value root(Json::objectValue);
    // Built first because it removes the untyped elements, so the property filters and uuids below
    // cover only elements with a category. If every element is removed, the reply still goes out,
    // with null lists.
    root["basic_filters"] = BuildBasicFilters(selection);
    root["property_filters"] = BuildPropertyFilters(selection);
    context["Data"]["uuids"] = GuidTexts(selection);
    context["project"] = BuildProjectInfo();
    root["context"] = std::move(context);

    replyText = ModelBridge::WriteReplyJson(root, true);
    ModelBridge::WriteReplyTrace("Response to CallSearch:", replyText);
}
