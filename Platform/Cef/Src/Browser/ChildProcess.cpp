/*
 * Spawns a child with posix_spawn, mapping chosen descriptors onto fixed numbers, optionally
 * silencing stdout and stderr and giving the child its own process group. Kill and WaitExit reap
 * it and reset pid_ to -1, which is what Running tests.
 */
#include "ChildProcess.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace cefstandin {

ChildProcess::~ChildProcess() {
  if (Running()) Kill();
}

bool ChildProcess::Start(const std::string& path, const std::vector<std::string>& args,
                         const std::vector<std::pair<int, int>>& fdMap, bool ownGroup, bool quiet) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  // Descriptors are duplicated in fdMap order; the copies lose close-on-exec, so a source opened
  // with it reaches the child only under its mapped number.
  for (const auto& [from, to] : fdMap) posix_spawn_file_actions_adddup2(&actions, from, to);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  short flags = POSIX_SPAWN_SETSIGMASK;
  sigset_t none;
  sigemptyset(&none);
  // The child starts with no blocked signals, whatever mask the spawning thread has.
  posix_spawnattr_setsigmask(&attr, &none);
  if (ownGroup) {
    flags |= POSIX_SPAWN_SETPGROUP;
    // Process group 0 makes the child's pid its group id, which is why group_ is set to pid below.
    posix_spawnattr_setpgroup(&attr, 0);
  }
  posix_spawnattr_setflags(&attr, flags);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return false;
  pid_ = pid;
  ownGroup_ = ownGroup;
  // group_ stays set after the child is reaped, so KillGroup can still reach the group.
  group_ = ownGroup ? pid : -1;
  return true;
}

bool ChildProcess::WaitExit(int timeoutMs) {
  if (!Running()) return true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const pid_t r = ::waitpid(pid_, &status_, WNOHANG);
    // A waitpid error, such as no such child, counts as exited.
    if (r == pid_ || r < 0) {
      pid_ = -1;
      return true;
    }
    // Polls every 5 ms; with timeoutMs 0 it checks once and returns false if the child still runs.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void ChildProcess::KillGroup() {
  if (group_ > 0) ::kill(-group_, SIGKILL);
}

void ChildProcess::Kill() {
  if (!Running()) return;
  if (ownGroup_) ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, &status_, 0);
  pid_ = -1;
}

}  // namespace cefstandin
