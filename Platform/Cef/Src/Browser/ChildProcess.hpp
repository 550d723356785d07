#ifndef CEF_STANDIN_CHILDPROCESS_HPP
#define CEF_STANDIN_CHILDPROCESS_HPP

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace cefstandin {

// A child process started by the stand-in (Chromium or the render process).
// Owned by one object; its methods are called by one thread at a time.
class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // fdMap: (parent's descriptor, descriptor number in the child). With
  // ownGroup the child leads a new process group, so that Kill ends its
  // descendants too.
  // quiet: its stdout and stderr go to /dev/null.
  bool Start(const std::string& path, const std::vector<std::string>& args,
             const std::vector<std::pair<int, int>>& fdMap, bool ownGroup, bool quiet = false);
  pid_t Pid() const { return pid_; }
  bool Running() const { return pid_ > 0; }
  // Waits up to timeoutMs for the exit; true when it has exited (and was reaped).
  bool WaitExit(int timeoutMs);
  // SIGKILL (the whole group when it has its own) and reap.
  void Kill();
  // SIGKILL to what is left of its process group (after the leader exited).
  void KillGroup();
  // Raw wait status of the reaped process.
  int ExitStatus() const { return status_; }

 private:
  pid_t pid_ = -1;
  bool ownGroup_ = false;
  pid_t group_ = -1;
  int status_ = 0;
};

}  // namespace cefstandin

#endif
