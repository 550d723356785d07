/*
 * Read access to a response: its HTTP status code, status text and MIME type.
 */
#ifndef CEF_INCLUDE_CEF_RESPONSE_H_
#define CEF_INCLUDE_CEF_RESPONSE_H_

#include "include/cef_base.h"

class CefResponse : public virtual CefBaseRefCounted {
 public:
  virtual int GetStatus() = 0;
  virtual CefString GetStatusText() = 0;
  virtual CefString GetMimeType() = 0;
};

#endif
