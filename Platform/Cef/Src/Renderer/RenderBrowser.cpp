/*
 * Keeps the render process's picture of one page session, built from CDP events as they are read:
 * Bookkeep records default (main-world) contexts by CDP id, maps the new-document and bridge
 * scripts' ids to their contexts, tracks frame parent, URL and name, and counts Debugger.resumed.
 * The lookups below answer from these maps. Destruction events only mark contexts dead; a context
 * leaves the map through ForgetContext. Navigation calls become CDP commands sent through the
 * current RenderProcess without waiting, and process messages go to the browser process as a
 * control frame.
 */
#include "Renderer/RenderBrowser.hpp"

#include "Browser/BrowserImpl.hpp"
#include "Common/ProcessMessageImpl.hpp"
#include "Renderer/BridgeScripts.hpp"
#include "Renderer/RenderFrame.hpp"
#include "Renderer/RenderProcess.hpp"
#include "Renderer/V8ContextImpl.hpp"

namespace cefstandin {

RenderBrowser::~RenderBrowser() = default;

// Only contexts whose auxData says isDefault are kept; any other yields null. The entry is made
// once per id, so a repeated executionContextCreated or scriptParsed for that id returns the same
// object, with setupDone_ as it was at the first sighting.
CefRefPtr<V8ContextImpl> RenderBrowser::RecordContext(int contextId, const Json::Value& auxData) {
  if (!auxData["isDefault"].asBool()) return nullptr;
  auto& slot = contexts_[contextId];
  if (!slot) slot = new V8ContextImpl(this, contextId, auxData["frameId"].asString(), setupDone_);
  return slot;
}

// RenderProcess::HandleCdp calls this for each event of the session before acting on it, so a
// Debugger.paused or binding call already finds the contexts and scripts its own event introduced.
void RenderBrowser::Bookkeep(const std::string& method, const Json::Value& params) {
  if (method == "Runtime.executionContextCreated") {
    RecordContext(params["context"]["id"].asInt(), params["context"]["auxData"]);
  } else if (method == "Runtime.executionContextDestroyed") {
    const int id = params["executionContextId"].asInt();
    // The context stays in contexts_, only marked dead; the message queue is told of the id even
    // when no context was recorded for it.
    if (auto it = contexts_.find(id); it != contexts_.end()) it->second->MarkDead();
    messages_.ContextGone(*this, id);
  } else if (method == "Runtime.executionContextsCleared") {
    // Every context is marked dead before the queue hears of any, so ContextGone never sees one of
    // them still alive.
    for (auto& [id, context] : contexts_) context->MarkDead();
    for (auto& [id, context] : contexts_) messages_.ContextGone(*this, id);
  } else if (method == "Debugger.resumed") {
    // RenderProcess::Answer waits for this count to grow before it sends an answer.
    ++resumes_;
  } else if (method == "Debugger.scriptParsed") {
    const std::string url = params["url"].asString();
    if (url != kNewDocumentUrl && url != kBridgeUrl) return;
    const int contextId = params["executionContextId"].asInt();
    RecordContext(contextId, params["executionContextAuxData"]);
    (url == kNewDocumentUrl ? newDocumentScripts_ : bridgeScripts_)[params["scriptId"].asString()] = contextId;
  } else if (method == "Page.frameAttached") {
    frames_[params["frameId"].asString()].parentId = params["parentFrameId"].asString();
  } else if (method == "Page.frameNavigated") {
    const Json::Value& frame = params["frame"];
    auto& info = frames_[frame["id"].asString()];
    // The main frame has no parentId, so it gets an empty one, which GetParent in RenderFrame
    // turns into null.
    info.parentId = frame.get("parentId", "").asString();
    info.url = frame["url"].asString();
    info.name = frame.get("name", "").asString();
  } else if (method == "Page.frameDetached") {
    // A detach with reason "swap" keeps the frame's entry; any other reason removes it.
    if (params["reason"].asString() != "swap") frames_.erase(params["frameId"].asString());
  }
}

CefRefPtr<V8ContextImpl> RenderBrowser::Context(int contextId) {
  auto it = contexts_.find(contextId);
  return it == contexts_.end() ? nullptr : it->second;
}

CefRefPtr<V8ContextImpl> RenderBrowser::FrameContext(const std::string& frameId) {
  CefRefPtr<V8ContextImpl> newest;
  for (auto& [id, context] : contexts_)
    if (context->FrameId() == frameId && context->Alive()) newest = context;  // ids grow: the last is the newest
  return newest;
}

CefRefPtr<V8ContextImpl> RenderBrowser::NewDocumentContext(const std::string& scriptId) {
  auto it = newDocumentScripts_.find(scriptId);
  return it == newDocumentScripts_.end() ? nullptr : Context(it->second);
}

CefRefPtr<V8ContextImpl> RenderBrowser::BridgeContext(const std::string& scriptId) {
  auto it = bridgeScripts_.find(scriptId);
  return it == bridgeScripts_.end() ? nullptr : Context(it->second);
}

std::vector<CefRefPtr<V8ContextImpl>> RenderBrowser::Contexts() {
  std::vector<CefRefPtr<V8ContextImpl>> all;
  for (auto& [id, context] : contexts_) all.push_back(context);
  return all;
}

void RenderBrowser::ForgetContext(int contextId) {
  contexts_.erase(contextId);
  // The script maps lose every entry naming this id, so they hold no id that contexts_ no longer
  // has.
  std::erase_if(newDocumentScripts_, [contextId](const auto& e) { return e.second == contextId; });
  std::erase_if(bridgeScripts_, [contextId](const auto& e) { return e.second == contextId; });
}

CefRefPtr<V8ContextImpl> RenderBrowser::TaskContext(const std::string& frameId) {
  CefRefPtr<V8ContextImpl> frame, main, any;
  for (auto& [id, context] : contexts_) {
    // Only living, announced contexts with a bridge count. The frame's match wins, then the main
    // frame's (targetId_), then `any`, the lowest id. For several matches in a frame the highest
    // id wins, as later ones overwrite. An empty frameId skips the first case, so the main frame's
    // context is used.
    if (!context->Alive() || !context->Announced() || !context->HasBridge()) continue;
    if (!frameId.empty() && context->FrameId() == frameId) frame = context;
    if (context->FrameId() == targetId_) main = context;
    if (!any) any = context;
  }
  return frame ? frame : main ? main : any;
}

std::string RenderBrowser::FrameUrl(const std::string& frameId) {
  auto it = frames_.find(frameId);
  return it == frames_.end() ? std::string() : it->second.url;
}

std::string RenderBrowser::FrameParent(const std::string& frameId) {
  auto it = frames_.find(frameId);
  return it == frames_.end() ? std::string() : it->second.parentId;
}

std::string RenderBrowser::FrameName(const std::string& frameId) {
  auto it = frames_.find(frameId);
  return it == frames_.end() ? std::string() : it->second.name;
}

// Each call makes a new RenderFrame; frames are told apart by their id, not by the object.
CefRefPtr<CefFrame> RenderBrowser::Frame(const std::string& frameId) { return new RenderFrame(this, frameId); }

// History moves go through LoadURL, so they become a Page.navigate of a javascript: URL in the
// main frame.
void RenderBrowser::GoBack() { GetMainFrame()->LoadURL("javascript:history.back()"); }
void RenderBrowser::GoForward() { GetMainFrame()->LoadURL("javascript:history.forward()"); }

void RenderBrowser::Reload() {
  // Without a current RenderProcess nothing is sent.
  if (auto* process = RenderProcess::Current()) process->SendAndForget(sessionId_, "Page.reload", Json::Value());
}

void RenderBrowser::StopLoad() {
  if (auto* process = RenderProcess::Current()) process->SendAndForget(sessionId_, "Page.stopLoading", Json::Value());
}

CefRefPtr<CefFrame> RenderBrowser::GetFrame(int64 identifier) {
  // A linear search comparing each known frame id's FrameIdentifier; null when none matches.
  for (const auto& [frameId, info] : frames_)
    if (FrameIdentifier(frameId) == identifier) return Frame(frameId);
  return nullptr;
}

CefRefPtr<CefFrame> RenderBrowser::GetFrame(const CefString& name) {
  for (const auto& [frameId, info] : frames_)
    if (info.name == name.ToString()) return Frame(frameId);
  return nullptr;
}

void RenderBrowser::GetFrameIdentifiers(std::vector<int64>& identifiers) {
  identifiers.clear();
  for (const auto& entry : frames_) identifiers.push_back(FrameIdentifier(entry.first));
}

void RenderBrowser::GetFrameNames(std::vector<CefString>& names) {
  names.clear();
  for (const auto& entry : frames_) names.emplace_back(entry.second.name);
}

bool RenderBrowser::SendProcessMessage(CefProcessId target_process, CefRefPtr<CefProcessMessage> message) {
  auto* process = RenderProcess::Current();
  // Only messages to the browser process are sent; a null message or no process gives false.
  if (!process || !message || target_process != PID_BROWSER) return false;
  // The message is frozen before it is encoded, when it is a ProcessMessageImpl.
  if (auto* impl = dynamic_cast<ProcessMessageImpl*>(message.get())) impl->SetReadOnly();
  Json::Value control(Json::objectValue);
  control["t"] = "pm";
  control["b"] = id_;
  control["m"] = EncodeProcessMessage(*message);
  // False once the socket has failed, as SendControl reports.
  return process->SendControl(control);
}

}  // namespace cefstandin
