#include "PluginInfo.hpp"

#include <charconv>

#include "ReplyJson.hpp"
#include "ReplyTrace.hpp"
#include "ResourceText.hpp"
#include "ResourceIds.hpp"

namespace {

constexpr double HostMajorVersion = 21.0;   // the host version this add-on is built for
constexpr const char* AddOnVersionText = "1.6";
constexpr short LanguageItem = 2;

// Fixed notation with six decimals, as std::to_string writes it in the C locale
// (21.000000), but with a decimal point whatever locale the host process runs in.
std::string FixedSixDecimals(double value)
{
    char text[64];
    const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

}

Json::Value BuildPluginInfo()
{
    Json::Value info(Json::objectValue);
    info["plugin"] = true;
    info["Software"] = "ARCHICAD";
    info["Version"] = std::string("ArchiCad") + FixedSixDecimals(HostMajorVersion);   // ArchiCad21.000000
    info["PluginVersion"] = AddOnVersionText;
    info["language"] = ModelBridge::ReadResourceText(MessageStrings, LanguageItem);
    return info;
}

void GetPluginData(std::string& replyText)
{
    Json::Value root;
    root["source"] = BuildPluginInfo();
    replyText = ModelBridge::WriteReplyJson(root, false);
    ModelBridge::WriteReplyTrace("Response to GetPluginData:", replyText);
}
