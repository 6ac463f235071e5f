// Dropping held values inside a release routine.
#pragma once

#include <utility>

// Empties `value` and lets go of what it held right here, so a release routine
// frees in its own order instead of the destructor's reverse member order.
// The field is already empty when the old value goes.
template <class T>
void Drop(T& value) {
  T released = std::exchange(value, T{});
}
