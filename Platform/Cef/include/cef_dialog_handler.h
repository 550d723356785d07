#ifndef CEF_INCLUDE_CEF_DIALOG_HANDLER_H_
#define CEF_INCLUDE_CEF_DIALOG_HANDLER_H_

#include "include/cef_base.h"

// Offered by the client interface; this stand-in never calls it.
class CefDialogHandler : public virtual CefBaseRefCounted {};

#endif
