/*
 * Implements CEF's list value over a vector of variant items holding null, bool, int, double or
 * text. Getters convert between some kinds and return a zero value for an index out of range.
 * Setters and removals return false once the list is read-only.
 */
#include "ListValueImpl.hpp"

#include "include/cef_values.h"

namespace cefstandin {


bool ListValueImpl::IsEqual(CefRefPtr<CefListValue> that) {
  // Equal only to another list of this class with equal items; any other CefListValue
  // implementation compares unequal.
  auto* other = dynamic_cast<ListValueImpl*>(that.get());
  return other && other->items_ == items_;
}

bool ListValueImpl::SetSize(size_t size) {
  if (readOnly_) return false;
  items_.resize(size);
  return true;
}

bool ListValueImpl::Clear() {
  if (readOnly_) return false;
  items_.clear();
  return true;
}

bool ListValueImpl::Remove(size_t index) {
  if (readOnly_ || index >= items_.size()) return false;
  items_.erase(items_.begin() + static_cast<long>(index));
  return true;
}

CefValueType ListValueImpl::GetType(size_t index) {
  if (index >= items_.size()) return VTYPE_INVALID;
  static constexpr CefValueType kTypes[] = {VTYPE_NULL, VTYPE_BOOL, VTYPE_INT, VTYPE_DOUBLE, VTYPE_STRING};
  // The table is indexed by the variant's alternative, so its order must match Item's order.
  return kTypes[items_[index].index()];
}

bool ListValueImpl::GetBool(size_t index) {
  if (index >= items_.size()) return false;
  if (auto* b = std::get_if<bool>(&items_[index])) return *b;
  if (auto* i = std::get_if<int>(&items_[index])) return *i != 0;
  return false;
}

int ListValueImpl::GetInt(size_t index) {
  if (index >= items_.size()) return 0;
  if (auto* i = std::get_if<int>(&items_[index])) return *i;
  if (auto* b = std::get_if<bool>(&items_[index])) return *b ? 1 : 0;
  // A double is truncated toward zero, so 2.9 reads as 2.
  if (auto* d = std::get_if<double>(&items_[index])) return static_cast<int>(*d);
  return 0;
}

double ListValueImpl::GetDouble(size_t index) {
  if (index >= items_.size()) return 0;
  if (auto* d = std::get_if<double>(&items_[index])) return *d;
  if (auto* i = std::get_if<int>(&items_[index])) return *i;
  return 0;
}

CefString ListValueImpl::GetString(size_t index) {
  if (index >= items_.size()) return CefString();
  if (auto* s = std::get_if<CefString>(&items_[index])) return *s;
  return CefString();
}

bool ListValueImpl::Set(size_t index, Item item) {
  if (readOnly_) return false;
  // Writing past the end grows the list with nulls: Set(5, x) on a list of size 2 gives size 6,
  // with items 2 to 4 null.
  if (index >= items_.size()) items_.resize(index + 1);
  items_[index] = std::move(item);
  return true;
}

}  // namespace cefstandin

CefRefPtr<CefListValue> CefListValue::Create() { return new cefstandin::ListValueImpl(); }
