/*
 * Parses text key descriptions such as "Ctrl+Shift+a" into a KeyStroke and turns each of its
 * events into Input.dispatchKeyEvent parameters. ParseKeyDescription strips the modifiers off the
 * front at each '+', then tries the named keys, then a single character. It builds a RAWKEYDOWN,
 * an optional CHAR and a KEYUP that share every field but their type. DispatchParams maps CEF's
 * modifier flags to CDP's bitmask and picks the fields each event type carries.
 */
#include "Browser/KeyDescription.hpp"

#include <algorithm>
#include <cctype>

#include "Common/Utf.hpp"

namespace cefstandin {
namespace {

// name is matched without regard to letter case. key and code are the DOM values sent, and text is
// the character a CHAR event carries.
struct NamedKey {
  const char* name;
  int virtualKey;
  const char* key;
  const char* code;
  char16 text;  // 0: the key types nothing
};

// Only Enter and Space type text. Space's DOM key is a blank while its code is "Space".
const NamedKey kNamedKeys[] = {
    {"Enter", 0x0D, "Enter", "Enter", u'\r'},
    {"Tab", 0x09, "Tab", "Tab", 0},
    {"Escape", 0x1B, "Escape", "Escape", 0},
    {"Backspace", 0x08, "Backspace", "Backspace", 0},
    {"Delete", 0x2E, "Delete", "Delete", 0},
    {"Space", 0x20, " ", "Space", u' '},
    {"ArrowLeft", 0x25, "ArrowLeft", "ArrowLeft", 0},
    {"ArrowUp", 0x26, "ArrowUp", "ArrowUp", 0},
    {"ArrowRight", 0x27, "ArrowRight", "ArrowRight", 0},
    {"ArrowDown", 0x28, "ArrowDown", "ArrowDown", 0},
    {"Home", 0x24, "Home", "Home", 0},
    {"End", 0x23, "End", "End", 0},
    {"PageUp", 0x21, "PageUp", "PageUp", 0},
    {"PageDown", 0x22, "PageDown", "PageDown", 0},
};

std::string Lower(std::string text) {
  // Works per byte; the unsigned char cast keeps bytes above 0x7F valid input for std::tolower.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool ParseModifier(const std::string& name, uint32* modifiers) {
  const std::string lower = Lower(name);
  // Flags are ORed, so a repeated modifier ("Ctrl+ctrl+a") is the same as one. An unknown name
  // returns false and adds no flag.
  if (lower == "ctrl" || lower == "control") *modifiers |= EVENTFLAG_CONTROL_DOWN;
  else if (lower == "shift") *modifiers |= EVENTFLAG_SHIFT_DOWN;
  else if (lower == "alt") *modifiers |= EVENTFLAG_ALT_DOWN;
  else return false;
  return true;
}

// A named key or F1..F12; false when the name is none of them.
bool ParseNamedKey(const std::string& name, int* virtualKey, std::string* key, std::string* code, char16* text) {
  const std::string lower = Lower(name);
  for (const auto& named : kNamedKeys) {
    // "esc" is also accepted for the entry whose virtual key is 0x1B.
    if (Lower(named.name) != lower && !(lower == "esc" && named.virtualKey == 0x1B)) continue;
    *virtualKey = named.virtualKey;
    *key = named.key;
    *code = named.code;
    *text = named.text;
    return true;
  }
  // "f" followed by one or two digits. A lone "f" fails the size check, and "f0" and "f13" are
  // rejected just below.
  if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f' &&
      std::all_of(lower.begin() + 1, lower.end(), [](unsigned char c) { return std::isdigit(c); })) {
    const int number = std::stoi(lower.substr(1));
    if (number < 1 || number > 12) return false;
    *virtualKey = 0x6F + number;
    *key = *code = "F" + std::to_string(number);
    *text = 0;
    return true;
  }
  return false;
}

// One character: letters and digits have their own virtual key and physical
// key; other characters come without (as a keyboard layout would decide).
bool ParseCharacter(const std::string& text, uint32* modifiers, int* virtualKey, std::string* key,
                    std::string* code, char16* typed) {
  const std::u16string wide = Utf8ToUtf16(text);
  // Exactly one UTF-16 unit is accepted, so characters outside the BMP, control characters below
  // 0x20 and 0x7F are rejected.
  if (wide.size() != 1 || wide[0] < 0x20 || wide[0] == 0x7F) return false;
  char16 c = wide[0];
  *virtualKey = 0;
  code->clear();
  if (c < 0x80 && std::isalpha(static_cast<unsigned char>(c))) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // An uppercase letter implies Shift. With Shift the typed letter is uppercase, otherwise
    // lowercase, so "A" and "Shift+a" both give key "A", virtual key 'A' and code "KeyA".
    if (c == upper) *modifiers |= EVENTFLAG_SHIFT_DOWN;
    c = (*modifiers & EVENTFLAG_SHIFT_DOWN) ? upper : static_cast<char>(std::tolower(upper));
    *virtualKey = upper;
    *code = std::string("Key") + upper;
  } else if (c >= u'0' && c <= u'9') {
    *virtualKey = c;
    *code = std::string("Digit") + static_cast<char>(c);
  } else if (c == u' ') {
    *virtualKey = 0x20;
    *code = "Space";
  }
  *typed = c;
  *key = Utf16ToUtf8(std::u16string(1, c));
  return true;
}

}  // namespace

