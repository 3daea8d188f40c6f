/*
 * Converts bools and numbers to text and back without consulting the locale for numbers. The Parse
 * overloads trim the input, require the rest to be consumed completely and write `value` only on
 * success, so a caller's default survives a failure. Formatting goes through to_chars and integer
 * and floating parsing through from_chars, by way of the shared templates.
 */
#include "engine/core/TypeText.h"

#include <cctype>
#include <charconv>
#include <system_error>

namespace Engine::TypeText {
namespace {

// A fixed set, unlike std::isspace, whose answer depends on the locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// from_chars refuses a leading '+', which hand-written numbers often carry.
std::string_view NumberText(std::string_view text) {
  text = Trim(text);
  // "+5" becomes "5". "+-5" keeps its plus so that from_chars refuses it instead of reading -5,
  // and a lone "+" is refused as well.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  return text;
}

template <class T>
bool ParseInteger(std::string_view text, T& value) {
  text = NumberText(text);
  if (text.empty()) return false;
  T parsed{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // The end check rejects trailing text such as "12abc" or "1.0". Out-of-range input is an error
  // rather than being wrapped: "300" does not fit an unsigned char.
  if (error != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

template <class T>
bool ParseFloating(std::string_view text, T& value) {
  text = NumberText(text);
  if (text.empty()) return false;
  T parsed{};
  // The general format takes both "0.5" and "5e-1".
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

template <class T>
std::string FormatNumber(T value) {
  // Ample for the types used here: a long long needs at most 20 characters and the shortest form
  // of a double at most 24.
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace

// Returns a view into the caller's characters, so it must not outlive them. Text of nothing but
// white space becomes empty.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string Format(bool value) { return value ? "true" : "false"; }
std::string Format(long long value) { return FormatNumber(value); }
std::string Format(unsigned long long value) { return FormatNumber(value); }
// Float keeps its own overload because the shortest form depends on the type: 0.1f prints as
// "0.1", but widened to double it would print as "0.10000000149011612".
std::string Format(float value) { return FormatNumber(value); }
std::string Format(double value) { return FormatNumber(value); }

bool Parse(std::string_view text, bool& value) {
  text = Trim(text);
  auto equalsIgnoringCase = [&](std::string_view word) {
    if (text.size() != word.size()) return false;
    // `word` must be lower case, as only `text` is folded. The cast matters because tolower is
    // undefined for negative char values other than EOF.
    for (std::size_t i = 0; i < word.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    return true;
  };
  if (equalsIgnoringCase("true"))
    value = true;
  else if (equalsIgnoringCase("false"))
    value = false;
  else
    return false;
  return true;
}

// The char-sized overloads read numbers, not characters: "65" stores 65. Having one overload per
// fundamental type gives the fixed-width aliases an exact match whichever type the platform maps
// them to.
bool Parse(std::string_view text, signed char& value) { return ParseInteger(text, value); }
bool Parse(std::string_view text, unsigned char& value) { return ParseInteger(text, value); }
bool Parse(std::string_view text, short& value) { return ParseInteger(text, value); }
bool Parse(std::string_view text, unsigned short& value) { return ParseInteger(text, value); }
bool Parse(std::string_view text, int& value) { return ParseInteger(text, value); }
bool Parse(std::string_view text, unsigned int& value) { return ParseInteger(text, value); }
bool Parse(std::string_view text, long& value) { return ParseInteger(text, value); }
bool Parse(std::string_view text, unsigned long& value) { return ParseInteger(text, value); }
bool Parse(std::string_view text, long long& value) { return ParseInteger(text, value); }
bool Parse(std::string_view text, unsigned long long& value) { return ParseInteger(text, value); }
bool Parse(std::string_view text, float& value) { return ParseFloating(text, value); }
bool Parse(std::string_view text, double& value) { return ParseFloating(text, value); }

}  // namespace Engine::TypeText
