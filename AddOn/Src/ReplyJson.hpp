// The JSON text of the replies: compact, as Json::FastWriter writes it (no
// blank, no line break, members in ascending byte order of their keys, numbers
// alike), except that text outside ASCII stays UTF-8 instead of \u escapes.
// Stateless; runs on the caller's thread.
#ifndef QUANDREL_REPLYJSON_HPP
#define QUANDREL_REPLYJSON_HPP

#include <string>

#include <json/json.h>

namespace ModelBridge {

// `root` as compact JSON; one line feed at the end when endingLineFeed is set.
// A byte sequence in a string that is not UTF-8 is written as U+FFFD.
std::string WriteReplyJson(const Json::Value& root, bool endingLineFeed);

}

#endif
