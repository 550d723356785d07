// Frames from the render process as the CEF stand-in's browser process reads
// them. Invariants: nothing crashes or throws; a frame is either passed
// (a command, with an id of the render process's range, that JsonCpp reads
// the same where it reads it; or a control message of the browser's kinds) or malformed, which ends
// the render link; a received process message is read-only and survives its
// wire form unchanged.
#include <cstdint>
#include <cstdlib>

#include "Browser/RendererFrames.hpp"
#include "Common/JsonRead.hpp"
#include "Common/JsonScan.hpp"
#include "Common/ProcessMessageImpl.hpp"
#include "Common/Wire.hpp"
#include "FuzzFrames.hpp"

namespace {

using namespace cefstandin;

void Check(bool holds) {
  if (!holds) std::abort();
}

void CheckCommand(const RendererFrame& read, const std::string& frame, JsonReader& json) {
  Check(read.commandId >= kRendererIdBase);
  // JsonCpp refuses numbers beyond a double's range, which Chromium answers for itself.
  const auto document = json.Parse(std::string_view(frame).substr(1));
  if (!document) return;
  Check(Integer(Member(*document, "id")) == read.commandId);
  Check(!Text(Member(*document, "method")).empty());
}

// Encoded again and decoded, the message is the same.
void CheckMessage(const RendererFrame& read) {
  Check(read.message && read.message->IsReadOnly() && read.message->GetArgumentList()->IsReadOnly());
  auto again = DecodeProcessMessage(EncodeProcessMessage(*read.message));
  Check(again != nullptr);
  Check(again->GetName() == read.message->GetName());
  auto before = read.message->GetArgumentList(), after = again->GetArgumentList();
  Check(before->GetSize() == after->GetSize());
  for (size_t i = 0; i < before->GetSize(); ++i) {
    Check(before->GetType(i) == after->GetType(i));
    if (before->GetType(i) == VTYPE_STRING) Check(before->GetString(i) == after->GetString(i));
    if (before->GetType(i) == VTYPE_INT) Check(before->GetInt(i) == after->GetInt(i));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  JsonReader json;
  fuzzframes::ForEachFrame(data, size, [&](const std::string& frame) {
    const RendererFrame read = ReadRendererFrame(frame, json);
    Check(read.problem.empty() == (read.kind != RendererFrame::Malformed));
    switch (read.kind) {
      case RendererFrame::Malformed: break;  // the link ends the render process
      case RendererFrame::Command: CheckCommand(read, frame, json); break;
      case RendererFrame::Ready: Check(read.browserId >= 0); break;
      case RendererFrame::ProcessMessage: CheckMessage(read); break;
      case RendererFrame::ScriptResult: Check(read.scriptResult.isObject()); break;
    }
  });
  return 0;
}
