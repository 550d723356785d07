#include "SectionContent.hpp"

#include <string_view>

namespace HostSim {

namespace {

constexpr std::string_view prefix = "base64:";
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int SextetOf(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::optional<std::string> DecodeBase64(std::string_view text)
{
    std::string bytes;
    unsigned int buffer = 0;
    int bits = 0;
    std::size_t padding = 0;
    for (char c : text) {
        if (c == '=') {
            ++padding;
            continue;
        }
        const int sextet = SextetOf(c);
        if (sextet < 0 || padding > 0)
            return std::nullopt;
        buffer = (buffer << 6) | static_cast<unsigned int>(sextet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    if (padding > 2 || (text.size() % 4 != 0 && padding > 0))
        return std::nullopt;
    return bytes;
}

std::string EncodeBase64(const std::string& bytes)
{
    std::string text;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned int v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8)
                             | static_cast<unsigned char>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6)
            text.push_back(alphabet[(v >> shift) & 0x3F]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        unsigned int v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2)
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        text.push_back(alphabet[(v >> 18) & 0x3F]);
        text.push_back(alphabet[(v >> 12) & 0x3F]);
        text.push_back(rest == 2 ? alphabet[(v >> 6) & 0x3F] : '=');
        text.push_back('=');
    }
    return text;
}

bool IsPlainText(const std::string& bytes)
{
    if (bytes.compare(0, prefix.size(), prefix) == 0)
        return false;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0)
            return false;
        const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) >> 6) != 0x2)
                return false;
        i += length;
    }
    return true;
}

}

std::optional<std::string> DecodeContent(const std::string& text)
{
    if (text.compare(0, prefix.size(), prefix) != 0)
        return text;
    return DecodeBase64(std::string_view(text).substr(prefix.size()));
}

std::string EncodeContent(const std::string& bytes)
{
    return IsPlainText(bytes) ? bytes : std::string(prefix) + EncodeBase64(bytes);
}

}
