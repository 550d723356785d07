/*
 * Checks Chromium's messages before use. ClassifyChromiumFrame sorts a frame, by its envelope
 * alone, into an answer to this client, an answer to the render process, or an event. The Shapes
 * table lists, for each event that is read, the dotted paths of its params members and their
 * kinds. ShapeError walks them in order with At and HasKind and reports the first member that
 * fails.
 */
#include "Browser/ChromiumEvents.hpp"

#include <map>
#include <vector>

#include "Common/JsonRead.hpp"
#include "Common/Log.hpp"
#include "Common/Wire.hpp"

namespace cefstandin {
namespace {

enum class Kind { String, Object, Number, Integer, Bool, Guid };

// A member of the params ("frame.id" is member id of member frame).
struct Field {
  const char* path;
  Kind kind;
  // Fields are required unless given false; an optional field may be absent or null, but when
  // present it must still have its kind.
  bool required = true;
};

// An object, not a pointer to one that is never freed: the library may be
// unloaded (the add-on is), and its memory goes with it.
const std::map<std::string, std::vector<Field>, std::less<>>& Shapes() {
  // The std::less<> comparator lets lookups take string-like keys directly. Parents are listed
  // before their members, so a missing "frame" is reported as "frame" rather than as "frame.id".
  static const std::map<std::string, std::vector<Field>, std::less<>> shapes{
      // Browser-wide.
      {"Target.attachedToTarget",
       {{"sessionId", Kind::String}, {"targetInfo", Kind::Object}, {"targetInfo.targetId", Kind::String},
        {"targetInfo.type", Kind::String}, {"targetInfo.url", Kind::String},
        {"targetInfo.openerId", Kind::String, false}, {"targetInfo.canAccessOpener", Kind::Bool, false}}},
      {"Target.detachedFromTarget", {{"sessionId", Kind::String}}},
      {"Target.targetDestroyed", {{"targetId", Kind::String}}},
      {"Target.targetInfoChanged",
       {{"targetInfo", Kind::Object}, {"targetInfo.targetId", Kind::String}, {"targetInfo.url", Kind::String},
        {"targetInfo.title", Kind::String}}},
      {"Browser.downloadWillBegin",
       {{"frameId", Kind::String}, {"guid", Kind::Guid}, {"url", Kind::String}, {"suggestedFilename", Kind::String}}},
      {"Browser.downloadProgress",
       {{"guid", Kind::Guid}, {"totalBytes", Kind::Number}, {"receivedBytes", Kind::Number}, {"state", Kind::String}}},
      // Of a page session.
      {"Network.requestWillBeSent",
       {{"requestId", Kind::String}, {"request", Kind::Object}, {"request.url", Kind::String},
        {"type", Kind::String, false}, {"frameId", Kind::String, false}}},
      {"Network.loadingFinished", {{"requestId", Kind::String}}},
      {"Network.loadingFailed", {{"requestId", Kind::String}, {"errorText", Kind::String}}},
      {"Page.frameNavigated",
       {{"frame", Kind::Object}, {"frame.id", Kind::String}, {"frame.url", Kind::String},
        {"frame.parentId", Kind::String, false}, {"frame.unreachableUrl", Kind::String, false}}},
      {"Page.frameDetached", {{"frameId", Kind::String}}},
      {"Page.frameStoppedLoading", {{"frameId", Kind::String}}},
      {"Runtime.executionContextCreated",
       {{"context", Kind::Object}, {"context.id", Kind::Integer}, {"context.auxData", Kind::Object, false},
        {"context.auxData.isDefault", Kind::Bool, false}, {"context.auxData.frameId", Kind::String, false}}},
      {"Runtime.bindingCalled", {{"name", Kind::String}, {"payload", Kind::String}}},
      {"Fetch.requestPaused",
       {{"requestId", Kind::String}, {"request", Kind::Object}, {"request.url", Kind::String},
        {"resourceType", Kind::String, false}, {"frameId", Kind::String, false}}},
      {"Fetch.authRequired",
       {{"requestId", Kind::String}, {"frameId", Kind::String, false}, {"authChallenge", Kind::Object},
        {"authChallenge.origin", Kind::String}, {"authChallenge.source", Kind::String, false},
        {"authChallenge.scheme", Kind::String, false}, {"authChallenge.realm", Kind::String, false}}},
      // Read without params.
      {"Debugger.paused", {}},
      {"Debugger.resumed", {}},
      {"Page.loadEventFired", {}},
  };
  return shapes;
}

// "context.auxData.isDefault" becomes three lookups: context, then auxData in it, then isDefault
// in that; a path without a dot is a single lookup.
const Json::Value& At(const Json::Value& params, std::string_view path) {
  const Json::Value* value = &params;
  while (true) {
    const size_t dot = path.find('.');
    const std::string key(path.substr(0, dot));
    value = &Member(*value, key.c_str());
    if (dot == std::string_view::npos) return *value;
    path.remove_prefix(dot + 1);
  }
}

bool HasKind(const Json::Value& value, Kind kind) {
  switch (kind) {
    case Kind::String: return value.isString();
    case Kind::Object: return value.isObject();
    // The bool test keeps true and false from passing as numbers.
    case Kind::Number: return value.isNumeric() && !value.isBool();
    // Needs a value jsoncpp accepts as an int, so 3.5 or a number beyond the int range fails.
    case Kind::Integer: return value.isInt();
    case Kind::Bool: return value.isBool();
    case Kind::Guid: return value.isString() && IsDownloadGuid(value.asString());
  }
  return false;
}

}  // namespace

ChromiumFrame ClassifyChromiumFrame(std::string_view text) {
  ChromiumFrame frame;
  auto envelope = ScanCdpMessage(text);
  if (!envelope) {
    frame.problem = "not a CDP message";
    return frame;
  }
  frame.envelope = std::move(*envelope);
  if (frame.envelope.id) {
    // An id at or above kRendererIdBase belongs to a render-process command passed through
    // SendRaw; CdpClient keeps its own ids below it.
    frame.kind = *frame.envelope.id >= kRendererIdBase ? ChromiumFrame::RendererResponse : ChromiumFrame::OwnResponse;
  } else if (!frame.envelope.method.empty()) {
    frame.kind = ChromiumFrame::Event;
  } else {
    // The frame keeps its default kind, and problem says why.
    frame.problem = "neither an answer nor an event";
  }
  return frame;
}

bool ChromiumEvents::Reads(const std::string& method) { return Shapes().count(method) > 0; }

// False both for unknown methods and for the three events read without params.
bool ChromiumEvents::NeedsParams(const std::string& method) {
  auto it = Shapes().find(method);
  return it != Shapes().end() && !it->second.empty();
}

std::optional<std::string> ChromiumEvents::ShapeError(const std::string& method, const Json::Value& params) {
  auto it = Shapes().find(method);
  // Methods not in the table are not checked and pass.
  if (it == Shapes().end()) return std::nullopt;
  // Only shapes with fields need params to be an object, so "Page.loadEventFired" passes with any
  // params.
  if (!it->second.empty() && !params.isObject()) return "params is not an object";
  for (const Field& field : it->second) {
    const Json::Value& value = At(params, field.path);
    // A null optional member is skipped, while a null required member fails in HasKind, since null
    // matches none of the kinds.
    if (value.isNull() && !field.required) continue;
    if (!HasKind(value, field.kind)) return std::string(field.path) + " is missing or of the wrong kind";
  }
  return std::nullopt;
}

void LogDroppedChromiumMessage(std::string_view frame, const std::string& why) {
  // Not its text: it may hold credentials.
  Log("dropped a malformed message from Chromium (" + why + ", " + std::to_string(frame.size()) + " bytes)");
}

bool IsDownloadGuid(std::string_view guid) {
  static constexpr std::string_view kShape = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
  // Exactly 36 characters, with a dash at positions 8, 13, 18 and 23 and a hex digit of either
  // case everywhere else, as in "0123abcd-0123-4567-89ab-CDEF01234567".
  if (guid.size() != kShape.size()) return false;
  for (size_t i = 0; i < guid.size(); ++i) {
    const char c = guid[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (kShape[i] == '-' ? c != '-' : !hex) return false;
  }
  return true;
}

}  // namespace cefstandin
