// The hostsim program driven by scripts: results on stdout, errors on stderr
// with a non-zero exit, and a tiny add-on loaded from its file.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Outcome of one hostsim run. exitCode stays -1 when the process did not end through a normal exit
// (for example, it was killed by a signal), so such a run never matches an expected code of 0 or
// 1.
struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Reads the whole file as raw bytes through the stream buffer, so a NUL byte or a CR/LF in the
// output reaches the assertions unchanged.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets its own work directory under the temp folder, named by process id and test name.
// Runs of different tests or processes on the same machine therefore never share script, output or
// root files.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        work = fs::temp_directory_path() / ("hostsim-cli-" + std::to_string(::getpid()) + "-"
                                            + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left by an earlier run with the same pid and test name before the
        // directory is recreated empty.
        fs::remove_all(work);
        fs::create_directories(work);
    }
    void TearDown() override { fs::remove_all(work); }

    // Writes the script to script.txt and runs hostsim through the shell. --root points the
    // virtual drive at work/root, and stdout and stderr are redirected into files that are read
    // back afterwards. Every path is single-quoted so spaces in the temp path or test name survive
    // the shell.
    Result Run(const std::string& script, const std::string& options = "")
    {
        // The temporary ofstream is destroyed at the end of this statement, which flushes and
        // closes the script before the shell starts hostsim.
        std::ofstream(work / "script.txt") << script;
        const std::string command = std::string("'") + HOSTSIM_EXE + "' --root '" + (work / "root").string() + "' " + options
                                  + " --script '" + (work / "script.txt").string() + "' > '" + (work / "out.txt").string()
                                  + "' 2> '" + (work / "err.txt").string() + "'";
        const int status = std::system(command.c_str());
        Result result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = ReadFile(work / "out.txt");
        result.err = ReadFile(work / "err.txt");
        return result;
    }

    // Same as Run, with the sample project passed by --project ahead of the script.
    Result RunWithSample(const std::string& script) { return Run(script, std::string("--project '") + HOSTSIM_SAMPLE_PROJECT + "'"); }

    fs::path work;
};

// Each command must start a line indented by two spaces, as "\n  load". A name that shows up only
// inside another line's text does not count.
TEST_F(CommandLineTest, HelpListsEveryCommand)
{
    const Result result = Run("", "--help");
    EXPECT_EQ(result.exitCode, 0);
    for (const char* command : { "load", "unload", "menu", "event", "select", "palette", "resize", "close", "idle", "run",
                                 "wait", "answer", "eval", "focus", "key", "report", "alerts", "undo", "title", "dump", "save",
                                 "echo" })
        EXPECT_NE(result.out.find(std::string("\n  ") + command), std::string::npos) << command;
}

