#pragma once
// Logs what the handlers of events saw, in the order they ran: one entry per raise, the name the
// event was recorded under followed by its arguments as text ("saved Local", "pause true"). An
// argument is written with `<<` (bool as true/false); for other types, or another wording, pass a
// describe function that turns all the arguments into one text. Handlers are disconnected with the
// recorder. Meant for events raised on the test's own thread.

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Event.h"

namespace Halvorn::Testing {

class EventRecorder {
 public:
  EventRecorder() = default;
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  template <class Event>
  void Record(Event& event, std::string name) {
    connections_ += event.Connect([this, name](auto&&... args) { Log(name, {Text(args)...}); });
  }
  template <class Event, class Describe>
  void Record(Event& event, std::string name, Describe describe) {
    connections_ += event.Connect([this, name, describe](auto&&... args) { Log(name, {describe(args...)}); });
  }

  const std::vector<std::string>& Seen() const { return seen_; }
  std::size_t Count(std::string_view entry) const {
    return static_cast<std::size_t>(std::count(seen_.begin(), seen_.end(), entry));
  }
  bool Saw(std::string_view entry) const { return Count(entry) > 0; }
  void Clear() { seen_.clear(); }

 private:
  template <class T>
  static std::string Text(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      return value ? "true" : "false";
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return std::string(std::string_view(value));
    } else {
      std::ostringstream out;
      out << value;
      return out.str();
    }
  }
  void Log(const std::string& name, std::initializer_list<std::string> texts) {
    std::string entry = name;
    // Every argument adds a space and its text, an empty one too, so that "saved " shows a key that
    // was empty.
    for (const std::string& text : texts) entry += ' ' + text;
    seen_.push_back(std::move(entry));
  }

  std::vector<std::string> seen_;
  Engine::ConnectionGroup connections_;
};

}  // namespace Halvorn::Testing
