#ifndef CEF_STANDIN_CDPCLIENT_HPP
#define CEF_STANDIN_CDPCLIENT_HPP

#include <json/json.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Browser/ChildProcess.hpp"
#include "Common/Json.hpp"
#include "Common/JsonScan.hpp"

namespace cefstandin {

// One message from Chromium on the CDP reader thread: its envelope and text,
// and its document, read on first use.
class ChromiumMessage {
 public:
  ChromiumMessage(const CdpEnvelope& envelope, std::string_view raw, JsonReader& json)
      : envelope_(envelope), raw_(raw), json_(json) {}
  const CdpEnvelope& Envelope() const { return envelope_; }
  std::string_view Raw() const { return raw_; }
  // The message's "params" (null when it has none).
  const Json::Value& Params();

 private:
  const CdpEnvelope& envelope_;
  std::string_view raw_;
  JsonReader& json_;
  std::optional<Json::Value> document_;
};

// The browser process's connection to Chromium over --remote-debugging-pipe.
// Send/Call/SendRaw may be used from any thread; callbacks and the sink run on
// the reader thread, which must not block on Chromium.
class CdpClient {
 public:
  // The whole response message; null when the connection went (or Chromium's
  // answer was malformed).
  using ResponseFn = std::function<void(const Json::Value& response)>;
  // Every well-formed message that is not a response to this client's own
  // commands: events, and responses to the render process's commands.
  using Sink = std::function<void(ChromiumMessage& message)>;
  using ClosedFn = std::function<void()>;

  CdpClient() = default;
  CdpClient(const CdpClient&) = delete;
  CdpClient& operator=(const CdpClient&) = delete;
  ~CdpClient() { Close(0); }

  bool Launch(const std::string& chromiumPath, const std::vector<std::string>& args, Sink sink, ClosedFn onClosed);
  // Returns the command id (0 when the connection is gone).
  long long Send(const std::string& method, const Json::Value& params, const std::string& sessionId = "",
                 ResponseFn onResponse = nullptr);
  // Blocks until the response (or timeout / connection loss): the response
  // message, or nothing. Never call it on the reader thread.
  std::optional<Json::Value> Call(const std::string& method, const Json::Value& params,
                                  const std::string& sessionId = "", int timeoutMs = 10000);
  // A command of the render process, passed on unchanged.
  bool SendRaw(std::string_view json);
  // Asks Chromium to quit, waits up to graceMs, then kills its process group.
  void Close(int graceMs);
  pid_t Pid() const { return process_.Pid(); }

 private:
  void ReadLoop();
  void FailPending();

  // One frame from Chromium (reader thread).
  void HandleFrame(std::string_view frame, JsonReader& json);
  void HandleResponse(long long id, std::string_view frame, JsonReader& json);

  ChildProcess process_;
  int toChromium_ = -1;    // written under writeMutex_
  int fromChromium_ = -1;  // read by the reader thread
  JsonWriter writer_;      // used under writeMutex_
  int wakePipe_[2] = {-1, -1};
  std::thread reader_;
  Sink sink_;
  ClosedFn onClosed_;
  std::mutex writeMutex_;
  std::mutex pendingMutex_;
  std::map<long long, ResponseFn> pending_;  // guarded by pendingMutex_
  long long nextId_ = 1;                      // guarded by pendingMutex_
  std::atomic<bool> closed_{true};
};

}  // namespace cefstandin

#endif
