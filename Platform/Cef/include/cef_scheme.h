/*
 * Scheme registrar with a single owner, not reference-counted; AddCustomScheme registers one
 * scheme name with the given flags and returns whether that worked.
 */
#ifndef CEF_INCLUDE_CEF_SCHEME_H_
#define CEF_INCLUDE_CEF_SCHEME_H_

#include "include/cef_base.h"

class CefSchemeRegistrar : public CefBaseScoped {
 public:
  virtual bool AddCustomScheme(const CefString& scheme_name, bool is_standard, bool is_local,
                               bool is_display_isolated, bool is_secure, bool is_cors_enabled,
                               bool is_csp_bypassing, bool is_fetch_enabled) = 0;
};

#endif
