#include "PluginInfo.hpp"

#include "ReplyTrace.hpp"
#include "ResourceText.hpp"
#include "ResourceIds.hpp"

namespace {

constexpr double HostMajorVersion = 21.0;   // the host version this add-on is built for
constexpr const char* AddOnVersionText = "1.6";
constexpr short LanguageItem = 2;

}

Json::Value BuildPluginInfo()
{
    Json::Value info(Json::objectValue);
    info["plugin"] = true;
    info["Software"] = "ARCHICAD";
    // std::to_string writes fixed notation with six decimals: ArchiCad21.000000.
    info["Version"] = "ArchiCad" + std::to_string(HostMajorVersion);
    info["PluginVersion"] = AddOnVersionText;
    info["language"] = ModelBridge::ReadResourceText(MessageStrings, LanguageItem);
    return info;
}

void GetPluginData(std::string& replyText)
{
    Json::Value root;
    root["source"] = BuildPluginInfo();
    Json::FastWriter writer;
    writer.omitEndingLineFeed();
    replyText = writer.write(root);
    ModelBridge::WriteReplyTrace("Response to GetPluginData:", replyText);
}
