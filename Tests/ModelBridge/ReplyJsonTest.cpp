// The replies' JSON text: FastWriter's bytes, but non-ASCII text as UTF-8.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <json/json.h>

#include "ReplyJson.hpp"

namespace {

void AppendUtf8(std::string& out, unsigned codePoint)
{
    if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
}

// FastWriter's text with every \uXXXX escape of a character outside ASCII (a
// surrogate pair as one character) written as UTF-8; everything else untouched.
std::string FastWriterWithUtf8(const Json::Value& value, bool endingLineFeed)
{
    Json::FastWriter writer;
    if (!endingLineFeed)
        writer.omitEndingLineFeed();
    const std::string escaped = writer.write(value);
    std::string out;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '\\' && escaped[i + 1] == 'u') {
            unsigned unit = std::stoul(escaped.substr(i + 2, 4), nullptr, 16);
            if (unit >= 0x80) {
                std::size_t used = 6;
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (std::stoul(escaped.substr(i + 8, 4), nullptr, 16) - 0xDC00);
                    used = 12;
                }
                AppendUtf8(out, unit);
                i += used - 1;
                continue;
            }
        }
        out += escaped[i];
        if (escaped[i] == '\\')   // the escaped character goes along, so "\\u00fc" stays text
            out += escaped[++i];
    }
    return out;
}

Json::Value Sample()
{
    Json::Value root;
    root["text"] = "T\xC3\xBCr, B\xC3\xBCro S\xC3\xBC" "d, \xE2\x82\xAC 5, \xF0\x9F\x9A\xAA";   // ü, €, a door emoji
    root["escapes"] = "\"quote\" back\\slash /slash \b\f\n\r\t \x01\x1F\x7F";
    root["looksEscaped"] = "\\u00fc stays as written";
    root["withNul"] = std::string("a\0b", 3);
    root[std::string("Gr\xC3\xB6\xC3\x9F" "e")] = "keys too";   // sorts after every ASCII key
    root["Zahl"] = 1;
    root["empty"] = Json::Value(Json::objectValue);
    root["list"] = Json::Value(Json::arrayValue);
    for (const Json::Value& item : { Json::Value(0), Json::Value(Json::Int64(-2147483648LL)), Json::Value(Json::Int64(-9007199254740993LL)),
                                     Json::Value(Json::UInt64(18446744073709551615ULL)), Json::Value(0.5),
                                     Json::Value(34.0), Json::Value(-0.0), Json::Value(1e300), Json::Value(0.1),
                                     Json::Value(2.0 / 3.0), Json::Value(std::numeric_limits<double>::infinity()),
                                     Json::Value(true), Json::Value(false), Json::Value(), Json::Value("") })
        root["list"].append(item);
    root["nested"]["a"]["b"].append(Json::Value(Json::arrayValue));
    root["nested"]["A"] = Json::Value(Json::objectValue);
    return root;
}

TEST(ReplyJson, FastWriterBytesWithNonAsciiAsUtf8)
{
    const Json::Value root = Sample();
    for (bool lineFeed : { false, true })
        EXPECT_EQ(ModelBridge::WriteReplyJson(root, lineFeed), FastWriterWithUtf8(root, lineFeed)) << lineFeed;
}

TEST(ReplyJson, LineFeedOnlyWhenAsked)
{
    EXPECT_EQ(ModelBridge::WriteReplyJson(Json::Value(Json::objectValue), false), "{}");
    EXPECT_EQ(ModelBridge::WriteReplyJson(Json::Value(Json::objectValue), true), "{}\n");
}

TEST(ReplyJson, UmlautsAreWrittenAsTheirUtf8Bytes)
{
    Json::Value root;
    root["B\xC3\xBCro"] = "T\xC3\xBCr";
    EXPECT_EQ(ModelBridge::WriteReplyJson(root, false), "{\"B\xC3\xBCro\":\"T\xC3\xBCr\"}");
}

struct BadUtf8Case {
    const char* what;
    std::string text;
    const char* written;
};

class BadUtf8 : public ::testing::TestWithParam<BadUtf8Case> {};

// The reply always is UTF-8: what is not becomes U+FFFD, byte by byte.
TEST_P(BadUtf8, BecomesReplacementCharacters)
{
    EXPECT_EQ(ModelBridge::WriteReplyJson(Json::Value(GetParam().text), false), GetParam().written) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Texts, BadUtf8, ::testing::Values(
    BadUtf8Case { "lone continuation byte", "a\x80z", "\"a\xEF\xBF\xBDz\"" },
    BadUtf8Case { "cut sequence at the end", "a\xC3", "\"a\xEF\xBF\xBD\"" },
    BadUtf8Case { "overlong slash", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\"" },
    BadUtf8Case { "encoded surrogate", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"" },
    BadUtf8Case { "beyond U+10FFFF", "\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"" },
    BadUtf8Case { "last valid characters", "\xF4\x8F\xBF\xBF\xEF\xBF\xBF", "\"\xF4\x8F\xBF\xBF\xEF\xBF\xBF\"" }));

}
