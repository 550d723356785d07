#ifndef CEF_STANDIN_KEYDESCRIPTION_HPP
#define CEF_STANDIN_KEYDESCRIPTION_HPP

#include <json/json.h>

#include <string>
#include <vector>

#include "include/internal/cef_types_wrappers.h"

namespace cefstandin {

// One key pressed and released, as Windows would report it: RAWKEYDOWN, a CHAR
// when the key types text (printable characters, Space and Enter, without Ctrl
// or Alt), KEYUP.
struct KeyStroke {
  std::vector<CefKeyEvent> events;
  std::string key;   // DOM KeyboardEvent.key
  std::string code;  // DOM KeyboardEvent.code; empty when no physical key is known
};

// "[Ctrl+][Shift+][Alt+]KEY" (modifier names in any letter case, any order):
// KEY is one character ("a", "A" = Shift+a, "+", "ä") or a named key: Enter,
// Tab, Escape, Backspace, Delete, Space, ArrowLeft/Right/Up/Down, Home, End,
// PageUp, PageDown, F1..F12. False with `error` set for anything else.
bool ParseKeyDescription(const std::string& description, KeyStroke* stroke, std::string* error);

// Parameters of CDP's Input.dispatchKeyEvent for one event of the stroke.
Json::Value DispatchParams(const KeyStroke& stroke, const CefKeyEvent& event);

// "rawkeydown", "char", "keyup" (the service's results); the DOM event it becomes.
const char* KeyEventTypeName(cef_key_event_type_t type);
const char* DomEventType(cef_key_event_type_t type);

}  // namespace cefstandin

#endif
