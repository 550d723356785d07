/*
 * Writes one reply trace as two host report lines without an alert: the separator with the
 * heading, then the reply text converted using its byte length.
 */
#include "ReplyTrace.hpp"

#include "HostOperations.hpp"

namespace ModelBridge {

void WriteReplyTrace(const char* heading, const std::string& replyText)
{
    const std::string separator = std::string("- - - - - - - - - -\n") + heading;
    HostWriteReport(GS::UniString(separator.c_str(), CC_UTF8), false);
    HostWriteReport(GS::UniString(replyText.c_str(), static_cast<USize>(replyText.size()), CC_UTF8), false);
}

}
