/*
 * Handles the page's import request. It parses the JSON text, checks its shape, and picks the
 * selected elements whose IFC type matches the request's Type. It then asks the user to confirm
 * and queues model and manufacturer values, library-part duplicates and IFC property sets for
 * those targets. Checks run in a fixed order: content shape, selection, product fields,
 * confirmation; nothing is queued before the user confirms. Every outcome is one message, wrapped
 * in quotes as the reply.
 */
#include "CallImportProperties.hpp"

#include <exception>

#include <json/json.h>

#include "CallSearch.hpp"
#include "DG.h"
#include "HostOperations.hpp"
#include "IfcImport.hpp"
#include "PendingChanges.hpp"
#include "ResourceIds.hpp"
#include "ResourceText.hpp"

namespace {

// Item numbers in ErrorStrings for the two selection failures, and the alert answer that counts as
// a refusal.
constexpr short SelectionErrorItem = 7;
constexpr short NoMatchingElementItem = 8;
constexpr short CancelButton = 2;

// Outcomes of the import: each becomes the one JSON string of the reply.
constexpr const char* NotAnObject = "JSON object is required.";
constexpr const char* ContentNotAnObject = "JSON object for Content is required.";
constexpr const char* TypeMissing = "Content Type is missing.";
constexpr const char* CategoryMissing = "Content QdCategory is missing.";
constexpr const char* SelectionError = "Selection Error";
constexpr const char* NoMatchingElement = "There is no matching selected elements to this JSON query.";
constexpr const char* ProductNameMissing = "Product name is missing.";
constexpr const char* SupplierNotAnObject = "JSON object for Supplier is required.";
constexpr const char* SupplierNameMissing = "Supplier name is missing.";
constexpr const char* PropertySetsNotAnObject = "JSON object for HasPropertySets is required.";
constexpr const char* PropertySetsNotAnArray = "JSON array for PropertySets is required.";
constexpr const char* UserAbort = "User abort.";
constexpr const char* PropertySetNotAnObject = "JSON object for PropertySet is required.";
constexpr const char* PropertySetNameMissing = "Name of PropertySet is missing.";
constexpr const char* PropertiesNotAnObject = "JSON object for HasProperties is required.";
constexpr const char* BadProperty = "JSON object for Property is required.";

// Adds the quotes without escaping. None of the messages built here contains a quote or backslash,
// so the result reads as one JSON string.
std::string Quoted(const std::string& message)
{
    return "\"" + message + "\"";
}

Json::Value Member(const Json::Value& object, const char* key)
{
    // A missing key gives a null value, which matches none of the type checks. Every caller passes
    // a value already checked to be an object.
    return object.get(key, Json::Value());
}

std::string SuccessMessage(UInt32 count)
{
    // A count of 1 gives "1 element has been modified."; a count of 3 gives "3 elements have been
    // modified."
    return std::to_string(count) + " element" + (count == 1 ? " has" : "s have") + " been modified.";
}

char16_t FoldAsciiCase(char16_t c)
{
    // Only A to Z are folded, so "É" and "é" stay unequal.
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool EqualIgnoringCase(const GS::UniString& a, const GS::UniString& b)
{
    // Lengths in UTF-16 units must match first, which keeps the index loop within both strings.
    if (a.GetLength() != b.GetLength())
        return false;
    for (UIndex i = 0; i < a.GetLength(); ++i) {
        if (FoldAsciiCase(a[i]) != FoldAsciiCase(b[i]))
            return false;
    }
    return true;
}

// The type as the confirmation shows it: a leading "Ifc" (as written) is left out.
GS::UniString TypeForConfirmation(const GS::UniString& type)
{
    GS::UniString shown = type;
    // The prefix test is case-sensitive: "IfcDoor" shows as "Door", but "IFCDOOR" is shown whole,
    // although EqualIgnoringCase matches both.
    if (shown.BeginsWith(GS::UniString("Ifc", CC_UTF8)))
        shown.Delete(0, 3);
    return shown;
}

bool UserConfirms(UInt32 count, const GS::UniString& type)
{
    // The alert's parameters are the count, the shown type, and an "s" only when the count is
    // above 1; a count of 1 gives an empty ending.
    const short answer = DGResAlertParam(HostResourceModule(), ConfirmModificationAlert,
                                         GS::UniString(std::to_string(count).c_str(), CC_UTF8),
                                         TypeForConfirmation(type),
                                         GS::UniString(count > 1 ? "s" : "", CC_UTF8), GS::UniString());
    // Any answer other than item 2 counts as confirmation.
    return answer != CancelButton;
}

// Checks before anything is queued; the message of the first failing check, or nullptr.
const char* CheckContent(const Json::Value& root)
{
    // A null root from ParseRequest fails here first, so an unreadable request is reported as not
    // a JSON object.
    if (root.type() != Json::objectValue)
        return NotAnObject;
    const Json::Value content = Member(root, "Content");
    if (content.type() != Json::objectValue)
        return ContentNotAnObject;
    if (Member(content, "Type").type() != Json::stringValue)
        return TypeMissing;
    if (Member(content, "QdCategory").type() != Json::stringValue)
        return CategoryMissing;
    return nullptr;
}

// This runs only after targets were found. A request with a bad product part still reports a
// selection error first when no matching element is selected.
const char* CheckProduct(const Json::Value& root)
{
    if (Member(root, "Name").type() != Json::stringValue)
        return ProductNameMissing;
    const Json::Value supplier = Member(root, "Supplier");
    if (supplier.type() != Json::objectValue)
        return SupplierNotAnObject;
    if (Member(supplier, "Name").type() != Json::stringValue)
        return SupplierNameMissing;
    // HasPropertySets is read under Content, while Name and Supplier are read at the root.
    const Json::Value propertySets = Member(Member(root, "Content"), "HasPropertySets");
    if (propertySets.type() != Json::objectValue)
        return PropertySetsNotAnObject;
    if (Member(propertySets, "CONTAINS").type() != Json::arrayValue)
        return PropertySetsNotAnArray;
    return nullptr;
}

// The selection step; nullptr when there are targets.
const char* SelectTargets(const GS::UniString& type, GS::Array<API_Guid>& targets)
{
    // Both failures show a host alert from ErrorStrings, in addition to returning the reply text.
    if (!GetSelectedElementsOfType(targets, type)) {
        ModelBridge::ReportResourceText(ErrorStrings, SelectionErrorItem);
        return SelectionError;
    }
    if (targets.IsEmpty()) {
        ModelBridge::ReportResourceText(ErrorStrings, NoMatchingElementItem);
        return NoMatchingElement;
    }
    return nullptr;
}

// Each set is checked while it is queued; sets before a failing one stay queued.
const char* QueuePropertySets(const GS::Array<API_Guid>& targets, const Json::Value& propertySets,
                              const Json::Value& category)
{
    // CheckProduct has already ensured propertySets is an array; each element is checked when its
    // turn comes.
    for (const Json::Value& propertySet : propertySets) {
        if (propertySet.type() != Json::objectValue)
            return PropertySetNotAnObject;
        const Json::Value setName = Member(propertySet, "Name");
        if (setName.type() != Json::stringValue)
            return PropertySetNameMissing;
        const Json::Value hasProperties = Member(propertySet, "HasProperties");
        if (hasProperties.type() != Json::objectValue)
            return PropertiesNotAnObject;
        // Any nonzero result from QueueIfcProperties is reported as a bad property, whatever its
        // cause.
        if (QueueIfcProperties(targets, setName.asString(), Member(hasProperties, "CONTAINS"), category) != 0)
            return BadProperty;
    }
    return nullptr;
}

// A text the reader refuses (empty, not JSON, broken off) gives null, never the
// part read before the break: an import cut short must not be applied. A request
// nested deeper than the reader allows makes it throw; such a text is no object
// either, and the exception must not reach CEF's UI thread.
Json::Value ParseRequest(const std::string& requestText)
{
    Json::Value root;
    try {
        Json::Reader reader;
        // The third argument asks the reader to collect comments.
        if (!reader.parse(requestText, root, true))
            root = Json::Value();
    } catch (const std::exception&) {
        root = Json::Value();
    }
    return root;
}

std::string ImportProduct(const std::string& requestText)
{
    const Json::Value root = ParseRequest(requestText);

    if (const char* refusal = CheckContent(root))
        return refusal;
    const Json::Value content = Member(root, "Content");
    // The type is converted once and used both to match elements and in the confirmation text.
    const GS::UniString type = GS::UniString::FromUtf8(Member(content, "Type").asString());
    GS::Array<API_Guid> targets;
    if (const char* refusal = SelectTargets(type, targets))
        return refusal;
    if (const char* refusal = CheckProduct(root))
        return refusal;
    if (!UserConfirms(targets.GetSize(), type))
        return UserAbort;

    // Lives until this function returns, so it covers all three queueing steps and an early
    // refusal from the property sets.
    const ImportQueueing queueing;
    const std::string productName = Member(root, "Name").asString();
    const std::string supplierName = Member(Member(root, "Supplier"), "Name").asString();
    // Model, manufacturer and part-duplicate entries are queued for every target before any
    // property set is checked.
    QueueModelAndManufacturer(targets, productName, supplierName);
    QueueLibPartDuplicates(targets, productName, supplierName);
    const Json::Value propertySets = Member(Member(content, "HasPropertySets"), "CONTAINS");
    // A refusal here comes after entries are queued. Those entries stay queued, yet the reply
    // names the failure instead of the count.
    if (const char* refusal = QueuePropertySets(targets, propertySets, Member(content, "QdCategory")))
        return refusal;
    // The count is the number of targets, not the number of entries queued or later applied.
    return SuccessMessage(targets.GetSize());
}

}

bool GetSelectedElementsOfType(GS::Array<API_Guid>& targets, const GS::UniString& requestedType)
{
    GS::Array<API_Guid> selection;
    // A failed selection read gives false, which differs from true with no matches. targets is
    // appended to, not cleared.
    if (!GetSelectedElements(selection))
        return false;
    GS::UniString typeName;
    GS::UniString ifcType;
    for (const API_Guid& elemGuid : selection) {
        // Elements whose type texts cannot be read are skipped rather than failing the whole call.
        if (HostGetElementTypeTexts(elemGuid, &typeName, &ifcType) == NoError && EqualIgnoringCase(ifcType, requestedType))
            targets.Push(elemGuid);
    }
    return true;
}

void CallImportProperties(std::string requestText, std::string& replyText)
{
    // Success and refusal alike become the reply text, so the page tells them apart only by the
    // message.
    replyText = Quoted(ImportProduct(requestText));
}
