/*
 * Writes lines stamped with milliseconds since the epoch and the process tag, to an optional
 * append-mode file and, when an environment variable is set, to stderr. All state lives in one
 * function-local static guarded by its mutex. OpenLog, CloseLog and Log can therefore run on any
 * thread in any order. Log before OpenLog writes only to stderr, if anywhere.
 */
#include "Log.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <type_traits>

namespace cefstandin {
namespace {

// Trivially destructible, so that it is usable until the very end, and
// allocates nothing that could outlive the module holding it.
struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  char tag[16] = "cef";
};
static_assert(std::is_trivially_destructible_v<LogState>);

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void OpenLog(const std::string& nativePath, const std::string& processTag) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nativePath.empty() ? nullptr : std::fopen(nativePath.c_str(), "a");
  // Tags longer than 15 characters are cut to fit the fixed buffer.
  std::snprintf(s.tag, sizeof s.tag, "%s", processTag.c_str());
}

void CloseLog() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

void Log(const std::string& line) {
  // The variable is read once, on the first call; setting it later has no effect.
  static const bool toStderr = std::getenv("QUANDREL_CEF_LOG_STDERR") != nullptr;
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.file && !toStderr) return;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch()).count();
  if (s.file) {
    std::fprintf(s.file, "[%lld %s] %s\n", static_cast<long long>(ms), s.tag, line.c_str());
    // Flushed after each line so that lines written before a crash reach the file.
    std::fflush(s.file);
  }
  if (toStderr) std::fprintf(stderr, "[%lld %s] %s\n", static_cast<long long>(ms), s.tag, line.c_str());
}

}  // namespace cefstandin
