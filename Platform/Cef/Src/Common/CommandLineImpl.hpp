/*
 * Declares the command-line class. Switches are kept in a vector of name/value pairs rather than a
 * map, so repeats and their order survive, and two accessors outside CEF's interface expose them
 * directly.
 */
#ifndef CEF_STANDIN_COMMANDLINEIMPL_HPP
#define CEF_STANDIN_COMMANDLINEIMPL_HPP

#include <string>
#include <utility>
#include <vector>

#include "include/cef_command_line.h"

namespace cefstandin {

// Switches keep their order of appearance (Chromium's command line is built
// from them). One thread at a time.
class CommandLineImpl : public CefCommandLine {
 public:
  // The shown callers pass false and seal the line later with MakeReadOnly, because the mutators
  // refuse changes once the flag is set.
  explicit CommandLineImpl(bool readOnly = false) : readOnly_(readOnly) {}
  // One-way: nothing in the class clears the flag again.
  void MakeReadOnly() { readOnly_ = true; }

  // Switches as (name, value) in order; names without the leading dashes.
  const std::vector<std::pair<std::string, std::string>>& Switches() const { return switches_; }
  // "--name" or "--name=value" for each switch, in order.
  std::vector<std::string> SwitchArgs() const;

  bool IsValid() override { return true; }
  bool IsReadOnly() override { return readOnly_; }
  CefRefPtr<CefCommandLine> Copy() override;
  void InitFromArgv(int argc, const char* const* argv) override;
  void InitFromString(const CefString& command_line) override;
  void Reset() override;
  void GetArgv(std::vector<CefString>& argv) override;
  CefString GetCommandLineString() override;
  CefString GetProgram() override { return program_; }
  void SetProgram(const CefString& program) override;
  bool HasSwitches() override { return !switches_.empty(); }
  bool HasSwitch(const CefString& name) override;
  CefString GetSwitchValue(const CefString& name) override;
  void GetSwitches(SwitchMap& switches) override;
  // A plain switch is stored as a switch with an empty value, which SwitchArgs prints without '='.
  void AppendSwitch(const CefString& name) override { AppendSwitchWithValue(name, CefString()); }
  void AppendSwitchWithValue(const CefString& name, const CefString& value) override;
  bool HasArguments() override { return !arguments_.empty(); }
  void GetArguments(ArgumentList& arguments) override;
  void AppendArgument(const CefString& argument) override;
  void PrependWrapper(const CefString& wrapper) override;

 private:
  void Parse(const std::vector<std::string>& argv);

  bool readOnly_;
  std::string program_;
  // Words placed before the program by GetArgv; Parse leaves them alone and only Reset clears
  // them.
  std::vector<std::string> wrappers_;
  // Names are stored lowercased and without dashes, and the same name may appear more than once.
  std::vector<std::pair<std::string, std::string>> switches_;
  std::vector<std::string> arguments_;
  IMPLEMENT_REFCOUNTING(CommandLineImpl);
};

}  // namespace cefstandin

#endif
