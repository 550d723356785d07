// NUL-terminated frames over a file descriptor: the framing of Chromium's
// --remote-debugging-pipe, which the link to the render process uses too.
#ifndef CEF_STANDIN_FRAMEIO_HPP
#define CEF_STANDIN_FRAMEIO_HPP

#include <string>
#include <string_view>

namespace cefstandin {

// Writes data and one NUL. Not synchronised: callers serialise writers.
bool WriteFrame(int fd, std::string_view data);

// Reads frames from one descriptor; owned and used by one thread.
class FrameReader {
 public:
  explicit FrameReader(int fd) : fd_(fd) {}
  enum class Result { Frame, Timeout, Closed };
  // timeoutMs < 0: wait without limit. wakeFd (if >= 0) readable ends the wait as Closed.
  Result Read(std::string& frame, int timeoutMs = -1, int wakeFd = -1);
  bool HasBufferedFrame() const { return buffer_.find('\0', scanned_) != std::string::npos; }

 private:
  int fd_;
  std::string buffer_;
  size_t scanned_ = 0;
};

}  // namespace cefstandin

#endif
