/*
 * Runs a browser-process script in a frame's script context and turns its outcome into a response
 * shaped like Runtime.evaluate's. The frame's context is looked up, announced if it can be, and
 * given its bridge, and the script runs as a PageJob. The result descriptor is then recast as a
 * RemoteObject, or the error as exceptionDetails.
 */
#include "Renderer/BrowserScript.hpp"

#include "Renderer/PageJob.hpp"
#include "Renderer/RenderBrowser.hpp"
#include "Renderer/RenderProcess.hpp"
#include "Renderer/V8ContextImpl.hpp"

namespace cefstandin {
namespace {

// A value's descriptor as CDP describes a value (objects by id in `group`).
Json::Value AsRemoteObject(V8ContextImpl& context, const Json::Value& d, const std::string& group) {
  Json::Value remote(Json::objectValue);
  // Only arrays with both a tag and a value carry a tag here; ["u"] has size 1 and ends up
  // undefined.
  const std::string tag = d.isArray() && d.size() >= 2 ? d[0].asString() : "";
  if (d.isNull()) {
    remote["type"] = "object";
    remote["subtype"] = "null";
    remote["value"] = Json::Value();
  } else if (d.isBool() || d.isNumeric() || d.isString()) {
    remote["type"] = d.isBool() ? "boolean" : d.isString() ? "string" : "number";
    remote["value"] = d;
  } else if (tag == "n" || tag == "b") {
    remote["type"] = tag == "n" ? "number" : "bigint";
    // Example: ["b","12"] gives "12n", and ["n","-0"] gives "-0".
    remote["unserializableValue"] = d[1].asString() + (tag == "b" ? "n" : "");
  } else if (tag == "o" && d.size() == 3) {
    if (auto object = context.ObjectId(d[1].asInt(), group)) remote = *object;
    // The bridge handle is released whether or not an object id came of it.
    context.Release(d[1].asInt());
  } else {
    remote["type"] = "undefined";
  }
  return remote;
}

Json::Value Exception(const std::string& text) {
  Json::Value details(Json::objectValue);
  details["text"] = text;
  details["exception"]["description"] = text;
  return details;
}

}  // namespace

Json::Value RunBrowserScript(RenderProcess& process, RenderBrowser& browser, const Json::Value& script) {
  const std::string frameId = script.get("f", "").asString();
  // An empty frame id means the main frame, which is looked up by the target id.
  auto context = browser.FrameContext(frameId.empty() ? browser.TargetId() : frameId);
  Json::Value response(Json::objectValue);
  if (context && !context->Announced() && context->Announceable()) process.Announce(browser, context);
  if (!context || !context->EnsureBridge()) {
    response["error"]["message"] = "the frame has no script context";
  } else {
    // A user gesture (for window.open, for example) lasts a while in the frame.
    if (script.get("u", false).asBool()) {
      // This empty evaluate only carries the gesture; it is sent, unanswered, before the script
      // runs in the same context.
      Json::Value gesture(Json::objectValue);
      gesture["expression"] = "0";
      gesture["contextId"] = context->ContextId();
      gesture["userGesture"] = true;
      process.SendAndForget(context->SessionId(), "Runtime.evaluate", gesture);
    }
    std::string error;
    auto result = PageJob::Code(script.get("s", "").asString()).Run(context, &error);
    if (result) response["result"]["result"] = AsRemoteObject(*context, *result, script.get("g", "").asString());
    else response["result"]["exceptionDetails"] = Exception(error.empty() ? "the script did not run" : error);
  }
  // With n 0 the script still runs, but no answer is sent.
  if (script.get("n", 0).asInt64() == 0) return Json::Value();
  Json::Value answer(Json::objectValue);
  answer["t"] = "scriptResult";
  answer["b"] = browser.GetIdentifier();
  answer["n"] = script["n"];
  answer["r"] = std::move(response);
  return answer;
}

}  // namespace cefstandin
