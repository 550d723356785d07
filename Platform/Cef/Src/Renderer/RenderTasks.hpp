#ifndef CEF_STANDIN_RENDERTASKS_HPP
#define CEF_STANDIN_RENDERTASKS_HPP

#include "include/cef_task.h"

namespace cefstandin {

// The render process's main thread (TID_RENDERER): tasks run from its loop.
bool PostRendererTask(CefRefPtr<CefTask> task, int64 delayMs);
bool OnRendererThread();

}  // namespace cefstandin

#endif
