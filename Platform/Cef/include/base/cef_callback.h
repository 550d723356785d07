// base::Callback<R()>: a copyable, runnable closure (the subset CEF's wrapper
// library and closure tasks use). base::Closure is base::Callback<void()>.
#ifndef CEF_INCLUDE_BASE_CEF_CALLBACK_H_
#define CEF_INCLUDE_BASE_CEF_CALLBACK_H_

#include <functional>
#include <memory>
#include <utility>

namespace base {

template <class Signature>
class Callback;

template <class R, class... Args>
class Callback<R(Args...)> {
 public:
  Callback() = default;
  explicit Callback(std::function<R(Args...)> fn)
      : fn_(std::make_shared<std::function<R(Args...)>>(std::move(fn))) {}

  bool is_null() const { return !fn_ || !*fn_; }
  void Reset() { fn_.reset(); }
  bool Equals(const Callback& other) const { return fn_ == other.fn_; }
  R Run(Args... args) const { return (*fn_)(std::forward<Args>(args)...); }

 private:
  // Shared, as Chromium's callbacks share their bound state between copies.
  std::shared_ptr<std::function<R(Args...)>> fn_;
};

typedef Callback<void()> Closure;

}  // namespace base

#endif
