// Internal to the framework: the classes it registers at init and the
// globals it releases at the end of a run.
#pragma once

namespace fw {

void RegisterWindowClasses();
void ReleaseWindowGlobals();

}  // namespace fw

class QWidget;

namespace fw {

class Window;
// The window's top-level widget, for the controls it owns.
QWidget* TopLevelWidget(const Window& window);

}  // namespace fw
