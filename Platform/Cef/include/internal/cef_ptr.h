// CefRefPtr: the owning smart pointer for CEF's reference-counted objects.
// A CefRefPtr holds one reference; copies add one, destruction releases one.
#ifndef CEF_INCLUDE_INTERNAL_CEF_PTR_H_
#define CEF_INCLUDE_INTERNAL_CEF_PTR_H_

#include <cstddef>
#include <utility>

template <class T>
using CefRawPtr = T*;

template <class T>
class CefRefPtr {
 public:
  typedef T element_type;

  CefRefPtr() noexcept = default;
  CefRefPtr(std::nullptr_t) noexcept {}
  // A non-null pointer takes a new reference. Null leaves the pointer empty and makes no call.
  CefRefPtr(T* p) : ptr_(p) { if (ptr_) ptr_->AddRef(); }
  CefRefPtr(const CefRefPtr& r) : CefRefPtr(r.ptr_) {}
  // Takes over r's reference and leaves r empty, so the count does not change.
  CefRefPtr(CefRefPtr&& r) noexcept : ptr_(r.ptr_) { r.ptr_ = nullptr; }
  template <class U>
  CefRefPtr(const CefRefPtr<U>& r) : CefRefPtr(r.get()) {}
  template <class U>
  CefRefPtr(CefRefPtr<U>&& r) noexcept : ptr_(r.release()) {}
  ~CefRefPtr() { if (ptr_) ptr_->Release(); }

  // AddRef comes before Release, so assigning the object already held with count 1 cannot free it
  // in between.
  CefRefPtr& operator=(T* p) {
    if (p) p->AddRef();
    T* old = ptr_;
    ptr_ = p;
    if (old) old->Release();
    return *this;
  }
  CefRefPtr& operator=(const CefRefPtr& r) { return *this = r.ptr_; }
  // tmp takes r's object and then receives the old one through swap, which it releases as it goes
  // out of scope. A self-move keeps the object.
  CefRefPtr& operator=(CefRefPtr&& r) noexcept {
    CefRefPtr tmp(std::move(r));
    swap(tmp);
    return *this;
  }
  template <class U>
  CefRefPtr& operator=(const CefRefPtr<U>& r) { return *this = r.get(); }
  CefRefPtr& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }

  T* get() const { return ptr_; }
  // Lets a CefRefPtr pass where a raw T* is expected and be tested directly in a condition.
  operator T*() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  T* operator->() const { return ptr_; }
  void swap(CefRefPtr& r) noexcept { std::swap(ptr_, r.ptr_); }
  // Gives up the reference without releasing it (for moves between types).
  T* release() noexcept { T* p = ptr_; ptr_ = nullptr; return p; }

 private:
  T* ptr_ = nullptr;
};

#endif
