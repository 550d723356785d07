/*
 * Reads command lines, skips blank and comment lines, splits off the command name and passes the
 * remaining words to the matching handler from MakeCommands. Failures are reported on the error
 * stream. Run feeds Execute one line at a time, and its interactive flag decides whether a failure
 * ends the input or the session goes on.
 */
#include "CommandInterpreter.hpp"

#include <iostream>
#include <sstream>

namespace HostSim {

namespace {

std::string Trim(const std::string& text)
{
    // Empty or all-whitespace text has no first character, so it trims to an empty string; "  a b
    // \n" becomes "a b".
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Commands whose last argument is free text keep `#` in it.
bool TakesFreeText(const std::string& name)
{
    return name == "eval" || name == "wait" || name == "echo";
}

CommandLine Split(const std::string& name, const std::string& rest)
{
    CommandLine line;
    line.rest = rest;
    std::istringstream words(rest);
    std::string word;
    // Whitespace splitting yields only non-empty words, so word[0] exists. The first word starting
    // with # ends the arguments unless the command takes free text, while rest keeps the whole
    // text verbatim.
    while (words >> word) {
        if (!TakesFreeText(name) && word[0] == '#')
            break;
        line.words.push_back(word);
    }
    return line;
}

}

CommandInterpreter::CommandInterpreter(Host& host, std::ostream& out, std::ostream& err, std::vector<std::string> addOnFiles)
    : context { host, out, std::move(addOnFiles), {} }, err(err), commands(MakeCommands())
{
}

bool CommandInterpreter::Execute(const std::string& rawLine)
{
    const std::string line = Trim(rawLine);
    if (line.empty() || line[0] == '#')
        return true;
    const auto space = line.find_first_of(" \t");
    const std::string name = line.substr(0, space);
    // The name ends at the first space or tab; with neither, the command has an empty rest.
    const std::string rest = space == std::string::npos ? std::string() : Trim(line.substr(space));
    if (name == "help" || name == "--help") {
        PrintHelp(context.out);
        return true;
    }
    const auto it = commands.find(name);
    if (it == commands.end()) {
        err << "error: unknown command \"" << name << "\" (try help)" << std::endl;
        return false;
    }
    std::string error;
    const bool ok = it->second.handler(context, Split(name, rest), &error);
    // Output is flushed before any error line, so a command's results come before its error when
    // both streams share a terminal.
    context.out.flush();
    if (!ok)
        err << "error: " << name << ": " << (error.empty() ? "failed" : error) << std::endl;
    return ok;
}

int CommandInterpreter::Run(std::istream& in, bool interactive)
{
    std::string line;
    while (true) {
        if (interactive)
            context.out << "hostsim> " << std::flush;
        if (!std::getline(in, line))
            break;
        const std::string command = Trim(line);
        // Only interactive input knows quit and exit; in a script they reach Execute as unknown
        // commands and fail.
        if (interactive && (command == "quit" || command == "exit"))
            break;
        if (!Execute(line) && !interactive)
            return 1;
    }
    return 0;
}

void CommandInterpreter::PrintHelp(std::ostream& out)
{
    out << "usage: hostsim [--root DIR] [--project FILE.json] [--addon FILE.apx]... [--script FILE|-]\n"
        << "commands (one per line, # starts a comment):\n";
    for (const auto& [name, info] : MakeCommands()) {
        std::string usage = info.usage;
        // Usages shorter than 34 characters are padded so the summaries line up; longer ones are
        // kept whole, not cut.
        usage.resize(std::max<std::size_t>(usage.size(), 34), ' ');
        out << "  " << usage << "  " << info.summary << "\n";
    }
    out << "  help                                this list\n";
}

}
