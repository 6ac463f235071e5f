// Writing SETTINGS.TXT into the root folder of the device volume.
#include <cerrno>
#include <cstdio>

#include "framework/exceptions.h"
#include "framework/folder_item.h"
#include "framework/mount_table.h"
#include "framework/runtime.h"
#include "framework/strings.h"
#include "framework/text_output_stream.h"
#include "wizard/frm_wifi_settings.h"

using fw::Ref;

namespace {

constexpr const char* kFileName = "SETTINGS.TXT";

// The device as the search would pick it now, from the mount table as it
// stands: the device may have been plugged in again at another place in the
// list, or moved with a renamed folder above it, since the search ran.
Ref<fw::FolderItem> DeviceVolumeNow() {
  fw::RescanMountTable();
  Ref<fw::FolderItem> device;
  for (int32_t i = 0, count = fw::VolumeCount(); i < count; ++i) {
    Ref<fw::FolderItem> volume = fw::Volume(i);
    if (volume && frmWiFiSettings::IsDeviceVolume(volume)) device = volume;
  }
  if (!device)
    throw fw::IOException(std::string(kFileName) + " could not be written: the WaveRelay device is no longer mounted.",
                          ENODEV);
  return device;
}

// The failure in words a user can act on (which file, which volume, the
// system's reason); the framework's details go to stderr.
[[noreturn]] void NotWritten(const Ref<fw::FolderItem>& device, const std::string& reason,
                             const fw::IOException& details) {
  std::fprintf(stderr, "%s: %s\n", fw::RuntimeProgramName().c_str(), details.Message().c_str());
  throw fw::IOException(std::string(kFileName) + " could not be written on the volume \"" + device->DisplayName() +
                            "\" (" + device->NativePath() + ").\n\n" + reason,
                        details.ErrorNumber());
}

}  // namespace

void frmWiFiSettings::HitFile() {
  Ref<frmWiFiSettings> self(this);

  std::string content;
  content = content + "USE_THIS_FILE=yes" + fw::EndOfLine;
  content = content + "REGION=" + Region + fw::EndOfLine;
  content = content + "SSID=" + SSID + fw::EndOfLine;
  content = content + "KEY=" + Key + fw::EndOfLine;
  content = content + "ENCRYPTION=" + EncType + fw::EndOfLine;

  // Everything below goes through one open folder: the device's root, checked
  // to be that very mount, so nothing can land beside or beneath the device.
  Ref<fw::FolderItem> device = DeviceVolumeNow();
  Ref<fw::FolderItem> root;
  try {
    root = device->OpenRoot();
  } catch (const fw::IOException& e) {
    NotWritten(device, e.Message(), e);
  }

  // The earlier file is not deleted first: the new one replaces it only once
  // it is whole on the device, so a failure leaves the earlier one as it was.
  // Replacing is a change of the folder, not of the file, so a locked earlier
  // file needs no unlocking.
  try {
    Ref<fw::TextOutputStream> stream = fw::TextOutputStream::CreateReplacing(root->Child(kFileName));
    stream->Write(content);
    stream->Close();
  } catch (const fw::IOException& e) {
    NotWritten(device, e.Reason(), e);
  }
}

bool frmWiFiSettings::IsDeviceVolume(const Ref<fw::FolderItem>& volume) {
  return fw::Uppercase(volume->DisplayName()) == "WAVERELAY";
}
