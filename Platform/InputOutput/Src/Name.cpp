/*
 * Holds one path name as UTF-16 text and checks it against the Windows component rules. For
 * example, "a.txt" passes, while "a.", "x:y" and "" fail.
 */
#include "IOName.hpp"

namespace IO {

Name::Name(const char* text, GSCharCode charCode) : text(text, charCode) {}

Name::Name(const GS::UniString& text) : text(text) {}

bool Name::IsValid() const
{
    const std::u16string& units = text.Units();
    if (units.empty() || units == u"." || units == u"..")
        return false;
    for (char16_t c : units) {
        if (c < 0x20 || c == u'\\' || c == u'/' || c == u':' || c == u'<' || c == u'>' || c == u'"'
            || c == u'|' || c == u'?' || c == u'*')
            return false;
    }
    return units.back() != u' ' && units.back() != u'.';
}

}
