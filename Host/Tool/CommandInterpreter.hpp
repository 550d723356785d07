// The hostsim command language: one command per line, `#` starts a comment,
// results on the output stream (JSON where it is data), errors on the error stream.
#ifndef HOSTSIM_COMMANDINTERPRETER_HPP
#define HOSTSIM_COMMANDINTERPRETER_HPP

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "HostSim/Host.hpp"

namespace HostSim {

// A command's words; `rest` is the line after the command name, verbatim.
struct CommandLine {
    std::vector<std::string> words;   // without the command name
    std::string rest;
};

struct CommandContext {
    Host& host;
    std::ostream& out;
    std::vector<std::string> addOnFiles;   // from --addon, loaded by `load`
    std::vector<std::string> loadedFiles;
};

// A command prints its result and returns true, or returns false with `error` set.
using CommandHandler = std::function<bool(CommandContext&, const CommandLine&, std::string* error)>;

struct CommandInfo {
    std::string usage;
    std::string summary;
    CommandHandler handler;
};

// Every command of the language, by name (Commands.cpp).
std::map<std::string, CommandInfo> MakeCommands();

class CommandInterpreter {
public:
    CommandInterpreter(Host& host, std::ostream& out, std::ostream& err, std::vector<std::string> addOnFiles);

    // One line; false when the command failed (the error is already printed).
    bool Execute(const std::string& line);
    // A script stops at the first failure and returns 1; interactive input goes on, with a prompt.
    int Run(std::istream& in, bool interactive);
    static void PrintHelp(std::ostream& out);

private:
    CommandContext context;
    std::ostream& err;
    std::map<std::string, CommandInfo> commands;
};

}

#endif
