/*
 * Runs one render process over a Unix socket pair and reads its frames on a dedicated thread.
 * Start launches the child with one socket end passed as fd 3 and keeps the other end. ReadLoop
 * hands each frame to HandleFrame, which passes commands to Chromium through the CdpClient,
 * recording their ids in pending_, and hands control messages to onControl_. Writes from any
 * thread are serialized by writeMutex_. alive_ turns false when reading stops; stopping_ tells the
 * reader that Stop, not the child, ended it, so onExit_ is not called then.
 */
#include "Browser/RendererLink.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Browser/CdpClient.hpp"
#include "Common/FrameIo.hpp"
#include "Common/Json.hpp"
#include "Common/Log.hpp"
#include "Common/Wire.hpp"

namespace cefstandin {

namespace {
// The descriptor number the child is told to use for its end of the socket, in the IPC switch.
constexpr int kChildSocketFd = 3;
}  // namespace

bool RendererLink::Start(const std::string& executable, const std::vector<std::string>& extraArgs, CdpClient* cdp,
                         ControlFn onControl, ExitFn onExit) {
  int fds[2];
  // SOCK_CLOEXEC keeps both ends out of unrelated children. Only the pairing of fds[1] with
  // kChildSocketFd is handed to this child's start.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
  std::vector<std::string> args = {"--type=renderer", std::string("--") + kIpcFdSwitch + "=" + std::to_string(kChildSocketFd)};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  bool started;
  {
    std::lock_guard lock(processMutex_);
    started = process_.Start(executable, args, {{fds[1], kChildSocketFd}}, false);
  }
  // The parent's copy of the child's end is closed whether or not the start succeeded.
  close(fds[1]);
  if (!started) {
    close(fds[0]);
    Log("cannot start render process " + executable);
    return false;
  }
  // The wake pipe lets Stop break the reader out of a blocking read.
  pipe2(wakePipe_, O_CLOEXEC);
  socket_ = fds[0];
  cdp_ = cdp;
  onControl_ = std::move(onControl);
  onExit_ = std::move(onExit);
  alive_ = true;
  stopping_ = false;
  // All state is set before the thread starts, because ReadLoop uses socket_, cdp_ and the
  // callbacks at once.
  reader_ = std::thread([this] { ReadLoop(); });
  Log("render process started, pid " + std::to_string(process_.Pid()));
  return true;
}

bool RendererLink::Send(char kind, std::string_view payload) {
  std::lock_guard lock(writeMutex_);
  if (!alive_ || socket_ < 0) return false;
  return WriteFrame(socket_, kind, payload);
}

bool RendererLink::SendCdp(std::string_view raw) { return Send(kCdpFrame, raw); }

bool RendererLink::TakeResponse(long long id) {
  std::lock_guard lock(pendingMutex_);
  return pending_.erase(id) > 0;
}

bool RendererLink::SendControl(const Json::Value& control) {
  std::lock_guard lock(writeMutex_);
  if (!alive_ || socket_ < 0) return false;
  return WriteFrame(socket_, kControlFrame, writer_.Write(control));
}

// A command's id is recorded before the frame is sent on, so the response can be matched by
// TakeResponse. Example: with 65536 ids already pending, the next command ends the process instead
// of growing the set.
bool RendererLink::HandleFrame(std::string_view frame, JsonReader& json) {
  RendererFrame read = ReadRendererFrame(frame, json);
  switch (read.kind) {
    case RendererFrame::Malformed:
      Log("the render process sent " + read.problem + "; it is ended as a crashed one would be");
      return false;
    case RendererFrame::Command: {
      std::lock_guard lock(pendingMutex_);
      if (pending_.size() >= kMaxPendingCommands) {
        Log("the render process has too many commands waiting; it is ended as a crashed one would be");
        return false;
      }
      pending_.insert(read.commandId);
    }
      // The command goes to Chromium unchanged, without the frame's first byte.
      cdp_->SendRaw(frame.substr(1));
      return true;
    case RendererFrame::Ready:
    case RendererFrame::ProcessMessage:
    case RendererFrame::ScriptResult:
      if (onControl_) onControl_(read);
      return true;
  }
  return false;
}

// Reads until end-of-file, an error, a wake from Stop, or a frame that is too long or rejected. An
// exception while handling a frame counts as misbehavior.
void RendererLink::ReadLoop() {
  FrameReader reader(socket_, kMaxFrame);
  JsonReader json;
  std::string frame;
  bool misbehaved = false;
  for (;;) {
    const auto result = reader.Read(frame, -1, wakePipe_[0]);
    if (result == FrameReader::Result::TooLong) {
      Log("the render process sent a frame longer than " + std::to_string(kMaxFrame) +
          " bytes; it is ended as a crashed one would be");
      misbehaved = true;
      break;
    }
    if (result != FrameReader::Result::Frame) break;
    try {
      misbehaved = !HandleFrame(frame, json);
    } catch (const std::exception& e) {
      Log(std::string("the render process's frame could not be handled (") + e.what() + ")");
      misbehaved = true;
    }
    if (misbehaved) break;
  }
  // Cleared before the exit handling, so Send and Ensure already treat the link as dead.
  alive_ = false;
  if (stopping_) return;
  int status = 0;
  {
    std::lock_guard lock(processMutex_);
    // A misbehaving process is killed at once. One that merely closed its socket gets 2000 ms to
    // exit before it is killed.
    if (misbehaved || !process_.WaitExit(2000)) process_.Kill();
    status = process_.ExitStatus();
  }
  Log("render process ended, status " + std::to_string(status));
  if (onExit_) onExit_(status);
}

// Shutting the socket down makes the child read end-of-file, and then it gets graceMs to exit. The
// wake byte frees a reader still blocked. The descriptors are closed only after the join, so the
// reader never touches a closed one. A link that was never started, or is already stopped, has no
// joinable reader and returns at once.
void RendererLink::Stop(int graceMs) {
  if (!reader_.joinable()) return;
  stopping_ = true;
  {
    std::lock_guard lock(writeMutex_);
    alive_ = false;
    if (socket_ >= 0) shutdown(socket_, SHUT_RDWR);
  }
  {
    std::lock_guard lock(processMutex_);
    if (!process_.WaitExit(graceMs)) process_.Kill();
  }
  if (wakePipe_[1] >= 0) {
    [[maybe_unused]] auto n = write(wakePipe_[1], "x", 1);
  }
  reader_.join();
  std::lock_guard lock(writeMutex_);
  for (int* fd : {&socket_, &wakePipe_[0], &wakePipe_[1]}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

}  // namespace cefstandin
