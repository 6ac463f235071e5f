// Finding the device among the mounted volumes, once per tick of the search timer.
#include "framework/folder_item.h"
#include "framework/runtime.h"
#include "wizard/frm_wifi_settings.h"

void frmWiFiSettings::tmrSearch_Timer_event() {
  fw::Ref<frmWiFiSettings> self(this);
  bool found = false;
  const int32_t count = fw::VolumeCount();
  for (int32_t i = 0; i < count; ++i) {
    // Every match overwrites the last: with two devices the later volume wins.
    if (IsDeviceVolume(fw::Volume(i))) {
      found = true;
      USBVolume = i;
    }
    fw::RuntimeBackgroundTask();
  }
  if (found) {
    tmrSearch()->Enabled(false);
    MenuTask(+1);
  }
}
