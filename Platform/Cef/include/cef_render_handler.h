#ifndef CEF_INCLUDE_CEF_RENDER_HANDLER_H_
#define CEF_INCLUDE_CEF_RENDER_HANDLER_H_

#include "include/cef_base.h"

// Offered by the client interface; this stand-in never calls it.
class CefRenderHandler : public virtual CefBaseRefCounted {};

#endif
