/*
 * Speaks CDP to a spawned Chromium over two socket pairs. Send writes one framed JSON command and
 * files its callback under a fresh id; a reader thread hands answers to those ids back to their
 * callbacks and passes events and render-process answers to the sink. Call wraps Send in a promise
 * to block for the answer. Launch comes first, and Close asks Chromium to quit, kills what
 * remains, wakes and joins the reader, closes the descriptors and fails every waiting callback
 * with a null response.
 */
#include "Browser/CdpClient.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <future>

#include "Browser/ChromiumEvents.hpp"
#include "Common/FrameIo.hpp"
#include "Common/JsonRead.hpp"
#include "Common/Log.hpp"
#include "Common/Wire.hpp"

namespace cefstandin {
namespace {

// Chromium's largest messages (page data returned by value) stay far below this.
constexpr size_t kMaxChromiumFrame = 256u << 20;

// $QUANDREL_CEF_TRACE_CDP: every CDP message in the log (shortened), for debugging.
// Messages that may carry credentials (answers to challenges, request headers)
// are logged without their content.
void Trace(const char* direction, std::string_view json) {
  static const bool trace = std::getenv("QUANDREL_CEF_TRACE_CDP") != nullptr;
  if (!trace) return;
  const bool secret = json.find("Fetch.continueWithAuth") != std::string::npos ||
                      json.find("uthorization\"") != std::string::npos ||
                      json.find("\"password\"") != std::string::npos;
  Log(std::string(direction) + " " + (secret ? "(withheld: may hold credentials)" : std::string(json.substr(0, 6000))));
}

}  // namespace

const Json::Value& ChromiumMessage::Params() {
  if (!document_) document_ = json_.Parse(raw_).value_or(Json::Value());
  return Member(*document_, "params");
}

bool CdpClient::Launch(const std::string& chromiumPath, const std::vector<std::string>& args, Sink sink,
                       ClosedFn onClosed) {
  // Sockets rather than pipes: a write is one system call that cannot raise SIGPIPE.
  int commands[2], events[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, commands) != 0) return false;
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, events) != 0) {
    close(commands[0]);
    close(commands[1]);
    return false;
  }
  // The parent keeps one direction of each pair: it only writes commands and only reads events.
  shutdown(commands[1], SHUT_RD);
  shutdown(events[0], SHUT_WR);
  pipe2(wakePipe_, O_CLOEXEC);
  // The child sees the command socket as descriptor 3 and the event socket as descriptor 4.
  // SOCK_CLOEXEC keeps every other end out of the child, since only the mapped copies lose the
  // flag. Chromium gets its own process group, and its output is silenced unless
  // QUANDREL_CEF_LOG_STDERR is set.
  const bool started = process_.Start(chromiumPath, args, {{commands[0], 3}, {events[1], 4}}, true,
                                      std::getenv("QUANDREL_CEF_LOG_STDERR") == nullptr);
  // The child's ends are closed here so that the event socket can report end of stream once
  // Chromium exits.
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
    // Own ids stay below kRendererIdBase so ClassifyChromiumFrame can tell their answers from the
    // render process's; the counter returns to 1 when it reaches the base.
    if (nextId_ >= kRendererIdBase) nextId_ = 1;
    // The callback is filed before the write, so an answer that arrives at once still finds it.
    if (onResponse) pending_[id] = std::move(onResponse);
  }
  bool sent = false;
  {
    std::lock_guard lock(writeMutex_);
    std::string message = "{\"id\":" + std::to_string(id) + ",\"method\":";
    AppendJsonString(message, method);
    message += ",\"params\":";
    message += params.isNull() ? std::string("{}") : writer_.Write(params);
    if (!sessionId.empty()) {
      message += ",\"sessionId\":";
      AppendJsonString(message, sessionId);
    }
    message += '}';
    Trace(">>", message);
    sent = toChromium_ >= 0 && WriteFrame(toChromium_, message);
  }
  // On a failed write the callback is dropped without being called, and the 0 return tells the
  // caller.
  if (!sent) {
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
    // An entry already gone means HandleResponse or FailPending has taken the callback and is
    // setting the promise, so future.get() below waits for that value instead of returning early.
    if (pending_.erase(id) == 1) return std::nullopt;  // else the answer is being delivered now
  }
  return future.get();
}

