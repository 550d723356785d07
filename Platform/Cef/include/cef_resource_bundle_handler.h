/*
 * Supplies localized text by string_id; GetLocalizedString fills string and returns whether it did
 * so.
 */
#ifndef CEF_INCLUDE_CEF_RESOURCE_BUNDLE_HANDLER_H_
#define CEF_INCLUDE_CEF_RESOURCE_BUNDLE_HANDLER_H_

#include "include/cef_base.h"

class CefResourceBundleHandler : public virtual CefBaseRefCounted {
 public:
  virtual bool GetLocalizedString(int string_id, CefString& string) = 0;
};

#endif
