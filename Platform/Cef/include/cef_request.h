#ifndef CEF_INCLUDE_CEF_REQUEST_H_
#define CEF_INCLUDE_CEF_REQUEST_H_

#include "include/cef_base.h"

// A request as handed to CefRequestHandler (not created by this stand-in).
class CefRequest : public virtual CefBaseRefCounted {
 public:
  virtual bool IsReadOnly() = 0;
  virtual CefString GetURL() = 0;
  virtual CefString GetMethod() = 0;
};

#endif
