// Message boxes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fw {

// A modal box with the prompt and title and one OK button; the button code's
// icon: 16 stop, 32 question, 48 caution, 64 information. Returns the code
// of the button pressed (1 for OK).
int32_t MsgBox(const std::string& prompt, int32_t buttons, const std::string& title);

// Test seam: who shows a message box instead of the toolkit.
using MessageBoxPresenter = std::function<int32_t(const std::string& prompt, int32_t buttons, const std::string& title)>;
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

}  // namespace fw
