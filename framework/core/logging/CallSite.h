#pragma once
// Where a log call was written: the calling function's signature, captured at compile time by a
// defaulted parameter, and the span of its qualified name ("Halvorn::Assets::Cache::LoadFileMeta")
// found in that signature while compiling.

#include <cstdint>
#include <source_location>
#include <string_view>

namespace Halvorn::FilteredLogger {

namespace detail {

struct NameSpan {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
};

constexpr bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Finds the qualified function name in a compiler's function signature, e.g.
// "static std::vector<int> Halvorn::List<T>::Get(U) const [with U = int; T = int]". A lambda is
// attributed to the function it is written in. Unrecognised text gives an empty span.
constexpr NameSpan FindQualifiedName(std::string_view s) {
  if (auto with = s.find(" [with "); with != std::string_view::npos) s = s.substr(0, with);
  if (auto lambda = s.find("::<lambda"); lambda != std::string_view::npos) s = s.substr(0, lambda);
  std::size_t end = s.size();
  while (end > 0) {
    const std::size_t close = s.rfind(')', end - 1);
    if (close == std::string_view::npos) return {};
    std::size_t open = close;
    int depth = 0;
    for (;;) {
      if (s[open] == ')') ++depth;
      if (s[open] == '(' && --depth == 0) break;
      if (open == 0) return {};
      --open;
    }
    const std::string_view before = s.substr(0, open);
    std::size_t nameEnd = open;
    std::size_t scanFrom = open;
    if (before.ends_with("operator()")) {
      scanFrom = open - 10;
    } else if (open > 0 && s[open - 1] == ')') {
      // A function returning a function pointer: "void (* Ns::Get())(int)"; the name is inside.
      end = open - 1;
      continue;
    } else if (const std::size_t op = before.rfind("operator"); op != std::string_view::npos) {
      const bool startsWord = op == 0 || s[op - 1] == ':' || s[op - 1] == ' ';
      const std::size_t after = op + 8;
      const bool conversion = after < open && s[after] == ' ';  // "operator std::string"
      const bool symbol = after >= open || !IsIdentifierChar(s[after]);
      const bool last = before.substr(op).find("::") == std::string_view::npos;
      if (startsWord && (conversion || (symbol && last))) scanFrom = op;
    }
    std::size_t begin = scanFrom;
    int angle = 0;
    while (begin > 0) {
      const char c = s[begin - 1];
      if (angle <= 0 && (c == ' ' || c == '*' || c == '&' || c == '(')) break;
      if (c == '>') ++angle;
      if (c == '<') --angle;
      --begin;
    }
    return {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(nameEnd)};
  }
  return {};
}

}  // namespace detail

class CallSite {
 public:
  // Captures the caller when used as a defaulted parameter: `CallSite site = {}`.
  consteval CallSite(std::source_location location = std::source_location::current())  // NOLINT
      : CallSite(location.function_name()) {}

  // A site for messages that come from no function of ours (engine diagnostics, tests).
  static consteval CallSite FromSignature(const char* signature) { return CallSite(signature); }

  // The signature text; its address identifies the function for per-site caching.
  constexpr const char* FunctionName() const { return functionName_; }
  constexpr std::string_view QualifiedName() const {
    return std::string_view(functionName_).substr(name_.begin, name_.end - name_.begin);
  }

 private:
  constexpr explicit CallSite(const char* signature)
      : functionName_(signature), name_(detail::FindQualifiedName(signature)) {}

  const char* functionName_;
  detail::NameSpan name_;
};

}  // namespace Halvorn::FilteredLogger
