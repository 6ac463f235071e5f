// The road through the wizard as a user takes it, step by step, for the
// end-to-end scenarios: what each step shows before the user acts on it.
#pragma once

#include <string>
#include <vector>

#include "e2e/scripted_user.h"
#include "wizard/texts.h"

class frmWiFiSettings;

namespace e2e {

// A message box (title, prompt, button code) or a report (exception type, message).
struct Shown {
  std::string title, message;
  int buttons = 0;
};

// What the program showed through the test seams.
struct Seen {
  std::vector<Shown> messageBoxes;
  std::vector<Shown> reports;
};

struct Choices {
  int languageRow;          // row of the language list
  const char* regionOption;  // optRegA, optRegB or optRegC
  std::string ssid;
  const char* securityOption;  // OptEncUnknown, optEncWPA, optEncWEP or optEncNone
};

frmWiFiSettings& Wizard();
QWidget* Widget(const char* controlName);
bool Shows(const char* controlName);
bool Focused(const char* controlName);
const texts::Language& LanguageOf(const Choices& choices);
std::string Text(const Choices& choices, int number);
std::string SecurityPrompt(const Choices& choices);

// From the opened window to the security option chosen, with an empty network
// name refused on the way; the user is left at the security step, about to press Next.
void WalkToSecurityChoice(ScriptedUser& user, const Choices& choices, const Seen& seen);

// The box that says SETTINGS.TXT was not written: under the window's title,
// a stop icon, naming the file, the volume at `volumePath` (where one was
// found) and `reason`.
void ExpectWriteFailure(const Shown& box, const Choices& choices, const std::string& volumePath,
                        const std::string& reason);

// On from there: for None nothing more; otherwise Next and `key` typed at
// the key step. The user is left about to press the last Next.
void WalkToLastNext(ScriptedUser& user, const Choices& choices, const std::string& key, const Seen& seen);

// Sends message boxes and reports to `seen` instead of the screen.
void WatchSeams(Seen& seen);
// Runs the real start-up chain with the user at work; its exit status.
int RunProgram(ScriptedUser& user);

}  // namespace e2e
