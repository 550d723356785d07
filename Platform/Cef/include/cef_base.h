// CEF's reference counting: every interface derives virtually from
// CefBaseRefCounted; implementations add IMPLEMENT_REFCOUNTING(ClassName).
// Counts are atomic, so references may be taken and dropped on any thread.
#ifndef CEF_INCLUDE_CEF_BASE_H_
#define CEF_INCLUDE_CEF_BASE_H_

#include <atomic>

#include "include/base/cef_basictypes.h"
#include "include/base/cef_macros.h"
#include "include/internal/cef_ptr.h"
#include "include/internal/cef_string.h"
#include "include/internal/cef_types_wrappers.h"

class CefBaseRefCounted {
 public:
  virtual void AddRef() const = 0;
  // Returns true when this call dropped the last reference (the object is gone).
  virtual bool Release() const = 0;
  virtual bool HasOneRef() const = 0;
  virtual bool HasAtLeastOneRef() const = 0;

 protected:
  virtual ~CefBaseRefCounted() {}
};

// Base of objects that are owned by one owner and never counted.
class CefBaseScoped {
 public:
  virtual ~CefBaseScoped() {}
};

class CefRefCount {
 public:
  CefRefCount() = default;
  CefRefCount(const CefRefCount&) = delete;
  CefRefCount& operator=(const CefRefCount&) = delete;

  void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }
  bool Release() const { return count_.fetch_sub(1, std::memory_order_acq_rel) == 1; }
  bool HasOneRef() const { return count_.load(std::memory_order_acquire) == 1; }
  bool HasAtLeastOneRef() const { return count_.load(std::memory_order_acquire) >= 1; }

 private:
  mutable std::atomic<int> count_{0};
};

#define IMPLEMENT_REFCOUNTING(ClassName)                          \
 public:                                                          \
  void AddRef() const override { ref_count_.AddRef(); }           \
  bool Release() const override {                                 \
    if (ref_count_.Release()) {                                   \
      delete static_cast<const ClassName*>(this);                 \
      return true;                                                \
    }                                                             \
    return false;                                                 \
  }                                                               \
  bool HasOneRef() const override { return ref_count_.HasOneRef(); } \
  bool HasAtLeastOneRef() const override { return ref_count_.HasAtLeastOneRef(); } \
                                                                  \
 private:                                                         \
  CefRefCount ref_count_

#endif
