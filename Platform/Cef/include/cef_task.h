#ifndef CEF_INCLUDE_CEF_TASK_H_
#define CEF_INCLUDE_CEF_TASK_H_

#include "include/cef_base.h"

// A unit of work posted to a CEF thread. The thread holds a reference to the
// task until it has run.
class CefTask : public virtual CefBaseRefCounted {
 public:
  virtual void Execute() = 0;
};

// In the browser process TID_UI is the stand-in's UI thread (every other
// browser-side thread id runs there too); in a render process TID_RENDERER is
// the main thread. Returns false when the thread does not exist (CEF not
// initialised, or already shut down).
bool CefCurrentlyOn(CefThreadId threadId);
bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task);
bool CefPostDelayedTask(CefThreadId threadId, CefRefPtr<CefTask> task, int64 delay_ms);

#endif
