/*
 * Declares the list value. The order of Item's alternatives is what GetType's table relies on, and
 * only the owner sets the read-only flag, through SetReadOnly.
 */
#ifndef CEF_STANDIN_LISTVALUEIMPL_HPP
#define CEF_STANDIN_LISTVALUEIMPL_HPP

#include <variant>
#include <vector>

#include "include/cef_values.h"

namespace cefstandin {

// One thread at a time (the owner's); read-only once its message was sent.
class ListValueImpl : public CefListValue {
 public:
  using Item = std::variant<std::monostate, bool, int, double, CefString>;  // monostate = null

  ListValueImpl() = default;
  // Takes the items as given and stays writable; Copy and message decoding build lists this way.
  explicit ListValueImpl(std::vector<Item> items) : items_(std::move(items)) {}

  // Nothing clears the flag, so once set the list stays read-only for good.
  void SetReadOnly() { readOnly_ = true; }
  const std::vector<Item>& Items() const { return items_; }

  bool IsValid() override { return true; }
  bool IsOwned() override { return false; }
  bool IsReadOnly() override { return readOnly_; }
  // Compares identity, not content; IsEqual compares content.
  bool IsSame(CefRefPtr<CefListValue> that) override { return that.get() == this; }
  bool IsEqual(CefRefPtr<CefListValue> that) override;
  // The copy is writable even when this list is read-only.
  CefRefPtr<CefListValue> Copy() override { return new ListValueImpl(items_); }
  bool SetSize(size_t size) override;
  size_t GetSize() override { return items_.size(); }
  bool Clear() override;
  bool Remove(size_t index) override;
  CefValueType GetType(size_t index) override;
  bool GetBool(size_t index) override;
  int GetInt(size_t index) override;
  double GetDouble(size_t index) override;
  CefString GetString(size_t index) override;
  bool SetNull(size_t index) override { return Set(index, std::monostate{}); }
  bool SetBool(size_t index, bool value) override { return Set(index, value); }
  bool SetInt(size_t index, int value) override { return Set(index, value); }
  bool SetDouble(size_t index, double value) override { return Set(index, value); }
  bool SetString(size_t index, const CefString& value) override { return Set(index, value); }

 private:
  bool Set(size_t index, Item item);

  std::vector<Item> items_;
  bool readOnly_ = false;
  IMPLEMENT_REFCOUNTING(ListValueImpl);
};

}  // namespace cefstandin

#endif
