// The one line a user reads when the toolkit could not start, worded from
// what the toolkit said while it tried.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct ToolkitMessage {
  std::string category;
  std::string text;
};

// `said` is what the toolkit reported before it gave up, in order; `fatal`
// the text it gave up with. Says that no display could be opened only when
// every window system tried lacked one, else names what failed.
std::string StartFailureLine(std::string_view programName, const std::vector<ToolkitMessage>& said,
                             std::string_view fatal);

}  // namespace fw
