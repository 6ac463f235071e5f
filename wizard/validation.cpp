// Next: the typed input is checked before the wizard moves on.
#include "framework/dialogs.h"
#include "framework/runtime.h"
#include "framework/strings.h"
#include "wizard/frm_wifi_settings.h"

namespace {

// The style used for every warning box below, each titled with Text20.
constexpr int32_t kCautionOk = 48;

// ASCII codes of 0-9 and A-F only; lowercase hex passes because the key is upper-cased before this
// test.
bool IsHexDigit(int32_t c) { return (c >= 48 && c <= 57) || (c >= 65 && c <= 70); }

}  // namespace

void frmWiFiSettings::cmdConfirm_Click_event() {
  fw::Ref<frmWiFiSettings> self(this);
  // On the network name step, an empty name keeps the wizard on that step.
  if (ToolState == 4 && fw::Len(txtSSID()->Text()) == 0) {
    fw::MsgBox(Text21, kCautionOk, Text20);
    txtSSID()->SetFocus();
    return;
  }

  if (ToolState == 6) {
    std::string key = txtKey()->Text();
    const int32_t n = fw::Len(key);
    if (EncType == "WEP") {
      // Only 10 or 26 characters pass for WEP.
      if (n != 10 && n != 26) {
        fw::MsgBox(Text22, kCautionOk, Text20);
        txtKey()->SetFocus();
        return;
      }
      // Upper-cased for the test only; the key is kept as typed.
      key = fw::Uppercase(key);
      // Mid is 1-based, so i runs from 1 to n; the first non-hex character ends the check.
      for (int32_t i = 1; i <= n; ++i) {
        if (!IsHexDigit(fw::Asc(fw::Mid(key, i, 1)))) {
          fw::MsgBox(Text23, kCautionOk, Text20);
          txtKey()->SetFocus();
          return;
        }
        fw::RuntimeBackgroundTask();
      }
    }
    // WPA only needs a non-empty key; AUTO keys get no check here.
    if (EncType == "WPA" && n == 0) {
      fw::MsgBox(Text24, kCautionOk, Text20);
      txtKey()->SetFocus();
      return;
    }
  }

  // Reached only when the current step's checks all passed or the step has none.
  MenuTask(+1);
}
