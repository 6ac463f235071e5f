// Internal to the framework: the classes it registers at init and the
// globals it releases at the end of a run.
#pragma once

namespace fw {

void RegisterWindowClasses();
void ReleaseWindowGlobals();

}  // namespace fw
