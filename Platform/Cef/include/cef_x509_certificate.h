#ifndef CEF_INCLUDE_CEF_X509_CERTIFICATE_H_
#define CEF_INCLUDE_CEF_X509_CERTIFICATE_H_

#include "include/cef_base.h"

class CefX509Certificate : public virtual CefBaseRefCounted {
 public:
  virtual CefString GetSerialNumberText() = 0;
};

#endif
