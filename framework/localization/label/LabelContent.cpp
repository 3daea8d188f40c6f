// A label's content as text and as numbers, read and written the same whatever the machine's
// locale or the current culture.

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "framework/core/text/NumberFormat.h"
#include "framework/localization/label/Label.h"

namespace Halvorn::UI {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// The whole text must be the number; a leading '+' is allowed, as from_chars takes only '-'.
template <class T>
T ParseOrZero(std::string_view text) {
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return T{};
  return value;
}

}  // namespace

std::string Label::StringContentView::Content() const { return label_.GetText(); }
void Label::StringContentView::SetContent(const std::string& value) { label_.SetTextDirectly(value); }

int Label::IntContentView::Content() const { return ParseOrZero<int>(Trimmed(label_.GetText())); }
void Label::IntContentView::SetContent(const int& value) { label_.SetTextDirectly(std::to_string(value)); }

// Group separators are ignored, as any number style allows them; not-a-number reads as 0.
float Label::FloatContentView::Content() const {
  std::string digits;
  for (const char c : Trimmed(label_.GetText()))
    if (c != ',') digits += c;
  const float value = ParseOrZero<float>(digits);
  return std::isnan(value) ? 0.0f : value;
}
void Label::FloatContentView::SetContent(const float& value) { label_.SetTextDirectly(FormatNumber(value)); }

}  // namespace Halvorn::UI
