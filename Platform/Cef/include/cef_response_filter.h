/*
 * Interface for filtering response data; InitFilter is its only declared method.
 */
#ifndef CEF_INCLUDE_CEF_RESPONSE_FILTER_H_
#define CEF_INCLUDE_CEF_RESPONSE_FILTER_H_

#include "include/cef_base.h"

class CefResponseFilter : public virtual CefBaseRefCounted {
 public:
  virtual bool InitFilter() = 0;
};

#endif
