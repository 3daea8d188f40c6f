/*
 * Works on JSON text one character at a time, without building a tree. The printer only tracks
 * whether it is inside a string and how deep it is nested, so it does not check its input; the
 * number test is a small state machine that does.
 */
#include "framework/core/json/JsonUtility.h"

namespace Halvorn::Serialization::Json {

namespace {

void AppendLine(std::string& out, int indent) {
  out += '\n';
  // An unmatched closing bracket makes the indent negative, which would turn into a huge count
  // when cast, so it is held at zero.
  out.append(static_cast<std::size_t>(indent > 0 ? indent : 0), '\t');
}

}  // namespace

std::string JsonUtility::PrettyPrintJson(std::string_view json) {
  std::string out;
  out.reserve(json.size() * 2);
  bool inString = false;
  int indent = 0;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '"') {
      std::size_t backslashes = 0;
      while (backslashes < i && json[i - 1 - backslashes] == '\\') ++backslashes;
      // A quote is escaped only after an odd number of backslashes. In \" there is one, so the
      // string goes on; in \\" the two form an escaped backslash and the quote ends the string.
      // The closing quote itself is then copied by the default case below.
      if (backslashes % 2 == 0) inString = !inString;
    }
    if (inString) {
      out += c;
      continue;
    }
    switch (c) {
      case '{':
      case '[':
        out += c;
        AppendLine(out, ++indent);
        break;
      case '}':
      case ']':
        AppendLine(out, --indent);
        out += c;
        break;
      case ',':
        out += c;
        AppendLine(out, indent);
        break;
      case ':':
        out += ": ";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Each state names what was read last. "-0.5e+3" runs through Minus, Zero, Dot, Fraction,
// Exponent, ExponentSign and ExponentDigits and is accepted.
bool JsonUtility::IsValidJsonNumber(std::string_view text) {
  enum class State { Start, Minus, Zero, Integer, Dot, Fraction, Exponent, ExponentSign, ExponentDigits };
  State state = State::Start;
  for (const char c : text) {
    const bool digit = c >= '0' && c <= '9';
    switch (state) {
      case State::Start:
      case State::Minus:
        if (c == '-' && state == State::Start)
          state = State::Minus;
        else if (c == '0')
          state = State::Zero;
        else if (digit)
          state = State::Integer;
        else
          return false;
        break;
      case State::Zero:
      case State::Integer:
        // Digits may follow only Integer, not Zero, which refuses "01".
        if (digit && state == State::Integer)
          state = State::Integer;
        else if (c == '.')
          state = State::Dot;
        else if (c == 'e' || c == 'E')
          state = State::Exponent;
        else
          return false;
        break;
      case State::Dot:
      case State::Fraction:
        if (digit)
          state = State::Fraction;
        else if (c == 'e' || c == 'E') {
          // At least one digit must follow the dot, so "1.e5" is refused.
          if (state == State::Dot) return false;
          state = State::Exponent;
        } else
          return false;
        break;
      case State::Exponent:
        if (c == '+' || c == '-')
          state = State::ExponentSign;
        else if (digit)
          state = State::ExponentDigits;
        else
          return false;
        break;
      case State::ExponentSign:
      case State::ExponentDigits:
        if (digit)
          state = State::ExponentDigits;
        else
          return false;
        break;
    }
  }
  // The text must end where a number may end: an empty text, "-", "1." and "1e" all stop in other
  // states.
  return state == State::Zero || state == State::Integer || state == State::Fraction || state == State::ExponentDigits;
}

}  // namespace Halvorn::Serialization::Json
