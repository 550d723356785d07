/*
 * Interface for a custom resource loader; Cancel is its only declared method.
 */
#ifndef CEF_INCLUDE_CEF_RESOURCE_HANDLER_H_
#define CEF_INCLUDE_CEF_RESOURCE_HANDLER_H_

#include "include/cef_base.h"

class CefResourceHandler : public virtual CefBaseRefCounted {
 public:
  virtual void Cancel() = 0;
};

#endif
