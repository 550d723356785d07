/*
 * Builds page jobs and runs them. Inside a waiting pause of the same context, the job is written
 * into the bridge's slot and runs outside the pause; otherwise it goes through the bridge's o()
 * operations.
 */
#include "Renderer/PageJob.hpp"

#include "Renderer/PauseDispatcher.hpp"
#include "Renderer/RenderProcess.hpp"
#include "Renderer/V8ContextImpl.hpp"

namespace cefstandin {

Json::Value PauseWrite(const char* kind, const Json::Value& value, const Json::Value& frees) {
  Json::Value r(Json::objectValue);
  r["k"] = kind;
  r["v"] = value;
  r["f"] = frees;
  r["p"] = Json::Value(Json::arrayValue);
  r["fn"] = Json::Value();
  r["t"] = Json::Value();
  r["a"] = Json::Value(Json::arrayValue);
  r["c"] = Json::Value();
  return r;
}

// ["g"] is the global object's descriptor and serves as the default `this`.
PageJob::PageJob() : receiver_(Json::arrayValue) { receiver_.append("g"); }

PageJob PageJob::Call(const Json::Value& function, bool settler) {
  PageJob job;
  job.function_ = function;
  job.settler_ = settler;
  return job;
}

PageJob PageJob::Code(const std::string& code) {
  PageJob job;
  job.code_ = code;
  return job;
}

Json::Value PageJob::AsPauseWrite(const Json::Value& frees) const {
  Json::Value r = PauseWrite("j", Json::Value(), frees);
  if (code_) {
    r["c"] = *code_;
  } else {
    r["fn"] = function_;
    r["t"] = receiver_;
    r["a"] = arguments_;
  }
  return r;
}

std::optional<Json::Value> PageJob::Run(CefRefPtr<V8ContextImpl> context, std::string* errorText) const {
  auto* process = RenderProcess::Current();
  if (!process || !context || !context->Alive()) return std::nullopt;
  auto& pauses = process->Pauses();
  if (settler_) {
    if (pauses.DeferSettle(context.get(), function_, arguments_)) {
      Json::Value undefined(Json::arrayValue);
      // The call is queued for the pause to make; the call itself yields undefined.
      undefined.append("u");
      return undefined;
    }
  } else {
    // This may turn a message delivered at once into a task pause, so that WaitingPause can find
    // one.
    pauses.NeedPage();
    if (auto* pause = pauses.WaitingPause(context.get()))
      return pauses.RunJob(*pause, AsPauseWrite(context->TakeFrees()), errorText);
  }
  // With no pause to run in, the bridge evaluates the code or calls the function itself.
  if (code_) return context->Op("e", *code_, Json::Value(), Json::Value(), Json::Value(), errorText);
  return context->Op("c", function_, receiver_, arguments_, Json::Value(), errorText);
}

}  // namespace cefstandin