bool CdpClient::SendRaw(std::string_view json) {
  Trace(">>", json);
  std::lock_guard lock(writeMutex_);
  if (toChromium_ < 0) return false;
  return WriteFrame(toChromium_, json);
}

void CdpClient::HandleFrame(std::string_view frame, JsonReader& json) {
  Trace("<<", frame);
  const ChromiumFrame classified = ClassifyChromiumFrame(frame);
  switch (classified.kind) {
    case ChromiumFrame::Malformed: LogDroppedChromiumMessage(frame, classified.problem); return;
    case ChromiumFrame::OwnResponse: HandleResponse(*classified.envelope.id, frame, json); return;
    case ChromiumFrame::RendererResponse:
    case ChromiumFrame::Event:
      if (sink_) {
        ChromiumMessage message(classified.envelope, frame, json);
        sink_(message);
      }
      return;
  }
}

void CdpClient::HandleResponse(long long id, std::string_view frame, JsonReader& json) {
  ResponseFn fn;
  {
    std::lock_guard lock(pendingMutex_);
    auto it = pending_.find(id);
    // Unknown ids, such as the id 0 of the Browser.close that Close sends, are ignored.
    if (it == pending_.end()) return;
    fn = std::move(it->second);
    pending_.erase(it);
  }
  auto response = json.Parse(frame);
  if (!response) LogDroppedChromiumMessage(frame, "unreadable answer");
  // The callback runs outside pendingMutex_, so it may Send again without deadlocking.
  fn(response ? *response : Json::Value());
}

void CdpClient::ReadLoop() {
  FrameReader reader(fromChromium_, kMaxChromiumFrame);
  JsonReader json;
  std::string frame;
  for (;;) {
    const auto result = reader.Read(frame, -1, wakePipe_[0]);
    if (result == FrameReader::Result::TooLong) {
      Log("dropped a message from Chromium longer than " + std::to_string(kMaxChromiumFrame) + " bytes");
      continue;
    }
    // Any result other than a frame or an oversized frame ends the loop, including the wake byte
    // that Close writes.
    if (result != FrameReader::Result::Frame) break;
    try {
      HandleFrame(frame, json);
    } catch (const std::exception& e) {  // no message from Chromium ends the host process
      LogDroppedChromiumMessage(frame, e.what());
    }
  }
  // closed_ already true means Close began the shutdown, so onClosed_ runs only when the
  // connection ended by itself.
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
  // Only the first caller to set closed_ writes this; if the reader already saw the end, nothing
  // is sent.
  if (!closed_.exchange(true)) SendRaw(R"({"id":0,"method":"Browser.close"})");  // answered (maybe), and Chromium exits
  if (!process_.WaitExit(graceMs)) Log("chromium did not quit in time; killed");
  process_.Kill();
  // After the leader is reaped, KillGroup still ends what remains of Chromium's process group.
  process_.KillGroup();
  if (wakePipe_[1] >= 0) {
    // Wakes the reader even if the event socket stays open, so the join below cannot hang on it.
    [[maybe_unused]] auto n = write(wakePipe_[1], "x", 1);
  }
  if (reader_.joinable()) reader_.join();
  {
    std::lock_guard lock(writeMutex_);
    // Closed under writeMutex_ and set to -1, so a racing Send or SendRaw sees -1 rather than a
    // reused descriptor.
    for (int* fd : {&toChromium_, &fromChromium_, &wakePipe_[0], &wakePipe_[1]}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
  }
  // Callbacks filed after the reader's own FailPending get their null response here.
  FailPending();
}

}  // namespace cefstandin
