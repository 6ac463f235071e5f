// Counted objects: the base of every framework and program object.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace fw {

class ClassInfo;

// An object is created with no references; the first Ref takes one. When the
// last reference goes, the release routines of its class chain run (most
// derived first) and the object is deleted.
class Object {
 public:
  Object() = default;
  // A copy is a new object: it starts unreferenced and keeps its own class.
  Object(const Object&) : refs_(0), class_(nullptr) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;

  void Retain() const noexcept { ++refs_; }
  void Release() const noexcept;
  int32_t RefCount() const noexcept { return refs_; }

  // The registered class this object was created as; nil for objects made
  // outside RuntimeNewObject.
  const ClassInfo* ObjectClass() const noexcept { return class_; }
  bool IsA(const ClassInfo& cls) const noexcept;

 private:
  friend class ClassInfo;
  mutable int32_t refs_ = 0;
  const ClassInfo* class_ = nullptr;
};

// The one counted reference type. Assigning takes the new object before it
// drops the old one.
template <class T>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  Ref(T* p) noexcept : p_(p) {
    if (p_) p_->Retain();
  }
  Ref(const Ref& o) noexcept : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  // Only where the pointer itself converts: a downcast is never silent, it
  // goes through RuntimeCheckCast.
  template <class U>
    requires std::convertible_to<U*, T*>
  Ref(const Ref<U>& o) noexcept : Ref(static_cast<T*>(o.get())) {}
  ~Ref() {
    if (p_) p_->Release();
  }

  Ref& operator=(const Ref& o) noexcept {
    reset(o.p_);
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) {
      T* old = std::exchange(p_, std::exchange(o.p_, nullptr));
      if (old) old->Release();
    }
    return *this;
  }
  Ref& operator=(std::nullptr_t) noexcept {
    reset(nullptr);
    return *this;
  }

  void reset(T* p = nullptr) noexcept {
    if (p) p->Retain();
    T* old = std::exchange(p_, p);
    if (old) old->Release();
  }

  T* get() const noexcept { return p_; }
  T& operator*() const;
  T* operator->() const;
  explicit operator bool() const noexcept { return p_ != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.p_ == b.p_; }
  friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

 private:
  T* p_ = nullptr;
};

// Using a nil reference raises NilObjectException (declared in exceptions.h).
[[noreturn]] void RaiseNilObject();

template <class T>
T& Ref<T>::operator*() const {
  if (!p_) RaiseNilObject();
  return *p_;
}
template <class T>
T* Ref<T>::operator->() const {
  if (!p_) RaiseNilObject();
  return p_;
}

}  // namespace fw
