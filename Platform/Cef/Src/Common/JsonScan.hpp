// CDP messages read as far as routing needs, without building a document.
#ifndef CEF_STANDIN_JSONSCAN_HPP
#define CEF_STANDIN_JSONSCAN_HPP

#include <optional>
#include <string>
#include <string_view>

namespace cefstandin {

// Deeper JSON is refused (JsonCpp's reader throws from 1,000 levels on).
constexpr int kMaxJsonDepth = 500;

// The members of a CDP message that say where it goes.
struct CdpEnvelope {
  std::optional<long long> id;  // a command or its response
  std::string method;           // a command or an event; empty when absent
  std::string sessionId;        // empty when absent
};

// Reads a message's envelope from its text, checking the whole text as JSON
// on the way (RFC 8259 syntax, nesting up to kMaxJsonDepth, nothing after
// it). Nothing when the text is not a JSON object, or "id" is not an integer,
// "method" or "sessionId" not a string, "params", "result" or "error" not an
// object. Allocates only for the strings it returns.
std::optional<CdpEnvelope> ScanCdpMessage(std::string_view text);

// True when the text is one JSON value as ScanCdpMessage checks it.
bool IsJsonText(std::string_view text);

}  // namespace cefstandin

#endif
