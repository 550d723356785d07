// GS::UniString: the host's Unicode string (UTF-16 code units).
#ifndef GS_UNISTRING_HPP
#define GS_UNISTRING_HPP

#include <string>
#include <string_view>

#include "GSTypes.hpp"

// Character codes for 8-bit conversions. On this platform the host's default
// 8-bit encoding (CC_Default, the "ANSI code page") is UTF-8.
enum GSCharCode {
    CC_Default = 0,
    CC_UTF8 = 1,
    CC_WindowsLatin1 = 2   // Windows-1252 subset: ISO-8859-1
};

namespace GS {

class GS_EXPORT UniString {
public:
    // 8-bit text holder returned by ToCStr; valid while the holder lives.
    class GS_EXPORT CStr {
    public:
        explicit CStr(std::string text) : text(std::move(text)) {}
        const char* Get() const { return text.c_str(); }
        operator const char*() const { return text.c_str(); }
    private:
        std::string text;
    };

    UniString() = default;
    UniString(const char* text, GSCharCode charCode = CC_Default);
    UniString(const char* text, USize length, GSCharCode charCode);
    UniString(const UniChar* text);
    UniString(const UniChar* text, USize length);
    explicit UniString(std::u16string text) : units(std::move(text)) {}

    static UniString FromUtf8(std::string_view utf8);

    CStr         ToCStr(GSCharCode charCode = CC_Default) const;
    std::string  ToUtf8() const;                      // convenience: ToCStr(CC_UTF8)
    const UniChar* ToUStr() const { return units.c_str(); }
    const std::u16string& Units() const { return units; }

    USize GetLength() const { return static_cast<USize>(units.size()); }
    bool  IsEmpty() const { return units.empty(); }
    void  Clear() { units.clear(); }

    UniChar operator[](UIndex idx) const { return units[idx]; }
    UniString GetSubstring(UIndex from, USize length) const;
    bool BeginsWith(const UniString& prefix) const;
    bool EndsWith(const UniString& suffix) const;
    UIndex FindFirst(const UniString& what) const;    // MaxUIndex when not found
    void Delete(UIndex from, USize length);
    void Append(const UniString& other) { units += other.units; }

    UniString& operator+=(const UniString& other) { units += other.units; return *this; }
    UniString& operator+=(const char* utf8) { return *this += UniString(utf8, CC_UTF8); }
    UniString& operator+=(UniChar c) { units.push_back(c); return *this; }
    friend UniString operator+(UniString a, const UniString& b) { a += b; return a; }

    bool operator==(const UniString& other) const { return units == other.units; }
    bool operator!=(const UniString& other) const { return units != other.units; }
    bool operator<(const UniString& other) const { return units < other.units; }
    // Equality with an 8-bit literal: the literal is read as UTF-8, whole text, case counts.
    bool operator==(const char* utf8) const;
    bool operator!=(const char* utf8) const { return !(*this == utf8); }

private:
    std::u16string units;
};

// UTF-8 <-> UTF-16 conversions shared by the platform stand-ins.
// Invalid UTF-8 sequences decode as U+FFFD; unpaired surrogates encode as U+FFFD.
GS_EXPORT std::u16string Utf8ToUtf16(std::string_view utf8);
GS_EXPORT std::string    Utf16ToUtf8(std::u16string_view utf16);

}

#endif
