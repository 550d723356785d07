// The render executable of the CEF stand-in's tests: installs native functions
// in every context and answers a few process messages, so that the browser
// side of a test can see what happens in the render process.
#include <unistd.h>

#include <map>
#include <string>

#include "include/cef_app.h"
#include "include/wrapper/cef_message_router.h"
#include "windows.h"

namespace {

// Values are turned into text for nativeEcho; a null handle gives "null-handle".
std::string Describe(CefRefPtr<CefV8Value> v) {
  if (!v) return "null-handle";
  if (v->IsUndefined()) return "undefined";
  if (v->IsNull()) return "null";
  if (v->IsBool()) return v->GetBoolValue() ? "true" : "false";
  // Integers are tested before doubles, so 2 gives "2" while 2.5 gives "2.500000".
  if (v->IsInt()) return std::to_string(v->GetIntValue());
  if (v->IsDouble()) return std::to_string(v->GetDoubleValue());
  if (v->IsString()) return v->GetStringValue().ToString();
  // Dates are tested before objects, so a Date that also reports being an object gives
  // "date+object".
  if (v->IsDate()) return v->IsObject() ? "date+object" : "date";
  if (v->IsFunction()) return "function";
  if (v->IsArray()) return "array";
  // An object with a tag property is described by that property, so {tag: 3} gives "tag=3".
  if (v->IsObject()) return v->HasValue("tag") ? "tag=" + Describe(v->GetValue("tag")) : "object";
  return "?";
}

// Callbacks waiting for the browser's "reply" to a "request", by request id.
struct PendingRequest {
  CefRefPtr<CefV8Context> context;
  CefRefPtr<CefV8Value> callback;
};
using PendingRequests = std::map<int, PendingRequest>;

// nativeEcho(...): "receiver|arg|arg..."; nativeThrow(text): throws text;
// nativeAdd(a, b): a + b; nativeCall(fn, x): fn(x) from native code;
// nativeObject(): {made: 'natively'}; nativeSend(name, text): a process message;
// nativeRequest(text, callback): sends "request" (id, text); the browser's
// "reply" (id, answer) calls callback(answer).
class TestHandler : public CefV8Handler {
 public:
  explicit TestHandler(PendingRequests* requests) : requests_(requests) {}

  bool Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& args,
               CefRefPtr<CefV8Value>& retval, CefString& exception) override {
    const std::string n = name;
    if (n == "nativeEcho") {
      // The receiver comes first: a call on {tag: 't'} with (1, 'x') returns "tag=t|1|x".
      std::string text = Describe(object);
      for (const auto& a : args) text += "|" + Describe(a);
      retval = CefV8Value::CreateString(text);
    } else if (n == "nativeThrow") {
      // Setting exception makes the call throw in script; with no argument the text is "thrown".
      exception = args.empty() ? CefString("thrown") : args[0]->GetStringValue();
    } else if (n == "nativeAdd" && args.size() == 2) {
      // The sum is a double, so nativeAdd(1, 2) returns 3.
      retval = CefV8Value::CreateDouble(args[0]->GetDoubleValue() + args[1]->GetDoubleValue());
    } else if (n == "nativeCall" && args.size() == 2 && args[0]->IsFunction()) {
      CefV8ValueList callArgs{args[1]};
      // The function runs with a null receiver; an empty result means it threw, and its message is
      // passed on as this call's exception.
      retval = args[0]->ExecuteFunction(nullptr, callArgs);
      if (!retval) exception = args[0]->GetException() ? args[0]->GetException()->GetMessage() : CefString("failed");
    } else if (n == "nativeObject") {
      retval = CefV8Value::CreateObject(nullptr, nullptr);
      retval->SetValue("made", CefV8Value::CreateString("natively"), V8_PROPERTY_ATTRIBUTE_NONE);
      // fixed is read-only, so script assignments to it do not change the value 7.
      retval->SetValue("fixed", CefV8Value::CreateInt(7), V8_PROPERTY_ATTRIBUTE_READONLY);
    } else if (n == "nativeSend" && args.size() == 2) {
      auto message = CefProcessMessage::Create(args[0]->GetStringValue());
      message->GetArgumentList()->SetString(0, args[1]->GetStringValue());
      // The message is sent to the browser process under the name given as the first argument,
      // with the text as its only argument.
      CefV8Context::GetCurrentContext()->GetBrowser()->SendProcessMessage(PID_BROWSER, message);
    } else if (n == "nativeRequest" && args.size() == 2 && args[1]->IsFunction()) {
      // The counter is shared by every handler in this render process, so ids start at 1 and never
      // repeat within it.
      static int lastId = 0;
      const int id = ++lastId;
      (*requests_)[id] = {CefV8Context::GetCurrentContext(), args[1]};
      auto message = CefProcessMessage::Create("request");
      message->GetArgumentList()->SetInt(0, id);
      message->GetArgumentList()->SetString(1, args[0]->GetStringValue());
      CefV8Context::GetCurrentContext()->GetBrowser()->SendProcessMessage(PID_BROWSER, message);
    } else {
      // Unknown names and wrong arguments are reported as not handled.
      return false;
    }
    return true;
  }

