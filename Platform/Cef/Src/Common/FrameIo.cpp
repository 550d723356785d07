#include "FrameIo.hpp"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace cefstandin {
namespace {

// Writes without letting a peer that has gone (a killed render process, an
// ended Chromium) raise SIGPIPE, which would end the host process.
ssize_t WriteNoSignal(int fd, const char* data, size_t size) {
  ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
  if (n >= 0 || errno != ENOTSOCK) return n;
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  n = ::write(fd, data, size);
  const int error = errno;
  if (n < 0 && error == EPIPE) {
    const timespec none{0, 0};
    sigtimedwait(&pipeSignal, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return n;
}

}  // namespace

bool WriteFrame(int fd, std::string_view data) {
  std::string frame(data);
  frame.push_back('\0');
  const char* p = frame.data();
  size_t left = frame.size();
  while (left > 0) {
    const ssize_t n = WriteNoSignal(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

FrameReader::Result FrameReader::Read(std::string& frame, int timeoutMs, int wakeFd) {
  for (;;) {
    const size_t end = buffer_.find('\0', scanned_);
    if (end != std::string::npos) {
      frame.assign(buffer_, 0, end);
      buffer_.erase(0, end + 1);
      scanned_ = 0;
      return Result::Frame;
    }
    scanned_ = buffer_.size();
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const int r = ::poll(fds, wakeFd >= 0 ? 2 : 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    if (r == 0) return Result::Timeout;
    if (r < 0 || (wakeFd >= 0 && fds[1].revents)) return Result::Closed;
    char chunk[65536];
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return Result::Closed;
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

}  // namespace cefstandin
