// The plugin-info object (which host and which add-on the page talks to) and
// the getPluginData request handler. Runs on the caller's thread (CEF's UI thread).
#ifndef QUANDREL_PLUGININFO_HPP
#define QUANDREL_PLUGININFO_HPP

#include <string>

#include <json/json.h>

// plugin, Software, Version, PluginVersion, language: a new object on every call.
Json::Value BuildPluginInfo();

// Replaces replyText with {"source":<plugin info>} (compact, no ending line feed)
// and traces it in the report window. Cannot fail.
void GetPluginData(std::string& replyText);

#endif
