/*
 * A reference-counted interface whose one query returns a certificate status.
 */
#ifndef CEF_INCLUDE_CEF_SSL_INFO_H_
#define CEF_INCLUDE_CEF_SSL_INFO_H_

#include "include/cef_base.h"

class CefSSLInfo : public virtual CefBaseRefCounted {
 public:
  virtual uint32 GetCertStatus() = 0;
};

#endif
