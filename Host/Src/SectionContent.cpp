/*
 * Checks strict UTF-8 and converts byte contents to and from their text form. EncodeContent keeps
 * bytes as they are when they are NUL-free UTF-8 that does not start with "base64:"; otherwise it
 * writes that prefix followed by the base64 of the bytes. DecodeContent returns text without the
 * prefix unchanged and base64-decodes the rest. Because bytes that begin with the prefix are
 * always encoded, decoding an encoded value gives back the original bytes.
 */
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
        // Padding is counted, not decoded; any real character after an '=' fails below.
        if (c == '=') {
            ++padding;
            continue;
        }
        const int sextet = SextetOf(c);
        if (sextet < 0 || padding > 0)
            return std::nullopt;
        // Older bits shift out of buffer without harm, because only the newest bits are read. For
        // "TWE=": T (19) and W (22) make 12 bits, so one byte is emitted and 4 bits kept; E (4)
        // makes 10 bits, so a second byte is emitted and the 2 leftover bits are dropped.
        buffer = (buffer << 6) | static_cast<unsigned int>(sextet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    // Input without '=' is accepted at any length. With '=' the total length must be a multiple of
    // 4 and hold at most two of them.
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
    // One leftover byte writes two characters and "==", while two leftover bytes write three
    // characters and "="; for example, "Ma" encodes to "TWE=".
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

// Bytes that can stand as they are: UTF-8 text without NUL that does not look encoded.
bool IsPlainText(const std::string& bytes)
{
    return bytes.compare(0, prefix.size(), prefix) != 0 && bytes.find('\0') == std::string::npos && IsUtf8Text(bytes);
}

}

std::size_t Utf8SequenceLength(const std::string& text, std::size_t position)
{
    // The lambda reads beyond offset 0 only after the length check below, so no read passes the
    // end of the text.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[position + k]); };
    const unsigned char c = byte(0);
    if (c < 0x80)
        return 1;
    // The allowed range of the second byte narrows for E0, ED, F0 and F4.
    const std::size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    // C0, C1, F5 to FF and a lone continuation byte (80 to BF) fall outside all three ranges and
    // give 0. E0 80 80 fails because after E0 the second byte must be at least A0.
    if (length == 0 || text.size() - position < length)
        return 0;
    const unsigned char low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if ((byte(k) & 0xC0) != 0x80)
            return 0;
    return length;
}

bool IsUtf8Text(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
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