 private:
  PendingRequests* requests_;  // the application's; outlives every handler's use
  IMPLEMENT_REFCOUNTING(TestHandler);
};

class TestRendererApp : public CefApp, public CefRenderProcessHandler {
 public:
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }

  void OnWebKitInitialized() override {
    ++webkitInitialized_;
    // The router is created here because OnContextCreated uses it for every context.
    router_ = CefMessageRouterRendererSide::Create(CefMessageRouterConfig());
  }

  void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override {
    router_->OnContextCreated(browser, frame, context);
    // One handler per context serves all seven functions and shares the application's request map.
    CefRefPtr<CefV8Handler> handler = new TestHandler(&requests_);
    auto window = context->GetGlobal();
    for (const char* name :
         {"nativeEcho", "nativeThrow", "nativeAdd", "nativeCall", "nativeObject", "nativeSend", "nativeRequest"})
      window->SetValue(name, CefV8Value::CreateFunction(name, handler), V8_PROPERTY_ATTRIBUTE_NONE);
    frame->ExecuteJavaScript("window.installedByScript = 'yes';", "", 0);
    // The report is sent last, so when the browser sees contextCreated the functions are already
    // installed.
    Report(browser, "contextCreated", frame, context);
  }

  void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override {
    router_->OnContextReleased(browser, frame, context);
    // Requests from a released context are dropped, so a late reply finds no entry and is ignored.
    std::erase_if(requests_, [&](const auto& entry) { return entry.second.context->IsSame(context); });
    Report(browser, "contextReleased", frame, context);
  }

  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId source,
                                CefRefPtr<CefProcessMessage> message) override {
    if (router_->OnProcessMessageReceived(browser, source, message)) return true;
    const std::string name = message->GetName();
    if (name == "ping") {
      auto pong = CefProcessMessage::Create("pong");
      auto args = message->GetArgumentList();
      auto out = pong->GetArgumentList();
      for (size_t i = 0; i < args->GetSize(); ++i) out->SetString(i, args->GetString(i));
      // After the echoed arguments come the browser id, the process id and the WebKit
      // initialization count: ping("a") gives pong("a", id, pid, count).
      out->SetInt(args->GetSize(), browser->GetIdentifier());
      out->SetInt(args->GetSize() + 1, getpid());
      out->SetInt(args->GetSize() + 2, webkitInitialized_);
      browser->SendProcessMessage(PID_BROWSER, pong);
      return true;
    }
    if (name == "run") {  // runs its text in the main frame
      browser->GetMainFrame()->ExecuteJavaScript(message->GetArgumentList()->GetString(0), "", 0);
      return true;
    }
    if (name == "reply") {
      auto args = message->GetArgumentList();
      auto it = requests_.find(args->GetInt(0));
      // A reply whose id is unknown, because it was already answered or its context was released,
      // is dropped.
      if (it == requests_.end()) return true;
      // The entry is copied and erased before the callback runs, so the callback can start new
      // requests without touching it.
      const PendingRequest request = it->second;
      requests_.erase(it);
      // If the context can no longer be entered, the callback is skipped.
      if (request.context->Enter()) {
        request.callback->ExecuteFunction(nullptr, {CefV8Value::CreateString(args->GetString(1))});
        request.context->Exit();
      }
      return true;
    }
    // Any other message is reported as unhandled.
    return false;
  }

 private:
  void Report(CefRefPtr<CefBrowser> browser, const char* what, CefRefPtr<CefFrame> frame,
              CefRefPtr<CefV8Context> context) {
    auto message = CefProcessMessage::Create(what);
    auto args = message->GetArgumentList();
    // The arguments are the frame's URL, whether it is the main frame, and whether the context's
    // browser is this browser; WaitForContext matches the URL.
    args->SetString(0, frame->GetURL());
    args->SetBool(1, frame->IsMain());
    args->SetBool(2, context->GetBrowser()->IsSame(browser));
    browser->SendProcessMessage(PID_BROWSER, message);
  }

  CefRefPtr<CefMessageRouterRendererSide> router_;
  PendingRequests requests_;
  int webkitInitialized_ = 0;
  IMPLEMENT_REFCOUNTING(TestRendererApp);
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  CefMainArgs args(instance);
  CefRefPtr<CefApp> app = new TestRendererApp();
  // CefExecuteProcess runs this subprocess and returns its exit code.
  return CefExecuteProcess(args, app, nullptr);
}
