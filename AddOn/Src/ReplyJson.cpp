/*
 * Writes a Json::Value as compact JSON text. AppendValue walks the value recursively, and
 * AppendQuoted writes every string and key. Well-formed UTF-8 passes through unchanged, and each
 * byte that starts no well-formed sequence becomes U+FFFD. Quotes, backslashes and ASCII control
 * characters are escaped. Numbers are formatted by jsoncpp's valueToString, and WriteReplyJson
 * adds a line feed only when asked.
 */
#include "ReplyJson.hpp"

#include <cstddef>

namespace {

constexpr const char* HexDigits = "0123456789abcdef";
constexpr const char* ReplacementCharacter = "\xEF\xBF\xBD";   // U+FFFD in UTF-8

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence of a non-ASCII character at `text`
// (no overlong form, no surrogate, nothing above U+10FFFF); 0 when it is none.
std::size_t Utf8SequenceLength(const unsigned char* text, std::size_t available)
{
    const unsigned char lead = text[0];
    std::size_t length = 0;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    // Lead bytes C0, C1 and F5 to FF start no sequence. Narrowed second-byte ranges reject the
    // rest. After E0 the second byte must be A0 or above, so E0 80 80 is rejected. After ED it
    // must be 9F or below, which excludes surrogates. After F4 it must be 8F or below, so nothing
    // above U+10FFFF passes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        secondMin = lead == 0xE0 ? 0xA0 : 0x80;
        secondMax = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        secondMin = lead == 0xF0 ? 0x90 : 0x80;
        secondMax = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // available is checked before any byte past the lead is read, so a sequence cut off by the end
    // of the text gives 0.
    if (available < length || text[1] < secondMin || text[1] > secondMax)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(text[i]))
            return 0;
    }
    return length;
}

// The escape FastWriter writes for an ASCII character, nullptr for none.
const char* ShortEscape(unsigned char c)
{
    switch (c) {
        case '"': return "\\\"";
        case '\\': return "\\\\";
        case '\b': return "\\b";
        case '\f': return "\\f";
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        default: return nullptr;
    }
}

void AppendQuoted(std::string& out, const char* begin, const char* end)
{
    const auto* text = reinterpret_cast<const unsigned char*>(begin);
    const std::size_t length = static_cast<std::size_t>(end - begin);
    out += '"';
    std::size_t run = 0;   // start of the characters copied as they are
    std::size_t i = 0;
    while (i < length) {
        const unsigned char c = text[i];
        // Printable ASCII other than a quote or backslash only extends the run, which is later
        // copied in one append.
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            ++i;
            continue;
        }
        std::size_t sequence = 0;
        if (c >= 0x80) {
            sequence = Utf8SequenceLength(text + i, length - i);
            if (sequence != 0) {
                i += sequence;
                continue;
            }
        }
        // The run is flushed up to, but not including, the byte being replaced or escaped.
        out.append(begin + run, i - run);
        if (c >= 0x80) {
            // Only the current byte is replaced. The continuation bytes after it are not leads, so
            // each becomes U+FFFD in turn: E0 80 80 gives three.
            out += ReplacementCharacter;
        } else if (const char* escape = ShortEscape(c)) {
            out += escape;
        } else {
            out += "\\u00";
            out += HexDigits[c >> 4];
            out += HexDigits[c & 0x0F];
        }
        // The next run starts just after the byte that was replaced or escaped.
        run = ++i;
    }
    out.append(begin + run, length - run);
    out += '"';
}

void AppendValue(std::string& out, const Json::Value& value)
{
    switch (value.type()) {
        case Json::nullValue:
            out += "null";
            break;
        case Json::intValue:
            // Integers are written through the widest integer type, so no value is narrowed.
            out += Json::valueToString(value.asLargestInt());
            break;
        case Json::uintValue:
            out += Json::valueToString(value.asLargestUInt());
            break;
        case Json::realValue:
            out += Json::valueToString(value.asDouble());
            break;
        case Json::stringValue: {
            const char* begin = nullptr;
            const char* end = nullptr;
            if (value.getString(&begin, &end))
                AppendQuoted(out, begin, end);
            break;
        }
        case Json::booleanValue:
            out += value.asBool() ? "true" : "false";
            break;
        case Json::arrayValue: {
            // Every index below size(): one never assigned (after a[5] = x on a
            // shorter array) is not stored, and is written null.
            out += '[';
            const Json::ArrayIndex size = value.size();
            for (Json::ArrayIndex index = 0; index < size; ++index) {
                if (index > 0)
                    out += ',';
                AppendValue(out, value[index]);
            }
            out += ']';
            break;
        }
        case Json::objectValue: {
            // The members come in ascending byte order of their keys, as the value keeps them.
            out += '{';
            for (auto member = value.begin(); member != value.end(); ++member) {
                // A comma goes before every member except the first.
                if (member != value.begin())
                    out += ',';
                const char* keyEnd = nullptr;
                const char* key = member.memberName(&keyEnd);
                AppendQuoted(out, key, keyEnd);
                out += ':';
                AppendValue(out, *member);
            }
            out += '}';
            break;
        }
    }
}

}

namespace ModelBridge {

std::string WriteReplyJson(const Json::Value& root, bool endingLineFeed)
{
    std::string text;
    AppendValue(text, root);
    // The line feed is added only on request; GetPluginData asks for none.
    if (endingLineFeed)
        text += '\n';
    return text;
}

}
