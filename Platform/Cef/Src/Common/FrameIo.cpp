/*
 * Sends and receives NUL-terminated frames on a descriptor. WriteFrame passes the payload, its
 * terminator and an optional kind byte to WriteAll as iovecs, and WriteAll loops over partial
 * writes. FrameReader keeps unread bytes in buffer_ and returns frames it already holds before it
 * polls again. It drops frames longer than maxFrame_ after reporting each one once.
 */
#include "FrameIo.hpp"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

namespace cefstandin {
namespace {

// Writes without letting a peer that has gone (a killed render process, an
// ended Chromium) raise SIGPIPE, which would end the host process: sockets
// say so per call; other descriptors (pipes) get SIGPIPE blocked around the
// write, and a pending one taken back.
ssize_t WriteNoSignal(int fd, iovec* parts, int count) {
  msghdr message{};
  message.msg_iov = parts;
  message.msg_iovlen = static_cast<size_t>(count);
  // MSG_NOSIGNAL works only on sockets; a pipe fails with ENOTSOCK and takes the path below.
  ssize_t n = ::sendmsg(fd, &message, MSG_NOSIGNAL);
  if (n >= 0 || errno != ENOTSOCK) return n;
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  n = ::writev(fd, parts, count);
  const int error = errno;
  if (n < 0 && error == EPIPE) {
    const timespec none{0, 0};
    // A SIGPIPE raised while blocked stays pending, and a zero-timeout wait takes it off so that
    // it is not delivered when the old mask returns.
    sigtimedwait(&pipeSignal, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return n;
}

bool WriteAll(int fd, iovec* parts, int count) {
  while (count > 0) {
    const ssize_t n = WriteNoSignal(fd, parts, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // Drop what went; a part written halfway continues where it stopped.
    size_t done = static_cast<size_t>(n);
    // Example: parts of 1, 10 and 1 bytes with n = 5 drop the first part and leave done = 4, so
    // the second part resumes at offset 4 with 6 bytes left.
    while (count > 0 && done >= parts->iov_len) {
      done -= parts->iov_len;
      ++parts;
      --count;
    }
    if (count > 0) {
      parts->iov_base = static_cast<char*>(parts->iov_base) + done;
      parts->iov_len -= done;
    }
  }
  return true;
}

}  // namespace

bool WriteFrame(int fd, std::string_view data) {
  char end = '\0';
  iovec parts[2] = {{const_cast<char*>(data.data()), data.size()}, {&end, 1}};
  return WriteAll(fd, parts, 2);
}

bool WriteFrame(int fd, char kind, std::string_view data) {
  char end = '\0';
  iovec parts[3] = {{&kind, 1}, {const_cast<char*>(data.data()), data.size()}, {&end, 1}};
  return WriteAll(fd, parts, 3);
}

bool FrameReader::NextBuffered(std::string& frame, Result* result) {
  // scanned_ marks how far earlier calls already searched without finding a NUL, so old bytes are
  // not searched again after each append.
  const size_t end = buffer_.find('\0', scanned_);
  if (end == std::string::npos) {
    if (skipping_) {
      buffer_.clear();
    } else if (buffer_.size() > maxFrame_) {
      skipping_ = true;
      buffer_.clear();
      scanned_ = 0;
      *result = Result::TooLong;
      return true;
    }
    scanned_ = buffer_.size();
    return false;
  }
  const bool skipped = std::exchange(skipping_, false);
  // Example with maxFrame 4: buffer "abcdef\0gh\0" has end 6, so this call reports TooLong and
  // erases 7 bytes, and the next call returns "gh".
  if (!skipped && end > maxFrame_) {
    buffer_.erase(0, end + 1);
    scanned_ = 0;
    *result = Result::TooLong;
    return true;
  }
  if (!skipped) frame.assign(buffer_, 0, end);
  buffer_.erase(0, end + 1);
  scanned_ = 0;
  // Once the tail of a skipped frame is dropped, the next whole buffered frame is returned in the
  // same call, so TooLong is not reported twice.
  if (skipped) return NextBuffered(frame, result);
  *result = Result::Frame;
  return true;
}

FrameReader::Result FrameReader::Read(std::string& frame, int timeoutMs, int wakeFd) {
  for (;;) {
    Result result;
    if (NextBuffered(frame, &result)) return result;
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const int r = ::poll(fds, wakeFd >= 0 ? 2 : 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    if (r == 0) return Result::Timeout;
    // Any readiness on the wake descriptor ends the read as Closed, even when data is waiting on
    // fd_.
    if (r < 0 || (wakeFd >= 0 && fds[1].revents)) return Result::Closed;
    char chunk[65536];
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return Result::Closed;
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

}  // namespace cefstandin
