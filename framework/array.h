// One-dimensional arrays: counted objects indexed from 0; an empty array has
// the upper bound -1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "framework/object.h"

namespace fw {

class ArrayBase : public Object {
 public:
  virtual int32_t Ubound() const noexcept = 0;
};

template <class T>
class Array : public ArrayBase {
 public:
  int32_t Ubound() const noexcept override { return static_cast<int32_t>(elements_.size()) - 1; }
  void Append(T value) { elements_.push_back(std::move(value)); }
  T& operator[](int32_t i) {
    if (i < 0 || i > Ubound()) throw OutOfBoundsException("array index out of bounds");
    return elements_[static_cast<size_t>(i)];
  }
  const std::vector<T>& Elements() const noexcept { return elements_; }

 private:
  std::vector<T> elements_;
};

// A new array that no one else holds, with elements 0 to ubound default-valued.
template <class T>
Ref<Array<T>> CreateArray(int32_t ubound = -1) {
  Ref<Array<T>> array(new Array<T>());
  for (int32_t i = 0; i <= ubound; ++i) array->Append(T{});
  return array;
}

}  // namespace fw