bool ParseKeyDescription(const std::string& description, KeyStroke* stroke, std::string* error) {
  // The limit counts bytes of the UTF-8 text, not characters.
  if (description.empty() || description.size() > 64) {
    *error = "a key description is 1 to 64 characters, e.g. a, Enter, Shift+Tab, Ctrl+s";
    return false;
  }
  // Modifiers end at the last '+' that is not the key itself ("Ctrl++" is Ctrl and '+').
  uint32 modifiers = EVENTFLAG_NONE;
  std::string rest = description;
  // The loop stops at a '+' that is the last character. "Ctrl++" gives Ctrl with the key "+", "a+"
  // leaves "a+" to fail as an unknown key, and "+a" fails on the empty modifier name.
  for (auto plus = rest.find('+'); plus != std::string::npos && plus + 1 < rest.size(); plus = rest.find('+')) {
    const std::string name = rest.substr(0, plus);
    if (!ParseModifier(name, &modifiers)) {
      *error = "unknown modifier \"" + name + "\" (Ctrl, Shift, Alt)";
      return false;
    }
    rest = rest.substr(plus + 1);
  }
  int virtualKey = 0;
  char16 text = 0;
  KeyStroke result;
  // Named keys are tried first, so "Space" or "Enter" is never read as text.
  if (!ParseNamedKey(rest, &virtualKey, &result.key, &result.code, &text) &&
      !ParseCharacter(rest, &modifiers, &virtualKey, &result.key, &result.code, &text)) {
    *error = "unknown key \"" + rest + "\"";
    return false;
  }
  // Ctrl or Alt suppresses the CHAR, so "Ctrl+s" types nothing, while Shift still types. Keys with
  // text 0, such as Tab, never type.
  const bool typesText = text != 0 && !(modifiers & (EVENTFLAG_CONTROL_DOWN | EVENTFLAG_ALT_DOWN));
  CefKeyEvent event;
  event.modifiers = modifiers;
  event.windows_key_code = virtualKey;
  // Set only while Alt is held.
  event.is_system_key = (modifiers & EVENTFLAG_ALT_DOWN) ? 1 : 0;
  event.character = event.unmodified_character = typesText ? text : 0;
  // One event is copied with only its type changed, in the order down, char, up.
  for (cef_key_event_type_t type : {KEYEVENT_RAWKEYDOWN, KEYEVENT_CHAR, KEYEVENT_KEYUP}) {
    if (type == KEYEVENT_CHAR && !typesText) continue;
    event.type = type;
    result.events.push_back(event);
  }
  *stroke = std::move(result);
  return true;
}

Json::Value DispatchParams(const KeyStroke& stroke, const CefKeyEvent& event) {
  Json::Value params(Json::objectValue);
  // Meta is never set, because no parsed description carries it. For example, Ctrl+Shift gives 2 |
  // 8 = 10.
  int modifiers = 0;  // CDP: Alt 1, Ctrl 2, Meta 4, Shift 8
  if (event.modifiers & EVENTFLAG_ALT_DOWN) modifiers |= 1;
  if (event.modifiers & EVENTFLAG_CONTROL_DOWN) modifiers |= 2;
  if (event.modifiers & EVENTFLAG_SHIFT_DOWN) modifiers |= 8;
  params["modifiers"] = modifiers;
  params["key"] = stroke.key;
  // Characters such as "+" or "ä" have no code, so the field is left out.
  if (!stroke.code.empty()) params["code"] = stroke.code;
  // A CHAR event carries the typed character as both text and unmodifiedText (Shift+a gives "A"
  // for both) and no virtual key.
  if (event.type == KEYEVENT_CHAR) {
    params["type"] = "char";
    params["text"] = params["unmodifiedText"] = Utf16ToUtf8(std::u16string(1, event.character));
    return params;
  }
  params["type"] = event.type == KEYEVENT_KEYUP ? "keyUp" : "rawKeyDown";
  params["windowsVirtualKeyCode"] = event.windows_key_code;
  params["isSystemKey"] = event.is_system_key != 0;
  return params;
}

const char* KeyEventTypeName(cef_key_event_type_t type) {
  switch (type) {
    case KEYEVENT_RAWKEYDOWN: return "rawkeydown";
    case KEYEVENT_KEYDOWN: return "keydown";
    case KEYEVENT_KEYUP: return "keyup";
    case KEYEVENT_CHAR: return "char";
  }
  // Reached only for values outside the enum.
  return "?";
}

const char* DomEventType(cef_key_event_type_t type) {
  // RAWKEYDOWN and KEYDOWN both become "keydown", and CHAR becomes "keypress".
  return type == KEYEVENT_CHAR ? "keypress" : type == KEYEVENT_KEYUP ? "keyup" : "keydown";
}

}  // namespace cefstandin
