#include "framework/start_failure.h"

#include <algorithm>
#include <optional>

namespace fw {
namespace {

// What window-system plugins say when there is nothing to connect to.
constexpr std::string_view kNoDisplayMarks[] = {"could not connect to display", "Failed to create wl_display"};
// The toolkit's own fatal text once every plugin tried has failed; the
// plugins' reasons came before it.
constexpr std::string_view kNoPluginStarted = "no Qt platform plugin could be initialized";
constexpr std::string_view kNotFound = "Could not find the Qt platform plugin \"";
constexpr std::string_view kNotStarted = "Could not load the Qt platform plugin \"";

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool SaysNoDisplay(std::string_view text) {
  return std::any_of(std::begin(kNoDisplayMarks), std::end(kNoDisplayMarks),
                     [&](std::string_view mark) { return Contains(text, mark); });
}

// The toolkit's texts may span lines and end in blanks; ours is one line.
std::string OneLine(std::string_view text) {
  std::string line;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (blank && (line.empty() || line.back() == ' ')) continue;
    line += blank ? ' ' : c;
  }
  if (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// The plugin a verdict of the toolkit's plugin loader is about.
std::optional<std::string> PluginNamed(const ToolkitMessage& m, std::string_view opening) {
  std::string_view text = m.text;
  if (m.category != "qt.qpa.plugin" || text.substr(0, opening.size()) != opening) return std::nullopt;
  text.remove_prefix(opening.size());
  return std::string(text.substr(0, text.find('"')));
}

struct Attempt {
  std::string reason;
  bool noDisplay = false;
};

// One entry per plugin tried, from the toolkit's verdict on it and what the
// plugin itself said before that verdict.
std::vector<Attempt> Attempts(const std::vector<ToolkitMessage>& said) {
  std::vector<Attempt> attempts;
  const ToolkitMessage* lastOwn = nullptr;
  bool ownSaidNoDisplay = false;
  for (const ToolkitMessage& m : said) {
    if (std::optional<std::string> name = PluginNamed(m, kNotFound)) {
      attempts.push_back({"the platform plugin \"" + *name + "\" is not installed"});
    } else if (std::optional<std::string> name = PluginNamed(m, kNotStarted)) {
      std::string reason = "the platform plugin \"" + *name + "\" could not be started";
      if (lastOwn) {
        std::string own = OneLine(lastOwn->text);
        if (!own.empty() && own.back() == '.') own.pop_back();
        reason += " (" + own + ")";
      }
      attempts.push_back({reason, ownSaidNoDisplay});
    } else {
      lastOwn = &m;
      ownSaidNoDisplay = ownSaidNoDisplay || SaysNoDisplay(m.text);
      continue;
    }
    lastOwn = nullptr;
    ownSaidNoDisplay = false;
  }
  return attempts;
}

// Why the toolkit could not start; nothing when it had no display to use.
std::optional<std::string> Reason(const std::vector<ToolkitMessage>& said, std::string_view fatal) {
  if (SaysNoDisplay(fatal)) return std::nullopt;
  if (!Contains(fatal, kNoPluginStarted)) return OneLine(fatal);  // a plugin gave up by itself and said why
  const std::vector<Attempt> attempts = Attempts(said);
  if (attempts.empty()) return OneLine(fatal.substr(0, fatal.find('\n')));
  if (std::all_of(attempts.begin(), attempts.end(), [](const Attempt& a) { return a.noDisplay; }))
    return std::nullopt;
  std::string reason;
  for (const Attempt& a : attempts) reason += (reason.empty() ? "" : "; ") + a.reason;
  return reason;
}

}  // namespace

std::string StartFailureLine(std::string_view programName, const std::vector<ToolkitMessage>& said,
                             std::string_view fatal) {
  const std::string program(programName);
  std::optional<std::string> reason = Reason(said, fatal);
  if (!reason) return program + ": no display could be opened; start the program from a desktop session.";
  if (reason->empty()) reason = "the toolkit gave no reason";
  if (std::string_view(".!?").find(reason->back()) == std::string_view::npos) *reason += '.';
  return program + ": the window system could not be started: " + *reason;
}

}  // namespace fw
