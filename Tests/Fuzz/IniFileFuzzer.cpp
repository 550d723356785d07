// The add-on's INI file, as the user writes it. Invariants:
// - reading the file gives what the documented rules give (a reading of our own,
//   below, written from IniSettings.hpp);
// - the file is never written;
// - preparing the library folder creates that folder, in the user's application
//   data, and nothing else.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>

#include "AddOnHost.hpp"
#include "DriveListing.hpp"
#include "FuzzCheck.hpp"
#include "IniSettings.hpp"
#include "InputOutput.hpp"
#include "LibraryFolder.hpp"

namespace {

// The folder a prepared library folder must sit directly in, written as a root-relative listing
// path with no leading slash so it compares with DrivePath's output.
const char* const applicationData = "c/Users/user/AppData/Roaming";
// Where the INI file lies on the virtual drive, relative to the host root; the target writes each
// input here before the add-on reads it.
const char* const iniFile = "c/Users/user/AppData/Roaming/QuandrelForArchicad/quandrelarchicadconfig.ini";

// Each field starts at the value a file without that key must give: the library's defaults for
// homepage and libraries folder, empty proxy texts and port 0.
struct Expected {
    std::string homepage = DefaultHomepage;
    std::string librariesFolder = DefaultLibrariesFolder;
    std::string proxyUser;
    std::string proxyPassword;
    Int32 port = 0;
};

// strtol's reading: blanks, a sign, digits; 0 without digits or beyond 32 bits.
Int32 LeadingInteger(std::string_view value)
{
    // Leading blanks are skipped; an empty or all-blank value gives 0.
    std::size_t i = value.find_first_not_of(" \t\v\f");
    if (i == std::string_view::npos)
        return 0;
    const bool negative = value[i] == '-';
    if (value[i] == '-' || value[i] == '+')
        ++i;
    // A sign with no digit after it, as in "-x" or a lone "+", gives 0.
    if (i >= value.size() || value[i] < '0' || value[i] > '9')
        return 0;
    long long number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        number = number * 10 + (value[i] - '0');
        // Stops once the digits pass 2^32, so long runs cannot overflow the long long;
        // "9999999999" returns 0 at its tenth digit.
        if (number > 1LL << 32)
            return 0;
    }
    number = negative ? -number : number;
    // After the sign, values outside Int32 give 0: "2147483648" gives 0, while "-2147483648" gives
    // the minimum.
    return number < std::numeric_limits<Int32>::min() || number > std::numeric_limits<Int32>::max() ? 0 : static_cast<Int32>(number);
}

// A key counts anywhere in the line, not only at its start, so "xProxyPassword=a" sets the
// password to "a". The value is everything after the key, blanks included.
void ApplySetting(Expected& expected, std::string_view line)
{
    // A null field marks the numeric port entry. Keys are tried in table order, so a line holding
    // both "default_homepage=" and "ProxyUserName=" sets only the homepage.
    const std::pair<std::string_view, std::string*> texts[] = {
        { "default_homepage=", &expected.homepage }, { "GDL_Libraries_folder=", &expected.librariesFolder },
        { "RemoteDebuggingPort=", nullptr }, { "ProxyUserName=", &expected.proxyUser },
        { "ProxyPassword=", &expected.proxyPassword } };
    for (const auto& [key, field] : texts) {
        const std::size_t at = line.find(key);
        if (at == std::string_view::npos)
            continue;
        const std::string_view value = line.substr(at + key.size());
        if (field != nullptr)
            *field = std::string(value);
        else
            expected.port = LeadingInteger(value);
        // Only the first key found in a line is applied.
        return;
    }
}

Expected ReadByTheRules(std::string_view text)
{
    Expected expected;
    // Text after the first NUL byte is never read.
    text = text.substr(0, text.find('\0'));
    bool inSettings = false;
    std::size_t position = 0;
    // The loop needs at least two characters left, so a final one-character line is never read.
    while (text.size() >= 2 && position < text.size() && text.size() - position >= 2) {
        // A line ends at either '\r' or '\n'. In "\r\n" the empty line between them is dropped by
        // the length check below.
        const std::size_t end = std::min(text.find_first_of("\r\n", position), text.size());
        const std::string_view line = text.substr(position, end - position);
        position = end + 1;
        // Lines that are too short or longer than IniMaxLineLength are ignored whole, section
        // headers included.
        if (line.size() < 2 || line.size() > IniMaxLineLength)
            continue;
        // Only these two exact headers switch sections. Any other bracketed line inside [Settings]
        // goes to ApplySetting like a setting.
        if (line == "[]" || line == "[Settings]")
            inSettings = line == "[Settings]";
        else if (inSettings)
            ApplySetting(expected, line);
    }
    return expected;
}

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps '\r' bytes, so the comparison with the input is exact.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input may hold NUL bytes; the string keeps all `size` bytes.
    const std::string text(reinterpret_cast<const char*>(data), size);
    Fuzz::AddOnHost addOn;
    const std::string root = addOn.GetHost().GetRoot();
    std::filesystem::create_directories(std::filesystem::path(root + "/" + iniFile).parent_path());
    std::ofstream(root + "/" + iniFile, std::ios::binary) << text;
    // Listed before reading and preparing, so anything either step creates or resizes shows up as
    // a change.
    const Fuzz::DriveListing before = Fuzz::ListDrive(root);

    IniSettings settings;
    ReadIniSettings(settings, IniFileName);
    const Expected expected = ReadByTheRules(text);
    FUZZ_CHECK(settings.GetHomepage() == expected.homepage, "default_homepage: " + settings.GetHomepage());
    FUZZ_CHECK(settings.GetLibrariesFolder() == expected.librariesFolder, "GDL_Libraries_folder: " + settings.GetLibrariesFolder());
    FUZZ_CHECK(settings.GetProxyUserName() == expected.proxyUser, "ProxyUserName: " + settings.GetProxyUserName());
    FUZZ_CHECK(settings.GetProxyPassword() == expected.proxyPassword, "ProxyPassword: " + settings.GetProxyPassword());
    FUZZ_CHECK(settings.RemoteDebuggingPort == expected.port, "RemoteDebuggingPort: " + std::to_string(settings.RemoteDebuggingPort));

    const bool prepared = PrepareLibraryFolder(settings);
    const std::string folder = Fuzz::DrivePath(LibrariesFolderLocation(settings).ToNativePath(), root);
    // Every changed entry must be the library folder itself, and only when preparation succeeded.
    for (const std::string& path : Fuzz::ChangedEntries(before, Fuzz::ListDrive(root)))
        FUZZ_CHECK(prepared && path == folder, "created besides the library folder: " + path);
    if (prepared)
        FUZZ_CHECK(std::filesystem::path(folder).parent_path() == applicationData, "the library folder lies elsewhere: " + folder);
    // The INI file must still hold exactly the input's bytes.
    FUZZ_CHECK(ReadFile(root + "/" + iniFile) == text, "the INI file was changed");
    return 0;
}
