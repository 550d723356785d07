#include "Browser/CdpClient.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <future>

#include "Common/FrameIo.hpp"
#include "Common/Json.hpp"
#include "Common/Log.hpp"
#include "Common/Wire.hpp"

namespace cefstandin {

bool CdpClient::Launch(const std::string& chromiumPath, const std::vector<std::string>& args, Sink sink,
                       ClosedFn onClosed) {
  int commands[2], events[2];
  if (pipe2(commands, O_CLOEXEC) != 0) return false;
  if (pipe2(events, O_CLOEXEC) != 0) {
    close(commands[0]);
    close(commands[1]);
    return false;
  }
  pipe2(wakePipe_, O_CLOEXEC);
  const bool started = process_.Start(chromiumPath, args, {{commands[0], 3}, {events[1], 4}}, true,
                                      std::getenv("QUANDREL_CEF_LOG_STDERR") == nullptr);
  close(commands[0]);
  close(events[1]);
  if (!started) {
    close(commands[1]);
    close(events[0]);
    Log("cannot start " + chromiumPath);
    return false;
  }
  toChromium_ = commands[1];
  fromChromium_ = events[0];
  sink_ = std::move(sink);
  onClosed_ = std::move(onClosed);
  closed_ = false;
  reader_ = std::thread([this] { ReadLoop(); });
  return true;
}

long long CdpClient::Send(const std::string& method, const Json::Value& params, const std::string& sessionId,
                          ResponseFn onResponse) {
  if (closed_) return 0;
  long long id;
  {
    std::lock_guard lock(pendingMutex_);
    id = nextId_++;
    if (nextId_ >= kRendererIdBase) nextId_ = 1;
    if (onResponse) pending_[id] = std::move(onResponse);
  }
  Json::Value message(Json::objectValue);
  message["id"] = static_cast<Json::Int64>(id);
  message["method"] = method;
  message["params"] = params.isNull() ? Json::Value(Json::objectValue) : params;
  if (!sessionId.empty()) message["sessionId"] = sessionId;
  if (!SendRaw(WriteJson(message))) {
    std::lock_guard lock(pendingMutex_);
    pending_.erase(id);
    return 0;
  }
  return id;
}

std::optional<Json::Value> CdpClient::Call(const std::string& method, const Json::Value& params,
                                           const std::string& sessionId, int timeoutMs) {
  auto promise = std::make_shared<std::promise<std::optional<Json::Value>>>();
  auto future = promise->get_future();
  const long long id = Send(method, params, sessionId, [promise](const Json::Value& response) {
    promise->set_value(response.isNull() ? std::nullopt : std::optional<Json::Value>(response));
  });
  if (id == 0) return std::nullopt;
  if (future.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) {
    std::lock_guard lock(pendingMutex_);
    if (pending_.erase(id) == 1) return std::nullopt;  // else the answer is being delivered now
  }
  return future.get();
}

namespace {
// $QUANDREL_CEF_TRACE_CDP: every CDP message in the log (shortened), for debugging.
// Messages that may carry credentials (answers to challenges, request headers)
// are logged without their content.
void Trace(const char* direction, const std::string& json) {
  static const bool trace = std::getenv("QUANDREL_CEF_TRACE_CDP") != nullptr;
  if (!trace) return;
  const bool secret = json.find("Fetch.continueWithAuth") != std::string::npos ||
                      json.find("uthorization\"") != std::string::npos ||
                      json.find("\"password\"") != std::string::npos;
  Log(std::string(direction) + " " + (secret ? "(withheld: may hold credentials)" : json.substr(0, 6000)));
}
}  // namespace

bool CdpClient::SendRaw(const std::string& json) {
  Trace(">>", json);
  std::lock_guard lock(writeMutex_);
  if (toChromium_ < 0) return false;
  return WriteFrame(toChromium_, json);
}

void CdpClient::ReadLoop() {
  FrameReader reader(fromChromium_);
  std::string frame;
  while (reader.Read(frame, -1, wakePipe_[0]) == FrameReader::Result::Frame) {
    Trace("<<", frame);
    auto message = ParseJson(frame);
    if (!message || !message->isObject()) continue;
    if (message->isMember("id") && (*message)["id"].asInt64() < kRendererIdBase) {
      ResponseFn fn;
      {
        std::lock_guard lock(pendingMutex_);
        auto it = pending_.find((*message)["id"].asInt64());
        if (it == pending_.end()) continue;
        fn = std::move(it->second);
        pending_.erase(it);
      }
      fn(*message);
    } else if (sink_) {
      sink_(*message, frame);
    }
  }
  const bool unexpected = !closed_.exchange(true);
  FailPending();
  if (unexpected && onClosed_) onClosed_();
}

void CdpClient::FailPending() {
  std::map<long long, ResponseFn> pending;
  {
    std::lock_guard lock(pendingMutex_);
    pending.swap(pending_);
  }
  for (auto& [id, fn] : pending) fn(Json::Value());
}

void CdpClient::Close(int graceMs) {
  if (!process_.Running() && !reader_.joinable()) return;
  if (!closed_.exchange(true)) {
    // Browser.close is answered (maybe) and Chromium exits.
    Json::Value message(Json::objectValue);
    message["id"] = 0;
    message["method"] = "Browser.close";
    SendRaw(WriteJson(message));
  }
  if (!process_.WaitExit(graceMs)) Log("chromium did not quit in time; killed");
  process_.Kill();
  process_.KillGroup();
  if (wakePipe_[1] >= 0) {
    [[maybe_unused]] auto n = write(wakePipe_[1], "x", 1);
  }
  if (reader_.joinable()) reader_.join();
  {
    std::lock_guard lock(writeMutex_);
    for (int* fd : {&toChromium_, &fromChromium_, &wakePipe_[0], &wakePipe_[1]}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
  }
  FailPending();
}

}  // namespace cefstandin
