// Every use of a control checks what its accessor gave: a control that is
// not there raises NilObjectException at the point of use.
#pragma once

#include "framework/exceptions.h"
#include "framework/object.h"

template <class T>
fw::Ref<T> Need(fw::Ref<T> object) {
  if (!object) throw fw::NilObjectException("Nil object: a control or volume could not be obtained");
  return object;
}
