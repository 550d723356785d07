/*
 * Loads the add-on's INI configuration into a caller-owned IniSettings. ReadIniSettings builds the
 * file's path in the user's application data, reads the whole file when it is no larger than
 * IniMaxFileSize, and hands the text to ParseIniText. ParseIniText splits lines, tracks the
 * current section and passes each line of "[Settings]" to ApplySettingLine. That matches keys
 * through a table of pointers to members, with RemoteDebuggingPort converted by LeadingInteger.
 * Nothing is shared between calls.
 */
#include "IniSettings.hpp"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <vector>

#include "HostOperations.hpp"
#include "InputOutput.hpp"

namespace {

enum class Section { None, Settings };

Int32 LeadingInteger(const std::string& value)
{
    // Cleared first so that ERANGE reflects only this strtol call.
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(value.c_str(), &end, 10);
    // "8080x" gives 8080; "abc" leaves end at the start and gives 0; "99999999999" is outside
    // Int32 and gives 0, even where long is wide enough to hold it.
    if (end == value.c_str() || errno == ERANGE || number < std::numeric_limits<Int32>::min()
        || number > std::numeric_limits<Int32>::max())
        return 0;
    return static_cast<Int32>(number);
}

// Applies one line of the "[Settings]" section.
void ApplySettingLine(IniSettings& settings, const std::string& line)
{
    struct Key {
        const char* name;
        std::string IniSettings::* field;   // nullptr: RemoteDebuggingPort
    };
    // Table order is search order: a line such as "ProxyUserName=default_homepage=x" sets
    // default_homepage to "x", because that key is tried first.
    static const Key keys[] = {
        { "default_homepage=", &IniSettings::default_homepage },
        { "GDL_Libraries_folder=", &IniSettings::GDL_Libraries_folder },
        { "RemoteDebuggingPort=", nullptr },
        { "ProxyUserName=", &IniSettings::ProxyUserName },
        { "ProxyPassword=", &IniSettings::ProxyPassword },
    };
    for (const Key& key : keys) {
        const char* found = CHSearchSubstring(key.name, line.c_str(), CS_CaseSensitive);
        if (found == nullptr)
            continue;
        // Everything after the key, trailing blanks included.
        const std::string value(found + std::char_traits<char>::length(key.name));
        if (key.field != nullptr)
            settings.*key.field = value;
        else
            settings.RemoteDebuggingPort = LeadingInteger(value);
        // Returning after the first match keeps one line to at most one field.
        return;
    }
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

}

IniSettings::IniSettings() :
    default_homepage(DefaultHomepage),
    GDL_Libraries_folder(DefaultLibrariesFolder),
    RemoteDebuggingPort(0)
{
}

void ParseIniText(IniSettings& settings, std::string_view text)
{
    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos)
        text = text.substr(0, zero);
    if (text.size() < 2)
        return;

    Section section = Section::None;
    std::size_t position = 0;
    do {
        std::size_t end = position;
        while (end < text.size() && !IsLineEnd(text[end]))
            ++end;
        const std::string_view line = text.substr(position, end - position);
        // Skips the terminator; with CRLF the next "line" is empty and is dropped by the length
        // check below.
        position = end + 1;

        if (line.size() < 2 || line.size() > IniMaxLineLength)
            continue;
        if (line == "[]")
            section = Section::None;
        else if (line == "[Settings]")
            section = Section::Settings;
        else if (section == Section::Settings)
            ApplySettingLine(settings, std::string(line));
    } while (position < text.size() && text.size() - position >= 2);
}

void ReadIniSettings(IniSettings& settings, const char* fileName)
{
    IO::Location location;
    HostAddOnLocation(&location);
    location.DeleteLastLocalName();
    IO::fileSystem.GetSpecialLocation(IO::FileSystem::UserApplicationData, &location);
    location.AppendToLocal(IO::Name(IniFolderName));
    location.AppendToLocal(IO::Name(fileName));

    IO::File file(location);
    if (file.GetStatus() != NoError || file.Open(IO::File::ReadMode) != NoError)
        return;
    UInt64 length = 0;
    if (file.GetDataLength(&length) != NoError || length > IniMaxFileSize) {
        file.Close();
        return;
    }
    // One byte larger and zero-filled; only bytesRead bytes are parsed, so a short read parses
    // just what arrived.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    USize bytesRead = 0;
    // The cast cannot cut the length, because it was checked against IniMaxFileSize above.
    const GSErrCode readResult = file.ReadBin(buffer.data(), static_cast<USize>(length), &bytesRead);
    file.Close();
    if (readResult != NoError)
        return;
    ParseIniText(settings, std::string_view(buffer.data(), bytesRead));
}
