// The legacy-support module: the objects of the older global interface,
// held from the application's Open event until program end.
#pragma once

#include "application/error_class.h"
#include "application/printer_class.h"
#include "framework/clipboard.h"
#include "framework/mutex.h"
#include "framework/object.h"

namespace LegacySupportModule {

extern fw::Ref<printerClass> Printer;
extern fw::Ref<ErrorClass> Err;
extern fw::Ref<fw::Clipboard> sysClipboard;
extern fw::Ref<fw::Mutex> mePreviousInstance;

// Program end: lets go of the four objects in a fixed order and leaves
// each global nil.
void ReleaseGlobals();

}  // namespace LegacySupportModule
