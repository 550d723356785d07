// Splits a fuzz input into NUL-terminated frames the way the stand-in's
// readers do (FrameReader over a descriptor), with a small length limit so
// that too long frames are met too.
#ifndef QUANDREL_FUZZ_FUZZFRAMES_HPP
#define QUANDREL_FUZZ_FUZZFRAMES_HPP

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "Common/FrameIo.hpp"

namespace fuzzframes {

constexpr size_t kMaxFrame = 64 * 1024;

// Calls onFrame for every whole frame; a too long one is skipped as the readers skip it.
inline void ForEachFrame(const uint8_t* data, size_t size, const std::function<void(const std::string&)>& onFrame) {
  const int fd = memfd_create("frames", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  for (size_t done = 0; done < size;) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  lseek(fd, 0, SEEK_SET);
  cefstandin::FrameReader reader(fd, kMaxFrame);
  std::string frame;
  for (;;) {
    const auto result = reader.Read(frame, 0);
    if (result == cefstandin::FrameReader::Result::TooLong) continue;
    if (result != cefstandin::FrameReader::Result::Frame) break;
    if (frame.size() > kMaxFrame) std::abort();  // the limit holds
    onFrame(frame);
  }
  close(fd);
}

}  // namespace fuzzframes

#endif
