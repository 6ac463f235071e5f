// The interface language: choosing it and filling the texts of the window.
#include "wizard/frm_wifi_settings.h"
#include "wizard/startup.h"
#include "wizard/texts.h"

using fw::Ref;

// The row indexes texts::kLanguages directly, so the combo box rows must be in the table's order.
// An out-of-range row, such as -1 with nothing selected, leaves ThisLang unchanged, but the texts
// are still reapplied.
void frmWiFiSettings::cmbLangSel_Change(Ref<fw::ComboBox>) {
  Ref<frmWiFiSettings> self(this);
  int32_t row = cmbLangSel()->ListIndex();
  if (row >= 0 && row < texts::kLanguageCount) ThisLang = std::string(texts::kLanguages[row].value);
  AssignText();
}

// If ThisLang matches no entry, the Text fields keep their earlier values and the captions below
// are still set from them.
void frmWiFiSettings::AssignText() {
  Ref<frmWiFiSettings> self(this);
  const texts::Language* language = nullptr;
  for (const texts::Language& candidate : texts::kLanguages) {
    if (ThisLang == candidate.value) {
      language = &candidate;
      break;
    }
  }

  if (language) {
    std::string* slots[] = {&Text1,  &Text2,  &Text3,  &Text4,  &Text5,  &Text6,  &Text7,  &Text8,
                            &Text9,  &Text10, &Text11, &Text12, &Text13, &Text14, &Text17, &Text18,
                            &Text19, &Text20, &Text21, &Text22, &Text23, &Text24};
    // There are 22 slots because there is no Text15 or Text16, so slot i takes texts[i]; for
    // example, slot 14 (Text17) takes texts[14].
    static_assert(std::size(slots) == std::tuple_size_v<decltype(language->texts)>);
    for (size_t i = 0; i < std::size(slots); ++i) *slots[i] = texts::Compose(*language, language->texts[i].number);
    // German words are long; its security options stay smaller from here on.
    if (language->value == "German") {
      OptEncUnknown()->TextSize(12);
      optEncWEP()->TextSize(12);
      optEncWPA()->TextSize(12);
      optEncNone()->TextSize(12);
    }
  }

  cmdBack()->Caption(Text3);
  cmdConfirm()->Caption(Text2);
  cmdExit()->Caption(Text4);
  // The title is set through the implicit instance returned by wizard::frmWiFiSettings(), not
  // through self.
  wizard::frmWiFiSettings()->Title(Text1);
  optRegA()->Caption(Text8);
  optRegB()->Caption(Text9);
  optRegC()->Caption(Text10);
  optEncNone()->Caption(Text17);
  OptEncUnknown()->Caption(Text14);
}
