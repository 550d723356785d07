// hostsim: the host simulator's program.
//   hostsim [--root DIR] [--project FILE.json] [--addon FILE.apx]... [--script FILE|-]
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "CommandInterpreter.hpp"
#include "Win32Stub.hpp"

namespace {

struct Options {
    std::string root;
    std::string project;
    std::vector<std::string> addOns;
    std::string script;
    bool help = false;
};

// A --help anywhere sets the flag without stopping, so a later bad option still fails. Every other
// option takes the next argument. A repeated --root, --project or --script keeps the last value,
// and each --addon is appended.
bool ParseOptions(int argc, char** argv, Options* options, std::string* error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options->help = true;
            continue;
        }
        std::string* target = arg == "--root" ? &options->root : arg == "--project" ? &options->project
                            : arg == "--script" ? &options->script : nullptr;
        if (target == nullptr && arg != "--addon") {
            *error = "unknown option " + arg;
            return false;
        }
        if (i + 1 >= argc) {
            *error = arg + " needs a value";
            return false;
        }
        if (target != nullptr)
            *target = argv[++i];
        else
            options->addOns.push_back(argv[++i]);
    }
    return true;
}

int Run(const Options& options)
{
    HostSim::Host host(options.root);
    // The project loads before the interpreter exists, so a bad project file ends the program with
    // 1 before any command runs.
    if (!options.project.empty()) {
        std::string error;
        if (!host.LoadProjectFile(options.project, &error)) {
            std::cerr << "error: " << error << std::endl;
            return 1;
        }
    }
    HostSim::CommandInterpreter interpreter(host, std::cout, std::cerr, options.addOns);
    // No script means an interactive session on standard input. "-" reads standard input as a
    // script, which stops at its first failure.
    if (options.script.empty())
        return interpreter.Run(std::cin, true);
    if (options.script == "-")
        return interpreter.Run(std::cin, false);
    std::ifstream script(options.script);
    if (!script) {
        std::cerr << "error: cannot read the script " << options.script << std::endl;
        return 1;
    }
    return interpreter.Run(script, false);
}

}

int main(int argc, char** argv)
{
    // The stub receives the command line before the options are parsed.
    Win32Stub::SetCommandLine(argc, argv);
    Options options;
    std::string error;
    // Exit codes are 2 for a bad option and 1 for a failed run or an exception escaping the host
    // or interpreter; otherwise the interpreter's result is returned.
    if (!ParseOptions(argc, argv, &options, &error)) {
        std::cerr << "error: " << error << " (try --help)" << std::endl;
        return 2;
    }
    try {
        if (options.help) {
            HostSim::CommandInterpreter::PrintHelp(std::cout);
            return 0;
        }
        return Run(options);
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << std::endl;
        return 1;
    }
}
