#include "Log.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace cefstandin {
namespace {

struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  std::string tag = "cef";
};

LogState& State() {
  static LogState* state = new LogState();  // outlives every thread that logs
  return *state;
}

}  // namespace

void OpenLog(const std::string& nativePath, const std::string& processTag) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nativePath.empty() ? nullptr : std::fopen(nativePath.c_str(), "a");
  s.tag = processTag;
}

void CloseLog() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

void Log(const std::string& line) {
  static const bool toStderr = std::getenv("QUANDREL_CEF_LOG_STDERR") != nullptr;
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.file && !toStderr) return;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch()).count();
  if (s.file) {
    std::fprintf(s.file, "[%lld %s] %s\n", static_cast<long long>(ms), s.tag.c_str(), line.c_str());
    std::fflush(s.file);
  }
  if (toStderr) std::fprintf(stderr, "[%lld %s] %s\n", static_cast<long long>(ms), s.tag.c_str(), line.c_str());
}

}  // namespace cefstandin
