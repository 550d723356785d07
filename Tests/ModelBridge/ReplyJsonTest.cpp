// The replies' JSON text: FastWriter's bytes, but non-ASCII text as UTF-8.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>
#include <json/json.h>

#include "ReplyJson.hpp"

namespace {

// Encodes a code point of 0x80 or above as UTF-8: the lead byte is chosen by range, and each
// continuation byte carries six bits, with the lowest six added after the branch. For example 0xFC
// gives 0xC3 (0xC0 | 3) and then 0xBC (0x80 | 0x3C). Every caller passes at least 0x80, so no
// one-byte form is needed.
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
        // When i is the last index, escaped[i + 1] reads std::string's terminating NUL, so the
        // check never reads out of range.
        if (escaped[i] == '\\' && escaped[i + 1] == 'u') {
            unsigned unit = std::stoul(escaped.substr(i + 2, 4), nullptr, 16);
            // Escapes below 0x80, such as control characters, are not rewritten; they fall through
            // and are copied as written.
            if (unit >= 0x80) {
                std::size_t used = 6;
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (std::stoul(escaped.substr(i + 8, 4), nullptr, 16) - 0xDC00);
                    used = 12;
                }
                AppendUtf8(out, unit);
                // Skips the rest of the escape; the loop's own ++i supplies the last step.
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

// One value that covers escapes, UTF-8 text and keys, an embedded NUL, integer and real edge
// cases, empty containers and nesting.
Json::Value Sample()
{
    Json::Value root;
    root["text"] = "T\xC3\xBCr, B\xC3\xBCro S\xC3\xBC" "d, \xE2\x82\xAC 5, \xF0\x9F\x9A\xAA";   // ü, €, a door emoji
    root["escapes"] = "\"quote\" back\\slash /slash \b\f\n\r\t \x01\x1F\x7F";
    root["looksEscaped"] = "\\u00fc stays as written";
    // The length argument keeps the NUL and the "b" after it, which a plain char pointer would cut
    // off.
    root["withNul"] = std::string("a\0b", 3);
    root[std::string("Gr\xC3\xB6\xC3\x9F" "e")] = "keys too";   // sorts after every ASCII key
    root["Zahl"] = 1;
    root["empty"] = Json::Value(Json::objectValue);
    root["list"] = Json::Value(Json::arrayValue);
    // The integers sit at the 32-bit boundary, at -(2^53 + 1), which a double cannot hold exactly,
    // and at the largest 64-bit unsigned value. The reals include negative zero, a huge exponent,
    // fractions with no exact binary form, and infinity.
    for (const Json::Value& item : { Json::Value(0), Json::Value(Json::Int64(-2147483648LL)), Json::Value(Json::Int64(-9007199254740993LL)),
                                     Json::Value(Json::UInt64(18446744073709551615ULL)), Json::Value(0.5),
                                     Json::Value(34.0), Json::Value(-0.0), Json::Value(1e300), Json::Value(0.1),
                                     Json::Value(2.0 / 3.0), Json::Value(std::numeric_limits<double>::infinity()),
                                     Json::Value(true), Json::Value(false), Json::Value(), Json::Value("") })
        root["list"].append(item);
    // An empty array inside an array inside two objects; key "A" sorts before "a", which checks
    // the order of member names.
    root["nested"]["a"]["b"].append(Json::Value(Json::arrayValue));
    root["nested"]["A"] = Json::Value(Json::objectValue);
    return root;
}

// Both line-feed settings are checked against the reference.
TEST(ReplyJson, FastWriterBytesWithNonAsciiAsUtf8)
{
    const Json::Value root = Sample();
    for (bool lineFeed : { false, true })
        EXPECT_EQ(ModelBridge::WriteReplyJson(root, lineFeed), FastWriterWithUtf8(root, lineFeed)) << lineFeed;
}

// Random values of every kind, the same for the same seed. Text is valid UTF-8
// throughout; arrays grow by append, by resize and by assignment beyond their
// end, which leaves holes.
class ValueGenerator {
public:
    // The generator is seeded, so a failing seed reported by the test below builds the same value
    // again.
    explicit ValueGenerator(unsigned seed) : rng_(seed) {}

    Json::Value Next(int depth)
    {
        // At depth 0 only the six scalar kinds can be drawn, so recursion stops. Above it, four
        // draws in ten make an array (6, 7) or an object (8, 9).
        switch (Below(depth > 0 ? 10 : 6)) {
            case 0: return Json::Value();
            case 1: return Json::Value(Int());
            case 2: return Json::Value(UInt());
            case 3: return Json::Value(Real());
            case 4: return Json::Value(Below(2) == 0);
            case 5: return Json::Value(Text());
            case 6:
            case 7: {
                Json::Value array(Json::arrayValue);
                for (unsigned n = Below(5); n > 0; --n) {
                    const Json::ArrayIndex size = array.size();
                    switch (Below(4)) {
                        case 0: {
                            // Assigns one or two places past the end, so the skipped slots stay
                            // holes. For example, from size 2, index 3 or 4 is set.
                            const Json::ArrayIndex index = size + 1 + Below(2);
                            array[index] = Next(depth - 1);
                            break;
                        }
                        // Grows the array by one or two null entries without giving them values.
                        case 1: array.resize(size + 1 + Below(2)); break;
                        default: array.append(Next(depth - 1)); break;
                    }
                }
                return array;
            }
            default: {
                Json::Value object(Json::objectValue);
                for (unsigned n = Below(5); n > 0; --n) {
                    // One key in four is empty, and generated keys may repeat, in which case the
                    // later value replaces the earlier one in the object.
                    const std::string key = Below(4) == 0 ? std::string() : Text();
                    object[key] = Next(depth - 1);
                }
                return object;
            }
        }
    }

private:
    // The remainder of a 32-bit draw gives 0 to n-1, so n must not be zero.
    unsigned Below(unsigned n) { return static_cast<unsigned>(rng_() % n); }
    std::uint64_t Bits()
    {
        // mt19937 returns 32 bits per call, so two calls fill 64 bits; high is already 64 bits
        // wide before the shift.
        const std::uint64_t high = rng_();
        return (high << 32) | rng_();
    }

    template <typename T, std::size_t N>
    T AnyOf(const T (&choices)[N]) { return choices[Below(N)]; }

    Json::Int64 Int()
    {
        constexpr Json::Int64 Extremes[] = { std::numeric_limits<Json::Int64>::min(), std::numeric_limits<Json::Int64>::max(),
                                             std::numeric_limits<Json::Int>::min(), std::numeric_limits<Json::Int>::max(), -1, 0 };
        switch (Below(3)) {
            case 0: return AnyOf(Extremes);
            // Small integers from -1000 to 1000.
            case 1: return static_cast<Json::Int64>(Below(2001)) - 1000;
            default: return static_cast<Json::Int64>(Bits());
        }
    }

    Json::UInt64 UInt()
    {
        // Zero, the values on both sides of the 32-bit unsigned limit, and the 64-bit maximum.
        constexpr Json::UInt64 Extremes[] = { 0, std::numeric_limits<Json::UInt>::max(), Json::UInt64(std::numeric_limits<Json::UInt>::max()) + 1,
                                              std::numeric_limits<Json::UInt64>::max() };
        switch (Below(3)) {
            case 0: return AnyOf(Extremes);
            case 1: return Below(1000);
            default: return Bits();
        }
    }

    double Real()
    {
        using Limits = std::numeric_limits<double>;
        constexpr double Specials[] = { 0.0, -0.0, 1.0, -2.5, 0.1, 1e300, -1e-300, 1e21, 1e-7, Limits::max(), Limits::lowest(),
                                        Limits::min(), Limits::denorm_min(), Limits::infinity(), -Limits::infinity() };
        switch (Below(3)) {
            case 0: return AnyOf(Specials);
            case 1: {   // any bit pattern: every exponent, subnormals, now and then NaN
                const std::uint64_t bits = Bits();
                double real;
                // memcpy reinterprets the 64 random bits as a double without breaking the aliasing
                // rules.
                std::memcpy(&real, &bits, sizeof real);
                return real;
            }
            default: {
                const double sign = Below(2) == 0 ? -1.0 : 1.0;
                const double numerator = Below(100000);
                // Up to 99999 divided by 1 to 1000, which often gives a fraction with no exact
                // binary form.
                return sign * numerator / (1 + Below(1000));
            }
        }
    }

    std::string Text()
    {
        constexpr unsigned Boundaries[] = { 0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFD, 0xFFFF, 0x10000, 0x10FFFF };
        // Characters FastWriter escapes, plus text that only looks like an escape and must stay as
        // written.
        constexpr const char* Pieces[] = { "\"", "\\", "/", "\\u00fc" };
        std::string text;
        for (unsigned n = Below(7); n > 0; --n) {
            switch (Below(7)) {
                case 0: text += static_cast<char>(0x20 + Below(0x5F)); break;
                // Control characters 0x00 to 0x1F, or DEL one time in four.
                case 1: text += static_cast<char>(Below(4) == 0 ? 0x7F : Below(0x20)); break;
                case 2: text += AnyOf(Pieces); break;
                case 3: AppendUtf8(text, 0x80 + Below(0x800 - 0x80)); break;
                case 4: {
                    // Draws from 0x800 to 0xF7FF; values from 0xD800 up are moved by 0x800 to
                    // 0xE000 through 0xFFFF, so no surrogate code point is ever encoded.
                    const unsigned codePoint = 0x800 + Below(0x10000 - 0x800 - 0x800);   // surrogates skipped
                    AppendUtf8(text, codePoint < 0xD800 ? codePoint : codePoint + 0x800);
                    break;
                }
                case 5: AppendUtf8(text, 0x10000 + Below(0x110000 - 0x10000)); break;
                // Code points at the edges of the one-, two-, three- and four-byte UTF-8 ranges.
                default: AppendUtf8(text, AnyOf(Boundaries)); break;
            }
        }
        return text;
    }

    std::mt19937 rng_;
};

// 500 seeds at depth 4; ASSERT_EQ stops at the first seed that differs, and the failure message
// reports that seed.
TEST(ReplyJson, GeneratedValuesAsFastWriterWritesThem)
{
    for (unsigned seed = 0; seed < 500; ++seed) {
        const Json::Value value = ValueGenerator(seed).Next(4);
        for (bool lineFeed : { false, true })
            ASSERT_EQ(ModelBridge::WriteReplyJson(value, lineFeed), FastWriterWithUtf8(value, lineFeed)) << "seed " << seed << ", line feed " << lineFeed;
    }
}

TEST(ReplyJson, LineFeedOnlyWhenAsked)
{
    // Without a line feed, an empty object is just its two braces.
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
    // A plain string value goes in, and what comes out is that string as one quoted JSON text.
    EXPECT_EQ(ModelBridge::WriteReplyJson(Json::Value(GetParam().text), false), GetParam().written) << GetParam().what;
}

// Replacement goes byte by byte: the overlong pair gives two replacement characters, the encoded
// surrogate three, and the sequence beyond U+10FFFF four. The last case shows that the highest
// valid four-byte and three-byte characters pass through unchanged.
INSTANTIATE_TEST_SUITE_P(Texts, BadUtf8, ::testing::Values(
    BadUtf8Case { "lone continuation byte", "a\x80z", "\"a\xEF\xBF\xBDz\"" },
    BadUtf8Case { "cut sequence at the end", "a\xC3", "\"a\xEF\xBF\xBD\"" },
    BadUtf8Case { "overlong slash", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\"" },
    BadUtf8Case { "encoded surrogate", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"" },
    BadUtf8Case { "beyond U+10FFFF", "\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"" },
    BadUtf8Case { "last valid characters", "\xF4\x8F\xBF\xBF\xEF\xBF\xBF", "\"\xF4\x8F\xBF\xBF\xEF\xBF\xBF\"" }));

}
