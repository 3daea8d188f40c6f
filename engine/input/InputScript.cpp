/*
 * Parses a text script into input events and keeps them sorted by frame, so a frame's events can
 * be found by binary search. Both the constructor and Add keep that order, and EventsAt relies on
 * it. Parse goes line by line, splits each line into words, and stops at the first mistake with
 * its line number; no partial script is returned.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/QuotedText.h"

namespace Engine {
namespace {

// The words are views into the line, so the script text must outlive them. A carriage return
// counts as a blank, which lets files with Windows line ends parse.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r')) ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' && line[pos] != '\r') ++pos;
    // Blanks at the end of a line leave an empty last word, which is dropped.
    if (pos > start) words.push_back(line.substr(start, pos - start));
  }
  return words;
}

template <typename T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // from_chars stops at the first character it cannot use, so reaching the end is what rejects
  // "12x".
  return ec == std::errc() && ptr == end;
}

// Fills `event` from the words after the frame; returns what is wrong, or empty.
std::string ParseEvent(std::span<const std::string_view> words, InputEvent& event) {
  // The caller must pass at least one word; Parse checks this before the call.
  const std::string_view action = words[0];
  static constexpr std::pair<std::string_view, InputEventType> kPointerActions[] = {
      {"down", InputEventType::PointerDown}, {"move", InputEventType::PointerMove}, {"up", InputEventType::PointerUp}};
  for (const auto& [name, type] : kPointerActions) {
    if (action != name) continue;
    if (words.size() != 4) return QuotedInput(action) + " needs a pointer id, x and y";
    int id = 0;
    float x = 0, y = 0;
    if (!ParseNumber(words[1], id) || id < 0) return "bad pointer id " + QuotedInput(words[1]);
    // from_chars also reads "inf" and "nan", which are no positions on a screen.
    if (!ParseNumber(words[2], x) || !std::isfinite(x)) return "bad x " + QuotedInput(words[2]);
    if (!ParseNumber(words[3], y) || !std::isfinite(y)) return "bad y " + QuotedInput(words[3]);
    event = InputEvent::Pointer(type, id, {x, y});
    return {};
  }
  if (action == "key-down" || action == "key-up") {
    if (words.size() != 2) return QuotedInput(action) + " needs one key name";
    const auto key = KeyCodeFromName(words[1]);
    if (!key) return "unknown key " + QuotedInput(words[1]);
    event = InputEvent::Key(action == "key-down" ? InputEventType::KeyDown : InputEventType::KeyUp, *key);
    return {};
  }
  return "unknown action " + QuotedInput(action);
}

}  // namespace

InputScript::InputScript(std::vector<ScriptedInputEvent> events) : events_(std::move(events)) {
  // The sort must be stable: events of one frame, such as a down and an up, would otherwise lose
  // their script order.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const ScriptedInputEvent& a, const ScriptedInputEvent& b) { return a.frame < b.frame; });
}

void InputScript::Add(std::int64_t frame, InputEvent event) {
  // Finds the place after the last event of the same frame: with frames 1, 2, 2, 3, adding a 2
  // inserts at index 3.
  auto at = std::upper_bound(events_.begin(), events_.end(), frame,
                             [](std::int64_t f, const ScriptedInputEvent& e) { return f < e.frame; });
  events_.insert(at, ScriptedInputEvent{frame, event});
}

std::span<const ScriptedInputEvent> InputScript::EventsAt(std::int64_t frame) const {
  // Only the frame of the probe is compared; its event is a filler. The result views events_, so a
  // later Add can invalidate it. A frame without events gives an empty span.
  auto range =
      std::equal_range(events_.begin(), events_.end(), ScriptedInputEvent{frame, {}},
                       [](const ScriptedInputEvent& a, const ScriptedInputEvent& b) { return a.frame < b.frame; });
  return {range.first, range.second};
}

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string& error) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // Gathered first and ordered once, so that any order of lines costs the same.
  std::vector<ScriptedInputEvent> events;
  int lineNumber = 0;
  std::size_t pos = 0;
  // pos moves one past each line end, so it exceeds the size only after the last line, with or
  // without a final newline. A text ending in a newline yields one more empty line, which is
  // skipped.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    // Lines are counted before comments and blanks are dropped, so the numbers in errors match the
    // file.
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const auto words = SplitWords(line);
    if (words.empty()) continue;
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    std::int64_t frame = 0;
    // Rejects "0", "-3" and "1.5" alike.
    if (!ParseNumber(words[0], frame) || frame < 1) {
      error = where + "frame must be a whole number from 1, got " + QuotedInput(words[0]);
      return std::nullopt;
    }
    if (words.size() < 2) {
      error = where + "missing action after the frame";
      return std::nullopt;
    }
    InputEvent event;
    if (std::string problem = ParseEvent(std::span(words).subspan(1), event); !problem.empty()) {
      error = where + problem;
      return std::nullopt;
    }
    events.push_back({frame, event});
  }
  return InputScript(std::move(events));
}

}  // namespace Engine
