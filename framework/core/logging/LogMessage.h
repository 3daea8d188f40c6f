#pragma once
// The message of a log call: text, or any value with a text form (numbers, booleans, objects with
// a ToString), turned into text only when an output writes it. A null C string reads as empty.
// Also the format text of the format forms, which carries the call site.

#include <string>
#include <string_view>
#include <type_traits>

#include "framework/core/logging/CallSite.h"
#include "framework/core/text/CompositeFormat.h"

namespace Halvorn::FilteredLogger {

class LogMessage {
 public:
  LogMessage(const char* text) : text_(text ? text : "") {}  // NOLINT: implicit, like text
  template <typename S>
  requires(std::is_convertible_v<const S&, std::string_view> && !std::is_same_v<S, std::nullptr_t> &&
           !std::is_same_v<S, const char*> && !std::is_same_v<S, char*>) LogMessage(const S& text)
      : text_(text) {}  // NOLINT
  template <typename T>
  requires(!std::is_convertible_v<const T&, std::string_view> && FormatArgumentType<T>) LogMessage(const T& value)
      : value_(value), isText_(false) {}  // NOLINT

  bool IsText() const { return isText_; }
  std::string_view Text() const { return text_; }
  std::string ToText() const;

 private:
  std::string_view text_;
  FormatArgument value_;
  bool isText_ = true;
};

class FormatText {
 public:
  FormatText(const char* text, CallSite site = {}) : text_(text ? text : ""), site_(site) {}  // NOLINT
  template <typename S>
  requires(std::is_convertible_v<const S&, std::string_view> && !std::is_same_v<S, std::nullptr_t> &&
           !std::is_same_v<S, const char*> && !std::is_same_v<S, char*>) FormatText(const S& text, CallSite site = {})
      : text_(text), site_(site) {}  // NOLINT

  std::string_view Text() const { return text_; }
  const CallSite& Site() const { return site_; }

 private:
  std::string_view text_;
  CallSite site_;
};

}  // namespace Halvorn::FilteredLogger
