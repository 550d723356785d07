#ifndef CEF_INCLUDE_CEF_CONTEXT_MENU_HANDLER_H_
#define CEF_INCLUDE_CEF_CONTEXT_MENU_HANDLER_H_

#include "include/cef_base.h"

// Offered by the client interface; this stand-in never calls it.
class CefContextMenuHandler : public virtual CefBaseRefCounted {};

#endif
