// Variant: the framework's dynamically typed value; nil holds no value.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "framework/exceptions.h"
#include "framework/object.h"

namespace fw {

class Variant {
 public:
  using Value = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, Ref<Object>>;

  Variant() = default;
  Variant(std::nullptr_t) {}
  Variant(bool v) : value_(v) {}
  Variant(int32_t v) : value_(v) {}
  Variant(int64_t v) : value_(v) {}
  Variant(float v) : value_(v) {}
  Variant(double v) : value_(v) {}
  Variant(std::string v) : value_(std::move(v)) {}
  Variant(const char* v) : value_(std::string(v)) {}
  template <class T>
  Variant(const Ref<T>& r) {
    if (r) value_ = Ref<Object>(r.get());
  }

  bool IsNil() const noexcept { return std::holds_alternative<std::monostate>(value_); }
  const Value& value() const noexcept { return value_; }

  template <class T>
  bool Holds() const noexcept {
    return std::holds_alternative<T>(value_);
  }

  // Converts to a plain type; raises TypeMismatchException where no
  // conversion exists. Nil converts to the type's default.
  bool ToBoolean() const;
  int32_t ToInt32() const;
  int64_t ToInt64() const;
  double ToDouble() const;
  std::string ToString() const;
  Ref<Object> ToObject() const;

  friend bool operator==(const Variant& a, const Variant& b) { return a.value_ == b.value_; }

 private:
  Value value_;
};

// Conversion used when calling a registered member by name.
template <class T>
T VariantTo(const Variant& v) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, Variant>) {
    return v;
  } else if constexpr (std::is_same_v<D, bool>) {
    return v.ToBoolean();
  } else if constexpr (std::is_same_v<D, int32_t>) {
    return v.ToInt32();
  } else if constexpr (std::is_same_v<D, int64_t>) {
    return v.ToInt64();
  } else if constexpr (std::is_floating_point_v<D>) {
    return static_cast<D>(v.ToDouble());
  } else if constexpr (std::is_same_v<D, std::string>) {
    return v.ToString();
  } else {
    // Ref<U>: nil stays nil; another class is a type mismatch.
    Ref<Object> obj = v.ToObject();
    using Pointee = std::remove_pointer_t<decltype(std::declval<D>().get())>;
    auto* p = dynamic_cast<Pointee*>(obj.get());
    if (obj && !p) throw TypeMismatchException("argument is not of the expected class");
    return D(p);
  }
}

}  // namespace fw
