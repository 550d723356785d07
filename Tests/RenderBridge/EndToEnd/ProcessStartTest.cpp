// The render executable started by hand, without CEF's process-type switch.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// Passed to posix_spawn so the child inherits the test's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Outcome of one hand-started run; the defaults describe a run that never started or did not exit
// normally.
struct HandRun {
    bool exited = false;
    int exitStatus = 0;
    std::uintmax_t outputBytes = 0;
    bool folderStayedEmpty = false;
};

fs::path MakeTemporaryFolder()
{
    std::string pattern = (fs::temp_directory_path() / "renderstart-XXXXXX").string();
    // An empty path reports that mkdtemp failed.
    return ::mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path();
}

// Runs the executable in an empty working folder with its output in a file,
// waiting for its end (up to 30 s) by polling.
HandRun RunByHand(const std::vector<std::string>& arguments)
{
    HandRun run;
    const fs::path workFolder = MakeTemporaryFolder();
    const fs::path outputFolder = MakeTemporaryFolder();
    // Leaves run at its defaults, so the test fails on exited being false.
    if (workFolder.empty() || outputFolder.empty())
        return run;
    const fs::path output = outputFolder / "output.txt";

    // The strings own the storage that argvPointers points into, so they must outlive the
    // posix_spawn call.
    std::vector<std::string> argv{ RENDER_EXECUTABLE };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> argvPointers;
    for (std::string& argument : argv)
        argvPointers.push_back(argument.data());
    argvPointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // stdout is opened on the file and stderr is duplicated onto it, so outputBytes counts both
    // streams.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // The child starts in the empty work folder, so any file it creates there shows up in
    // folderStayedEmpty.
    posix_spawn_file_actions_addchdir_np(&actions, workFolder.c_str());
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argvPointers[0], &actions, nullptr, argvPointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);

    if (spawned == 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int status = 0;
        pid_t waited = 0;
        // Polls every 10 ms with WNOHANG instead of blocking, so a child still running after 30 s
        // is killed and then reaped.
        while ((waited = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (waited == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        } else if (WIFEXITED(status)) {
            run.exited = true;
            run.exitStatus = WEXITSTATUS(status);
        }
    }
    std::error_code ignored;
    run.outputBytes = fs::file_size(output, ignored);
    run.folderStayedEmpty = fs::is_empty(workFolder, ignored);
    fs::remove_all(workFolder, ignored);
    fs::remove_all(outputFolder, ignored);
    return run;
}

class StartedByHand : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(StartedByHand, ExitsAtOnceWithMinusOneAndLeavesNothing)
{
    const HandRun run = RunByHand(GetParam());
    ASSERT_TRUE(run.exited) << "the program did not end by itself";
    // An exit code of -1 reaches the parent as 255, because only the low eight bits of the status
    // survive.
    EXPECT_EQ(run.exitStatus, 255) << "exit code -1 expected";
    EXPECT_EQ(run.outputBytes, 0u);
    EXPECT_TRUE(run.folderStayedEmpty);
}

// No arguments, ordinary browser-style arguments, and "type=renderer" without the leading dashes
// of the process-type switch.
INSTANTIATE_TEST_SUITE_P(CommandLines, StartedByHand, ::testing::Values(
    std::vector<std::string>{},
    std::vector<std::string>{ "--lang=de", "http://127.0.0.1/" },
    std::vector<std::string>{ "--renderer-client-id=3", "type=renderer" }));

}
