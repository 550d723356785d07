// The add-on's configuration: the INI file "quandrelarchicadconfig.ini" in the
// folder "QuandrelForArchicad" under the host's special location 6 (the user's
// application data). The add-on reads it afresh for every use and never writes it.
//
// Each user owns its own IniSettings (a local object); nothing is shared, so reads
// on different threads need no lock.
#ifndef QUANDREL_INISETTINGS_HPP
#define QUANDREL_INISETTINGS_HPP

#include <string>
#include <string_view>

#include "GSRoot.hpp"

constexpr const char* IniFileName = "quandrelarchicadconfig.ini";
constexpr const char* IniFolderName = "QuandrelForArchicad";
constexpr const char* DefaultHomepage = "https://www.quandrel.example/app";
constexpr const char* DefaultLibrariesFolder = "quandrel";

// Longest line that counts; a longer line is ignored as a whole (see ParseIniText).
constexpr std::size_t IniMaxLineLength = 255;
// Larger files are no configuration of ours: they are not read, the defaults stay.
constexpr std::size_t IniMaxFileSize = 1024 * 1024;

class IniSettings {
public:
    IniSettings();

    std::string GetHomepage() const { return default_homepage; }
    std::string GetLibrariesFolder() const { return GDL_Libraries_folder; }
    std::string GetProxyUserName() const { return ProxyUserName; }
    std::string GetProxyPassword() const { return ProxyPassword; }

    // Texts byte for byte as in the file (UTF-8 by convention).
    std::string default_homepage;
    std::string GDL_Libraries_folder;
    std::string ProxyUserName;
    std::string ProxyPassword;
    Int32       RemoteDebuggingPort;
};

// Fills `settings` from the file `fileName` in the configuration folder. A file that
// is missing, unreadable, larger than IniMaxFileSize or shorter than 2 characters
// leaves `settings` as it was, silently.
void ReadIniSettings(IniSettings& settings, const char* fileName);

// The reading rules, on the file's text:
// - the text ends at its first zero byte; lines end at CR or LF; lines shorter
//   than 2 characters are skipped, and so is a single character after the last
//   line end;
// - a line that equals "[]" or "[Settings]" exactly opens that section; any other
//   line leaves the section as it is; only keys in "[Settings]" count;
// - the keys are searched anywhere in the line, case-sensitively, in the order
//   default_homepage=, GDL_Libraries_folder=, RemoteDebuggingPort=,
//   ProxyUserName=, ProxyPassword=; the first one found decides, and its value is
//   the rest of the line right after that key, verbatim;
// - a line longer than IniMaxLineLength characters is ignored as a whole: it is
//   neither a header nor a setting, so a value is never silently cut short;
// - a later line with the same key wins; RemoteDebuggingPort is the value's
//   leading decimal integer, 0 when there is none or it exceeds 32 bits.
void ParseIniText(IniSettings& settings, std::string_view text);

#endif
