// Frames from Chromium's pipe as the CEF stand-in's browser process reads
// them. Invariants: nothing crashes or throws; the envelope read from the text
// is what JsonCpp reads from it (where JsonCpp reads it: it refuses numbers
// beyond a double's range, and then the event is dropped as malformed);
// an event that passes the shape check goes
// through every reader of the browser process without an exception; a
// download begins only for a guid of Chromium's shape.
#include <cstdint>
#include <cstdlib>

#include "Browser/AuthChallenge.hpp"
#include "Browser/ChromiumEvents.hpp"
#include "Browser/Downloads.hpp"
#include "Browser/KeyReports.hpp"
#include "Browser/LoadErrorWatch.hpp"
#include "Browser/NetError.hpp"
#include "Common/Json.hpp"
#include "Common/JsonRead.hpp"
#include "FuzzFrames.hpp"

namespace {

using namespace cefstandin;

void Check(bool holds) {
  if (!holds) std::abort();
}

// The envelope agrees with the document JsonCpp builds from the same text.
void CheckEnvelope(const CdpEnvelope& envelope, const Json::Value& document) {
  Check(document.isObject());
  Check(Integer(Member(document, "id")) == envelope.id);
  Check(Text(Member(document, "method")) == envelope.method);
  Check(Text(Member(document, "sessionId")) == envelope.sessionId);
}

// The browser process's readers of one well-shaped event.
struct Readers {
  LoadErrorWatch loadErrors;
  Downloads downloads{"/nonexistent/cef-fuzz-downloads"};
  KeyReports keys;

  void Read(const std::string& method, const Json::Value& params) {
    loadErrors.OnEvent(method, params);
    if (method == "Browser.downloadWillBegin") {
      const bool begun = downloads.Begin(1, params).has_value();
      Check(begun == IsDownloadGuid(params["guid"].asString()));
    } else if (method == "Browser.downloadProgress") {
      if (auto state = downloads.Progress(params)) Check(IsDownloadGuid(state->guid));
    } else if (method == "Fetch.authRequired") {
      ReadAuthChallenge(params["authChallenge"]);
    } else if (method == "Runtime.bindingCalled") {
      keys.Add(params["payload"].asString());
    } else if (method == "Network.loadingFailed") {
      NetErrorCode(params["errorText"].asString());
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Readers readers;
  JsonReader json;
  fuzzframes::ForEachFrame(data, size, [&](const std::string& frame) {
    const ChromiumFrame classified = ClassifyChromiumFrame(frame);
    if (classified.kind == ChromiumFrame::Malformed) {
      Check(!classified.problem.empty());
      return;
    }
    const auto document = json.Parse(frame);
    if (document) CheckEnvelope(classified.envelope, *document);
    const std::string& method = classified.envelope.method;
    if (classified.kind != ChromiumFrame::Event || !ChromiumEvents::NeedsParams(method)) return;
    const Json::Value& params = document ? Member(*document, "params") : Json::Value::nullSingleton();
    const bool wellShaped = !ChromiumEvents::ShapeError(method, params);
    Check(wellShaped || !ChromiumEvents::ShapeError(method, params)->empty());
    if (wellShaped) readers.Read(method, params);
  });
  return 0;
}
