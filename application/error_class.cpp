/*
 * Registers ErrorClass with the framework by name: two methods, six properties, and a release
 * routine that empties the three string fields at teardown. Clear and Raise do nothing, so the
 * properties only ever hold what callers assign to them.
 */
#include "application/error_class.h"

#include "application/release.h"

namespace {

// Empties Description, HelpFile and Source in that order; the int32 fields hold no resources and
// are left as they are.
void ReleaseFields(ErrorClass& e) {
  Drop(e.Description);
  Drop(e.HelpFile);
  Drop(e.Source);
}

}  // namespace

const fw::ClassInfo& ErrorClass::Class() {
  using E = ErrorClass;
  using fw::Scope;
  static const fw::ClassInfo& info = fw::ClassBuilder<E>("ErrorClass", nullptr)
                                         .ReleaseRoutine(&ReleaseFields)
                                         .Method("Clear", &E::Clear, Scope::Public, "(  )")
                                         .Method("Raise", &E::Raise, Scope::Public, "(  )")
                                         .Property("Description", &E::Description, "String")
                                         .Property("HelpContext", &E::HelpContext, "Int32")
                                         .Property("HelpFile", &E::HelpFile, "String")
                                         .Property("LastDllError", &E::LastDllError, "Int32")
                                         .Property("Number", &E::Number, "Int32")
                                         .Property("Source", &E::Source, "String")
                                         .Register();
  return info;
}

// Kept for the interface's sake: neither resets nor raises anything.
void ErrorClass::Clear() {}
void ErrorClass::Raise() {}
