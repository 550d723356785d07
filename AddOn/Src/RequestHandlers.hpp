// The three request handlers of the page, called by the request dispatch on
// CEF's UI thread. Each replaces the reply text it is given.
#ifndef QUANDREL_REQUESTHANDLERS_HPP
#define QUANDREL_REQUESTHANDLERS_HPP

#include <string>

void GetPluginData(std::string& replyText);
void CallSearch(std::string& replyText);
void CallImportProperties(std::string requestText, std::string& replyText);

#endif
