// base::Bind for fully bound calls: base::Bind(&Class::Method, object, args...)
// or base::Bind(&Function, args...) gives a base::Callback<R()>.
//
// As in Chromium's base::Bind, a raw pointer to a reference-counted object as
// the receiver is held by a reference (CefRefPtr) until the callback is gone,
// so a posted task keeps its object alive until it has run. base::Unretained(p)
// opts out of that.
#ifndef CEF_INCLUDE_BASE_CEF_BIND_H_
#define CEF_INCLUDE_BASE_CEF_BIND_H_

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "include/base/cef_callback.h"
#include "include/internal/cef_ptr.h"

namespace base {

template <class T>
struct UnretainedWrapper {
  T* ptr;
};

template <class T>
UnretainedWrapper<T> Unretained(T* p) { return {p}; }

namespace cef_internal {

template <class T>
concept RefCountedObject = requires(const T* t) {
  t->AddRef();
  t->Release();
};

// How a bound argument is stored.
template <class A>
struct Storage {
  using Type = std::decay_t<A>;
  static const Type& Get(const Type& v) { return v; }
};
template <class T>
  requires RefCountedObject<T>
struct Storage<T*> {
  using Type = CefRefPtr<T>;
  static T* Get(const Type& v) { return v.get(); }
};
template <class T>
struct Storage<UnretainedWrapper<T>> {
  using Type = UnretainedWrapper<T>;
  static T* Get(const Type& v) { return v.ptr; }
};

template <class A>
decltype(auto) Unwrap(const typename Storage<std::decay_t<A>>::Type& v) {
  return Storage<std::decay_t<A>>::Get(v);
}

}  // namespace cef_internal

template <class F, class... A>
auto Bind(F&& f, A&&... args) {
  using Stored = std::tuple<typename cef_internal::Storage<std::decay_t<A>>::Type...>;
  using R = decltype(std::invoke(f, cef_internal::Unwrap<A>(
                                        std::declval<typename cef_internal::Storage<std::decay_t<A>>::Type>())...));
  Stored stored(std::forward<A>(args)...);
  return Callback<R()>(std::function<R()>([f = std::decay_t<F>(f), stored]() -> R {
    return std::apply([&f](const auto&... v) -> R { return std::invoke(f, cef_internal::Unwrap<A>(v)...); },
                      stored);
  }));
}

}  // namespace base

#endif
