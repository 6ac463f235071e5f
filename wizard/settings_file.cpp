// Writing SETTINGS.TXT into the root folder of the device volume.
#include <cerrno>

#include "framework/folder_item.h"
#include "framework/strings.h"
#include "framework/text_output_stream.h"
#include "wizard/frm_wifi_settings.h"

using fw::Ref;

namespace {

constexpr const char* kFileName = "SETTINGS.TXT";

// The device is remembered only by its place in the list of volumes; a
// mount or unmount since the search may have put another volume there.
Ref<fw::FolderItem> DeviceVolume(int32_t index) {
  Ref<fw::FolderItem> volume = fw::Volume(index);
  if (volume && fw::Uppercase(volume->DisplayName()) == "WAVERELAY") return volume;
  std::string now = volume ? "volume " + std::to_string(index) + " is now \"" + volume->DisplayName() + "\""
                           : "there is no volume " + std::to_string(index) + " any more";
  throw fw::IOException(std::string("Cannot write ") + kFileName + ": the WaveRelay device is no longer mounted (" +
                            now + ")",
                        ENODEV);
}

}  // namespace

void frmWiFiSettings::HitFile() {
  Ref<frmWiFiSettings> self(this);

  // The earlier file is not deleted first: the new one replaces it only once
  // it is whole on the device, so a failure leaves the earlier one as it was.
  Ref<fw::FolderItem> earlier = DeviceVolume(USBVolume)->Child(kFileName);
  const bool wasLocked = earlier->Exists() && earlier->Locked();
  if (wasLocked) earlier->Locked(false);

  std::string content;
  content = content + "USE_THIS_FILE=yes" + fw::EndOfLine;
  content = content + "REGION=" + Region + fw::EndOfLine;
  content = content + "SSID=" + SSID + fw::EndOfLine;
  content = content + "KEY=" + Key + fw::EndOfLine;
  content = content + "ENCRYPTION=" + EncType + fw::EndOfLine;

  try {
    Ref<fw::FolderItem> file = DeviceVolume(USBVolume)->Child(kFileName);
    Ref<fw::TextOutputStream> stream = fw::TextOutputStream::CreateReplacing(file);
    stream->Write(content);
    stream->Close();
  } catch (...) {
    if (wasLocked) earlier->Locked(true);
    throw;
  }
}
