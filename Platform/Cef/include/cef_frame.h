#ifndef CEF_INCLUDE_CEF_FRAME_H_
#define CEF_INCLUDE_CEF_FRAME_H_

#include "include/cef_base.h"

class CefBrowser;
class CefV8Context;
class CefRequest;

// A frame of a browser (main frame or child frame). In the browser process the
// methods may be called on any thread; in a render process on its main thread.
class CefFrame : public virtual CefBaseRefCounted {
 public:
  virtual bool IsValid() = 0;
  virtual void LoadURL(const CefString& url) = 0;
  // Shows the HTML text in the frame, with url as its address.
  virtual void LoadString(const CefString& string_val, const CefString& url) = 0;
  // Runs the script in the frame's main-world context. In a render process
  // it runs before this returns; in the browser process it is sent on.
  virtual void ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) = 0;
  virtual bool IsMain() = 0;
  virtual bool IsFocused() = 0;
  virtual CefString GetName() = 0;
  virtual int64 GetIdentifier() = 0;
  virtual CefRefPtr<CefFrame> GetParent() = 0;
  virtual CefString GetURL() = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // Render process only: the frame's current main-world context.
  virtual CefRefPtr<CefV8Context> GetV8Context() = 0;
};

#endif
