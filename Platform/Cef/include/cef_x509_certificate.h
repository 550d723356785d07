#ifndef CEF_INCLUDE_CEF_X509_CERTIFICATE_H_
#define CEF_INCLUDE_CEF_X509_CERTIFICATE_H_

#include "include/cef_base.h"

// Named by CefRequestHandler; nothing of it is used here.
class CefX509Certificate : public virtual CefBaseRefCounted {};

#endif
