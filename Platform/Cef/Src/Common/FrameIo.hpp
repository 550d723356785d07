// NUL-terminated frames over a file descriptor: the framing of Chromium's
// --remote-debugging-pipe, which the link to the render process uses too.
#ifndef CEF_STANDIN_FRAMEIO_HPP
#define CEF_STANDIN_FRAMEIO_HPP

#include <cstddef>
#include <string>
#include <string_view>

namespace cefstandin {

// Writes data and one NUL (after the one-byte kind, when given) in one system
// call where the descriptor takes it all at once. A peer that has gone gives
// false, never SIGPIPE. Not synchronised: callers serialise writers.
bool WriteFrame(int fd, std::string_view data);
bool WriteFrame(int fd, char kind, std::string_view data);

// Reads frames from one descriptor; owned and used by one thread.
class FrameReader {
 public:
  // maxFrame: longer frames are not kept: Read reports TooLong once and
  // skips the rest of such a frame.
  explicit FrameReader(int fd, size_t maxFrame = static_cast<size_t>(-1)) : fd_(fd), maxFrame_(maxFrame) {}
  enum class Result { Frame, Timeout, Closed, TooLong };
  // timeoutMs < 0: wait without limit. wakeFd (if >= 0) readable ends the wait as Closed.
  Result Read(std::string& frame, int timeoutMs = -1, int wakeFd = -1);
  bool HasBufferedFrame() const { return buffer_.find('\0', scanned_) != std::string::npos; }

 private:
  // A whole frame from the buffer, or the end of one being skipped.
  bool NextBuffered(std::string& frame, Result* result);

  int fd_;
  const size_t maxFrame_;
  std::string buffer_;
  size_t scanned_ = 0;
  bool skipping_ = false;  // the rest of a too long frame is being dropped
};

}  // namespace cefstandin

#endif
