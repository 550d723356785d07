#ifndef CEF_INCLUDE_CEF_DOM_H_
#define CEF_INCLUDE_CEF_DOM_H_

#include "include/cef_base.h"

// DOM access is not offered by this stand-in; the type exists for signatures.
class CefDOMNode : public virtual CefBaseRefCounted {
 public:
  virtual bool IsSame(CefRefPtr<CefDOMNode> that) = 0;
};

#endif
