/*
 * Defines the four module globals; App's Open event fills three of them and PrevInstance fills
 * mePreviousInstance.
 */
#include "application/legacy_support.h"

namespace LegacySupportModule {

fw::Ref<printerClass> Printer;
fw::Ref<ErrorClass> Err;
fw::Ref<fw::Clipboard> sysClipboard;
fw::Ref<fw::Mutex> mePreviousInstance;

void ReleaseGlobals() {
  Printer = nullptr;
  Err = nullptr;
  sysClipboard = nullptr;
  mePreviousInstance = nullptr;
}

}  // namespace LegacySupportModule
