// C++ wrappers of CEF's plain records: they start zeroed, own the text of
// their cef_string_t fields (freed on destruction) and copy deeply.
#ifndef CEF_INCLUDE_INTERNAL_CEF_TYPES_WRAPPERS_H_
#define CEF_INCLUDE_INTERNAL_CEF_TYPES_WRAPPERS_H_

#include <cstring>

#include "include/internal/cef_string.h"
#include "include/internal/cef_types.h"

// Short names for the enums and handle type that the interfaces use.
typedef cef_process_id_t CefProcessId;
typedef cef_thread_id_t CefThreadId;
typedef cef_value_type_t CefValueType;
typedef cef_event_handle_t CefEventHandle;
typedef cef_window_open_disposition_t WindowOpenDisposition;

namespace cef_internal {
// Calls fn(cef_string_t&) for every string field of a record type.
template <class Struct, class Fn>
void ForEachStringField(Struct& s, Fn fn);

// Lists all 13 cef_string_t fields of cef_settings_t. Only the fields listed here are freed by
// Reset and deep-copied by Set.
template <class Fn>
void ForEachStringField(cef_settings_t& s, Fn fn) {
  for (cef_string_t* f : {&s.browser_subprocess_path, &s.framework_dir_path, &s.cache_path, &s.root_cache_path,
                          &s.user_data_path, &s.user_agent, &s.product_version, &s.locale, &s.log_file,
                          &s.javascript_flags, &s.resources_dir_path, &s.locales_dir_path, &s.accept_language_list})
    fn(*f);
}
// Covers the 4 text fields of cef_browser_settings_t.
template <class Fn>
void ForEachStringField(cef_browser_settings_t& s, Fn fn) {
  for (cef_string_t* f : {&s.standard_font_family, &s.fixed_font_family, &s.default_encoding, &s.accept_language_list})
    fn(*f);
}
template <class Fn>
void ForEachStringField(cef_window_info_t& s, Fn fn) { fn(s.window_name); }
template <class Fn>
void ForEachStringField(cef_cookie_t& s, Fn fn) {
  // Covers the 4 text fields of cef_cookie_t. The times are plain data.
  for (cef_string_t* f : {&s.name, &s.value, &s.domain, &s.path}) fn(*f);
}
}  // namespace cef_internal

// A record of type Struct that owns its strings.
template <class Struct>
class CefStructWithStrings : public Struct {
 public:
  // Zeroes only the Struct part, then writes size where the record has one.
  CefStructWithStrings() { std::memset(static_cast<Struct*>(this), 0, sizeof(Struct)); InitSize(); }
  // Delegating to the default constructor means Set starts from a zeroed record, with no strings
  // to leak.
  CefStructWithStrings(const CefStructWithStrings& r) : CefStructWithStrings() { Set(r); }
  CefStructWithStrings(const Struct& r) : CefStructWithStrings() { Set(r); }
  ~CefStructWithStrings() { Reset(); }
  CefStructWithStrings& operator=(const CefStructWithStrings& r) { return *this = static_cast<const Struct&>(r); }
  CefStructWithStrings& operator=(const Struct& r) {
    // The self-assignment check matters because Reset would otherwise free the strings Set is
    // about to copy.
    if (&r != static_cast<Struct*>(this)) { Reset(); Set(r); }
    return *this;
  }
  void Reset() {
    // Strings are freed before the memset, because zeroing first would lose their pointers and
    // leak the buffers.
    cef_internal::ForEachStringField(static_cast<Struct&>(*this), [](cef_string_t& f) { cef_string_clear(&f); });
    std::memset(static_cast<Struct*>(this), 0, sizeof(Struct));
    InitSize();
  }

 private:
  void Set(const Struct& r) {
    std::memcpy(static_cast<Struct*>(this), &r, sizeof(Struct));
    // The copied string fields still point at r's buffers: make them our own.
    cef_internal::ForEachStringField(static_cast<Struct&>(*this), [](cef_string_t& f) {
      cef_string_t theirs = f;
      f = cef_string_t{nullptr, 0, nullptr};
      // copy=1 gives this record its own buffer, so r may be changed or destroyed afterwards.
      cef_string_set(theirs.str, theirs.length, &f, 1);
    });
  }
  void InitSize() {
    // Only records with a size member get size = sizeof(Struct). The C++20 requires-expression
    // drops the assignment for the others.
    if constexpr (requires(Struct s) { s.size; }) this->size = sizeof(Struct);
  }
};

// Records whose strings are managed by value. Window info has its own subclass below.
typedef CefStructWithStrings<cef_settings_t> CefSettings;
typedef CefStructWithStrings<cef_browser_settings_t> CefBrowserSettings;
typedef CefStructWithStrings<cef_cookie_t> CefCookie;

// Windows form of CefWindowInfo: a child window of parent_window at x, y with
// width by height, or a popup window.
class CefWindowInfo : public CefStructWithStrings<cef_window_info_t> {
 public:
  // For example, RECT {10, 20, 410, 320} gives x 10, y 20, width 400 and height 300.
  void SetAsChild(HWND parent, RECT windowRect) {
    style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VISIBLE;
    parent_window = parent;
    x = windowRect.left;
    y = windowRect.top;
    width = windowRect.right - windowRect.left;
    height = windowRect.bottom - windowRect.top;
  }
  // Always 800 by 600 at 0, 0. The name is copied into window_name, which Reset or destruction
  // frees.
  void SetAsPopup(HWND parent, const CefString& windowName) {
    style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE;
    parent_window = parent;
    x = y = 0;
    width = 800;
    height = 600;
    cef_string_set(windowName.c_str(), windowName.length(), &window_name, 1);
  }
  // Only switches on windowless rendering and sets the parent. Style and geometry keep their
  // previous values.
  void SetAsWindowless(HWND parent) {
    windowless_rendering_enabled = 1;
    parent_window = parent;
  }
};

class CefMainArgs : public cef_main_args_t {
 public:
  CefMainArgs() { instance = nullptr; }
  explicit CefMainArgs(HINSTANCE hInstance) { instance = hInstance; }
};

class CefRect : public cef_rect_t {
 public:
  CefRect() : cef_rect_t{0, 0, 0, 0} {}
  CefRect(int x_, int y_, int w, int h) : cef_rect_t{x_, y_, w, h} {}
};

class CefSize : public cef_size_t {
 public:
  CefSize() : cef_size_t{0, 0} {}
  CefSize(int w, int h) : cef_size_t{w, h} {}
};

class CefTime : public cef_time_t {
 public:
  // Value-initialisation zeroes every field.
  CefTime() : cef_time_t{} {}
  CefTime(const cef_time_t& r) : cef_time_t(r) {}
};

class CefKeyEvent : public cef_key_event_t {
 public:
  CefKeyEvent() : cef_key_event_t{} {}
  CefKeyEvent(const cef_key_event_t& r) : cef_key_event_t(r) {}
};

class CefPopupFeatures : public cef_popup_features_t {
 public:
  // Every field starts at zero, including each Set-suffixed flag.
  CefPopupFeatures() : cef_popup_features_t{} {}
};

#endif
