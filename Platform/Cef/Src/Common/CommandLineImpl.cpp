/*
 * Implements CEF's command-line object as four parts: a program name, wrapper words placed before
 * it, an ordered list of lowercased switches with their values, and plain arguments. InitFromArgv
 * and InitFromString build a word list and pass it to Parse, which splits it into these parts.
 * GetArgv rebuilds the words in the order wrappers, program, switches, arguments. Every mutator
 * checks readOnly_ first and does nothing once it is set.
 */
#include "CommandLineImpl.hpp"

#include <algorithm>
#include <sstream>

#include "Win32Stub.hpp"

namespace cefstandin {
namespace {

// Lowercases byte by byte, so switch names match without regard to case for ASCII letters; other
// bytes pass unchanged.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

std::vector<std::string> CommandLineImpl::SwitchArgs() const {
  std::vector<std::string> out;
  // A switch with an empty value prints without '=', so ("foo","") gives "--foo" and ("size","3")
  // gives "--size=3".
  for (const auto& [name, value] : switches_) out.push_back(value.empty() ? "--" + name : "--" + name + "=" + value);
  return out;
}

CefRefPtr<CefCommandLine> CommandLineImpl::Copy() {
  // The copy starts writable whatever the source's state, so a copy of the read-only global line
  // can be edited.
  CefRefPtr<CommandLineImpl> copy = new CommandLineImpl(false);
  copy->program_ = program_;
  copy->wrappers_ = wrappers_;
  copy->switches_ = switches_;
  copy->arguments_ = arguments_;
  return copy.get();
}

// Example: {"app","--Foo=Bar","-x","--","--y","z"} gives program "app", switches (foo,Bar) and
// (x,""), and arguments "--y" and "z". Wrappers are left as they were.
void CommandLineImpl::Parse(const std::vector<std::string>& argv) {
  program_ = argv.empty() ? std::string() : argv.front();
  switches_.clear();
  arguments_.clear();
  bool switchesEnded = false;
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (!switchesEnded && a == "--") {
      switchesEnded = true;
    } else if (!switchesEnded && a.size() > 1 && a[0] == '-') {
      // Any number of leading dashes is stripped, and the value is everything after the first '=',
      // so "-a=b=c" gives name a with value "b=c".
      const std::string body = a.substr(a.find_first_not_of('-'));
      const size_t eq = body.find('=');
      switches_.emplace_back(Lower(body.substr(0, eq)), eq == std::string::npos ? "" : body.substr(eq + 1));
    } else {
      arguments_.push_back(a);
    }
  }
}

void CommandLineImpl::InitFromArgv(int argc, const char* const* argv) {
  if (readOnly_) return;
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  Parse(args);
}

void CommandLineImpl::InitFromString(const CefString& command_line) {
  if (readOnly_) return;
  std::istringstream in(command_line.ToString());
  std::vector<std::string> args;
  // Words are split on whitespace only and quotes are not honoured, so a quoted path with spaces
  // becomes several words.
  for (std::string word; in >> word;) args.push_back(word);
  Parse(args);
}

void CommandLineImpl::Reset() {
  if (readOnly_) return;
  program_.clear();
  wrappers_.clear();
  switches_.clear();
  arguments_.clear();
}

void CommandLineImpl::GetArgv(std::vector<CefString>& argv) {
  argv.clear();
  for (const auto& w : wrappers_) argv.emplace_back(w);
  argv.emplace_back(program_);
  // Switches always come out before arguments, whatever order they were parsed or appended in.
  for (const auto& s : SwitchArgs()) argv.emplace_back(s);
  for (const auto& a : arguments_) argv.emplace_back(a);
}

CefString CommandLineImpl::GetCommandLineString() {
  std::vector<CefString> argv;
  GetArgv(argv);
  std::string out;
  for (const auto& a : argv) out += (out.empty() ? "" : " ") + a.ToString();
  return out;
}

void CommandLineImpl::SetProgram(const CefString& program) {
  if (!readOnly_) program_ = program.ToString();
}

bool CommandLineImpl::HasSwitch(const CefString& name) {
  const std::string key = Lower(name.ToString());
  return std::any_of(switches_.begin(), switches_.end(), [&](const auto& s) { return s.first == key; });
}

CefString CommandLineImpl::GetSwitchValue(const CefString& name) {
  const std::string key = Lower(name.ToString());
  // With a repeated switch, the first occurrence's value is returned.
  for (const auto& s : switches_)
    if (s.first == key) return s.second;
  return CefString();
}

void CommandLineImpl::GetSwitches(SwitchMap& switches) {
  switches.clear();
  // Repeated names collapse in the map, and the last occurrence's value wins.
  for (const auto& s : switches_) switches[CefString(s.first)] = CefString(s.second);
}

void CommandLineImpl::AppendSwitchWithValue(const CefString& name, const CefString& value) {
  if (!readOnly_) switches_.emplace_back(Lower(name.ToString()), value.ToString());
}

void CommandLineImpl::GetArguments(ArgumentList& arguments) {
  arguments.clear();
  for (const auto& a : arguments_) arguments.emplace_back(a);
}

void CommandLineImpl::AppendArgument(const CefString& argument) {
  if (!readOnly_) arguments_.push_back(argument.ToString());
}

void CommandLineImpl::PrependWrapper(const CefString& wrapper) {
  // Each new wrapper goes in front, so prepending A and then B yields B A program.
  if (!readOnly_) wrappers_.insert(wrappers_.begin(), wrapper.ToString());
}

}  // namespace cefstandin

CefRefPtr<CefCommandLine> CefCommandLine::CreateCommandLine() { return new cefstandin::CommandLineImpl(false); }

CefRefPtr<CefCommandLine> CefCommandLine::GetGlobalCommandLine() {
  // Every call parses the process's arguments anew into a separate instance and then seals it
  // read-only.
  CefRefPtr<cefstandin::CommandLineImpl> line = new cefstandin::CommandLineImpl(false);
  std::vector<const char*> argv;
  for (const auto& a : Win32Stub::GetCommandLineArgs()) argv.push_back(a.c_str());
  line->InitFromArgv(static_cast<int>(argv.size()), argv.data());
  line->MakeReadOnly();
  return line.get();
}
