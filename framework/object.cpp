#include "framework/object.h"

#include <limits>

#include "framework/class_info.h"
#include "framework/exceptions.h"

namespace fw {

void Object::Release() const noexcept {
  if (--refs_ > 0) return;
  // Release routines may take and drop references to the object while it is
  // going; keep the count away from zero so that cannot start a second release.
  refs_ = std::numeric_limits<int32_t>::max() / 2;
  auto* self = const_cast<Object*>(this);
  if (class_) class_->RunReleaseRoutines(*self);
  delete self;
}

bool Object::IsA(const ClassInfo& cls) const noexcept { return class_ && class_->IsSubclassOf(cls); }

void RaiseNilObject() { throw NilObjectException("Nil object"); }

}  // namespace fw
