#ifndef CEF_STANDIN_RENDERERLINK_HPP
#define CEF_STANDIN_RENDERERLINK_HPP

#include <json/json.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Browser/ChildProcess.hpp"
#include "Browser/RendererFrames.hpp"
#include "Common/Json.hpp"

namespace cefstandin {

class CdpClient;

// The browser process's end of one render process: starts it with its socket,
// relays its CDP commands to Chromium and hands its control messages on. A
// render process that sends a malformed frame is killed (and so reported as
// gone). Send* may be called from any thread; callbacks run on the link's
// reader thread.
class RendererLink {
 public:
  // A control message (not a command).
  using ControlFn = std::function<void(const RendererFrame& control)>;
  // The render process has gone (waitStatus as from waitpid), not by Stop().
  using ExitFn = std::function<void(int waitStatus)>;

  RendererLink() = default;
  RendererLink(const RendererLink&) = delete;
  RendererLink& operator=(const RendererLink&) = delete;
  ~RendererLink() { Stop(0); }

  bool Start(const std::string& executable, const std::vector<std::string>& extraArgs, CdpClient* cdp,
             ControlFn onControl, ExitFn onExit);
  bool SendCdp(std::string_view raw);
  // True (once) when `id` is a command of this render process awaiting its
  // response: responses go only to the process that sent the command.
  bool TakeResponse(long long id);
  bool SendControl(const Json::Value& control);
  bool Alive() const { return alive_; }
  pid_t Pid() const { return process_.Pid(); }
  // Closes the socket (the render process ends on that), waits up to graceMs,
  // kills it if needed and joins the reader. Not on the reader thread.
  void Stop(int graceMs);

 private:
  static constexpr size_t kMaxFrame = 256u << 20;
  // Commands passed on whose answers have not come yet (a render process waits
  // for a handful).
  static constexpr size_t kMaxPendingCommands = 65536;

  bool Send(char kind, std::string_view payload);
  void ReadLoop();
  // False when the frame is malformed (the render process is then killed).
  bool HandleFrame(std::string_view frame, JsonReader& json);

  ChildProcess process_;  // waited for by the reader thread (exit) or Stop
  std::mutex processMutex_;
  int socket_ = -1;
  int wakePipe_[2] = {-1, -1};
  std::mutex writeMutex_;
  JsonWriter writer_;  // used under writeMutex_
  std::thread reader_;
  CdpClient* cdp_ = nullptr;  // not owned; outlives the link
  ControlFn onControl_;
  ExitFn onExit_;
  std::mutex pendingMutex_;
  std::set<long long> pending_;  // guarded by pendingMutex_; command ids relayed to Chromium
  std::atomic<bool> alive_{false};
  std::atomic<bool> stopping_{false};
};

}  // namespace cefstandin

#endif
