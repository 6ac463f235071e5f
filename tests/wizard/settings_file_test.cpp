// The bytes of SETTINGS.TXT as the road through the wizard writes them, and
// the replacing of an earlier file.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "wizard/wizard_fixture.h"

namespace wizard_test {
namespace {

// One path through the wizard: the region and security buttons to click, named through
// member-function pointers, the SSID and key to type, and the exact file bytes expected.
struct Road {
  const char* name;
  fw::Ref<fw::RadioButton> (frmWiFiSettings::*region)();
  fw::Ref<fw::RadioButton> (frmWiFiSettings::*security)();
  const char16_t* ssid;
  // nullptr skips the key step and gives "KEY=empty". An empty u"" still visits the key step,
  // types nothing and gives "KEY=".
  const char16_t* key;  // nullptr: no key step
  const char* file;
};

const Road kRoads[] = {
    {"None", &frmWiFiSettings::optRegC, &frmWiFiSettings::optEncNone, u"Home", nullptr,
     "USE_THIS_FILE=yes\nREGION=2\nSSID=Home\nKEY=empty\nENCRYPTION=NONE\n"},
    {"WepLowerCase", &frmWiFiSettings::optRegB, &frmWiFiSettings::optEncWEP, u"Caf\u00e9 = Bar", u"abcdef0123",
     "USE_THIS_FILE=yes\nREGION=0\nSSID=Caf\xc3\xa9 = Bar\nKEY=abcdef0123\nENCRYPTION=WEP\n"},
    {"Wpa", &frmWiFiSettings::optRegA, &frmWiFiSettings::optEncWPA, u" a  b ", u"p=ss w\u00f6rd ",
     "USE_THIS_FILE=yes\nREGION=0\nSSID= a  b \nKEY=p=ss w\xc3\xb6rd \nENCRYPTION=WPA\n"},
    {"AutoWithoutKey", &frmWiFiSettings::optRegC, &frmWiFiSettings::OptEncUnknown, u"\"quoted\"", u"",
     "USE_THIS_FILE=yes\nREGION=2\nSSID=\"quoted\"\nKEY=\nENCRYPTION=AUTO\n"},
};

// CTest shows a case by its name, not as bytes.
void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

class SettingsFile : public WizardTest, public ::testing::WithParamInterface<Road> {
 public:
  // Each Next moves one step on; the fatal check that Exit is visible confirms the wizard reached
  // its last screen before the file is read.
  void Finish(const Road& road) {
    ToRegion();
    ((*w).*road.region)()->Value(true);
    Next();
    // The text is typed as UTF-16, and the file is expected to hold it as UTF-8, so é becomes
    // \xc3\xa9.
    Type(w->txtSSID(), QString::fromUtf16(road.ssid));
    Next();
    ((*w).*road.security)()->Value(true);
    Next();
    if (road.key) {
      Type(w->txtKey(), QString::fromUtf16(road.key));
      Next();
    }
    ASSERT_TRUE(w->cmdExit()->Visible());
  }
};

TEST_P(SettingsFile, HoldsFiveLinesWithTheValuesAsTyped) {
  Finish(GetParam());
  EXPECT_EQ(ReadFile(Settings()), GetParam().file);
  // Only SETTINGS.TXT remains on the device volume, with no temporary file, and the other volume
  // stays empty.
  EXPECT_EQ(Entries(Volume("WaveRelay")), std::vector<std::string>{"SETTINGS.TXT"});
  EXPECT_TRUE(Entries(Volume("Other")).empty());
}

INSTANTIATE_TEST_SUITE_P(Wizard, SettingsFile, ::testing::ValuesIn(kRoads), CaseName());

using SettingsFileReplace = SettingsFile;

TEST_F(SettingsFileReplace, ALockedLongerEarlierFileLeavesNothingBehind) {
  // The earlier file is longer than the new one, so if the new bytes were written over it in place
  // its tail would survive; the exact comparison would catch that. It is also made read-only for
  // every user.
  WriteFile(Settings(), std::string(400, 'x') + "\nOLD=1\n");
  fs::permissions(Settings(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Finish(kRoads[0]);
  EXPECT_EQ(ReadFile(Settings()), kRoads[0].file);
  struct stat st {};
  ASSERT_EQ(stat(Settings().c_str(), &st), 0);
  // The replacement must carry its own write permission, not the read-only mode of the file it
  // replaced.
  EXPECT_TRUE(st.st_mode & S_IWUSR) << "the new file is not locked";
  EXPECT_EQ(Entries(Volume("WaveRelay")), std::vector<std::string>{"SETTINGS.TXT"});
}

// A link must not carry the write out of the device volume.
TEST_F(SettingsFileReplace, ALinkIsReplacedAndItsTargetLeftAlone) {
  const fs::path outside = Root() / "outside.txt";
  WriteFile(outside, "outside\n");
  // SETTINGS.TXT starts as a link to a file outside the device volume.
  fs::create_symlink(outside, Settings());
  Finish(kRoads[1]);
  EXPECT_FALSE(fs::is_symlink(Settings()));
  EXPECT_EQ(ReadFile(Settings()), kRoads[1].file);
  EXPECT_EQ(ReadFile(outside), "outside\n");
}

}  // namespace
}  // namespace wizard_test