TEST_F(CommandLineTest, ModelCommandsShowTheProject)
{
    // Both whole-line and trailing '#' comments are in the script. The saved path is a drive path
    // that the host maps under --root: c:\temp\saved.json becomes root/c/temp/saved.json.
    const Result result = RunWithSample(
        "# selection as the file gives it\n"
        "dump selection\n"
        "select {0A7C3D10-1B2C-4D3E-8F40-000000000006}   # the slab\n"
        "dump element {0A7C3D10-1B2C-4D3E-8F40-000000000006}\n"
        "save c:\\temp\\saved.json\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::istringstream lines(result.out);
    std::string line;
    // One output line per command that prints. First is the selection stored in the file (elements
    // 1 and 3), then the selection after select, then the slab's element dump. save prints nothing
    // checked here.
    std::getline(lines, line);
    EXPECT_EQ(line, R"(["{0A7C3D10-1B2C-4D3E-8F40-000000000001}","{0A7C3D10-1B2C-4D3E-8F40-000000000003}"])");
    std::getline(lines, line);
    EXPECT_EQ(line, R"(["{0A7C3D10-1B2C-4D3E-8F40-000000000006}"])");
    std::getline(lines, line);
    EXPECT_NE(line.find(R"("ifcType":"IfcSlab")"), std::string::npos);
    // The slab carries an empty type name, which the dump keeps as an empty string instead of
    // dropping the key.
    EXPECT_NE(line.find(R"("typeName":"")"), std::string::npos);
    const std::string saved = ReadFile(work / "root/c/temp/saved.json");
    EXPECT_NE(saved.find("\"selection\""), std::string::npos);
    EXPECT_NE(saved.find("{0A7C3D10-1B2C-4D3E-8F40-000000000006}"), std::string::npos);
}

// A script line paired with a piece of the error text it must produce on stderr.
struct BadLine {
    const char* line;
    const char* error;
};

TEST_F(CommandLineTest, BadCommandsStopTheScriptWithAnError)
{
    // Each line is followed by report. A non-zero exit, the error text on stderr and an empty
    // stdout together show that the bad line stopped the script. No add-on is loaded here, so menu
    // 32500 finds no handler. The wait line gives up after its 50 timeout.
    const BadLine cases[] = {
        { "frobnicate", "unknown command" },
        { "menu abc", "must be numbers" },
        { "resize 10", "wrong number of arguments" },
        { "idle x", "must be a number" },
        { "dump nothing", "cannot dump" },
        { "select {0A7C3D10-1B2C-4D3E-8F40-0000000000FF}", "no element" },
        { "answer 0", "button number" },
        { "undo", "nothing to undo" },
        { "eval 1 + 1", "no browser is open" },
        { "title", "no browser is open" },
        { "focus", "no browser is open" },
        { "key Enter", "no browser is open" },
        { "key", "usage: key DESCRIPTION" },
        { "close", "no palette is open" },
        { "menu 32500", "no add-on handles menu 32500" },
        { "wait --timeout 50 report never", "timed out" },
        { "load", "no add-on to load" },
    };
    for (const BadLine& c : cases) {
        const Result result = RunWithSample(std::string(c.line) + "\nreport\n");
        EXPECT_NE(result.exitCode, 0) << c.line;
        EXPECT_NE(result.err.find(c.error), std::string::npos) << c.line << ": " << result.err;
        EXPECT_EQ(result.out, "") << c.line;   // the script stopped before `report`
    }
}

// Every malformed project file: one error line naming the file and the problem,
// exit code 1, nothing run.
TEST_F(CommandLineTest, MalformedProjectFileGivesOneErrorLineAndStops)
{
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        { R"({"elements": [{"guid": "{0A7C3D10-1B2C-4D3E-8F40-000000000001}", "type": "wall"}]})",
          "elements[0].type: must be a whole number" },
        { "{\"units\": " + std::string(100000, '['), "nested deeper than 1000 levels" },
        { "{\"units\": {\"length\": 2,\n\n,}}", "no valid JSON: Line 3, Column 1" },
        { "{\"autotexts\": [[\"a\", \"b\", \"\xC0\xAF\"]]}", "autotexts[0][2]: is no UTF-8 text" },
        { R"({"elements": [{"guid": "{0A7C3D10-1B2C-4D3E-8F40-000000000001}", "type": 1, "properties": {"\u0000\n": 1}}])"
          R"(})", R"(elements[0].properties."\u0000\u000A": names no property definition)" },
    };
    for (const auto& c : cases) {
        // trunc keeps no bytes of a longer earlier case, and binary writes the invalid UTF-8 bytes
        // exactly.
        std::ofstream(work / "bad.json", std::ios::binary | std::ios::trunc) << c.text;
        const Result result = Run("report\n", "--project '" + (work / "bad.json").string() + "'");
        EXPECT_EQ(result.exitCode, 1) << c.error;
        EXPECT_EQ(result.err.rfind("error: " + (work / "bad.json").string() + ": ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
        // The only newline is the last character, so the whole error is exactly one line.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

// load prints the add-on's name and description as JSON. The menu and event calls each add a
// report entry, and unload adds "FreeData". report prints the three entries, and the final menu
// 32500 fails because the handler left with the add-on.
TEST_F(CommandLineTest, AddOnLoadsRunsItsMenuAndUnloads)
{
    const Result result = Run("load\nmenu 32500 2\nevent 32\nunload\nreport\nmenu 32500\n",
                              std::string("--project '") + HOSTSIM_SAMPLE_PROJECT + "' --addon '" + HOSTSIM_TEST_ADDON + "'");
    EXPECT_NE(result.exitCode, 0);   // the menu is gone after unloading
    EXPECT_NE(result.err.find("no add-on handles menu 32500"), std::string::npos) << result.err;
    std::istringstream lines(result.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, R"({"description":"Tests the host's loader","name":"Test Add-On"})");
    EXPECT_NE(result.out.find(R"([{"alert":false,"text":"menu 32500 item 2"},{"alert":false,"text":"event 32"},)"
                              R"({"alert":false,"text":"FreeData"}])"),
              std::string::npos)
        << result.out;
}

}
