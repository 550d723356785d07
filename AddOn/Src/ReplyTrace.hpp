// The trace of a request's reply in the host's report window.
#ifndef QUANDREL_REPLYTRACE_HPP
#define QUANDREL_REPLYTRACE_HPP

#include <string>

namespace ModelBridge {

// Writes "- - - - - - - - - -\n" + heading, then the reply text (UTF-8), as two
// separate report lines without an alert. The host's results are not looked at.
void WriteReplyTrace(const char* heading, const std::string& replyText);

}

#endif
