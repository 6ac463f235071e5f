// A user who works through the wizard from the event loop that the real
// start-up runs: each step waits, within its own deadline, until the window
// is ready for it, then clicks or types.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class QTimer;
class QWidget;

namespace e2e {

class ScriptedUser {
 public:
  using Ready = std::function<bool()>;
  using Act = std::function<void()>;

  // Adds a step: when `ready` holds, `act` runs. A step not ready by its
  // deadline fails the test and ends the run with code 1.
  ScriptedUser& Then(std::string what, Ready ready, Act act,
                     std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Starts polling; call once the toolkit's application object exists.
  void Start();
  bool Finished() const { return next_ == steps_.size(); }

 private:
  struct Step {
    std::string what;
    Ready ready;
    Act act;
    std::chrono::milliseconds limit;
  };
  void Poll();
  void GiveUp(const std::string& why);

  std::vector<Step> steps_;
  size_t next_ = 0;
  bool acting_ = false;  // a click may let the toolkit deliver another tick
  std::chrono::steady_clock::time_point deadline_;
  QTimer* timer_ = nullptr;  // owned by the toolkit's application object
};

// What a user's mouse and keyboard do.
void Click(QWidget* widget);
// Clicks an option on its circle, where a click always lands.
void ClickOption(QWidget* option);
void Type(QWidget* field, const std::string& text);
// Moves the focused list down by `rows` with the arrow key.
void ArrowDown(QWidget* list, int rows);
// The window's close box.
void CloseBox(QWidget* anyControl);

}  // namespace e2e
