/*
 * Asks the platform for the identifier, picks what may be sent and masks identifiers in text.
 * RequestAdvertisingIdentifier turns a callback into a task, and IdentifierToSend reduces its
 * answer to one string. MaskIdentifiers works apart from them, first on the known value, then on
 * whatever has the same shape.
 */
#include "framework/crosspromo/brisel/AdvertisingIdentifiers.h"

#include <cctype>
#include <cstddef>

#include "engine/device/Device.h"

namespace Halvorn::CrossPromo::Brisel {

namespace {

// The digits add up to 32, and four hyphens make the 36 of kIdentifierLength, so the two constants
// must change together.
constexpr std::size_t kGroups[] = {8, 4, 4, 4, 12};
constexpr std::size_t kIdentifierLength = 36;

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Whether an identifier-shaped token starts at `at` (and is not glued to more hex digits).
bool IdentifierAt(std::string_view text, std::size_t at) {
  // Needs at to be no greater than the text's size, or the unsigned subtraction wraps.
  if (text.size() - at < kIdentifierLength) return false;
  if (at > 0 && (IsHex(text[at - 1]) || text[at - 1] == '-')) return false;
  std::size_t position = at;
  for (std::size_t group = 0; group < std::size(kGroups); ++group) {
    if (group > 0 && text[position++] != '-') return false;
    for (std::size_t i = 0; i < kGroups[group]; ++i)
      if (!IsHex(text[position++])) return false;
  }
  return position == text.size() || !(IsHex(text[position]) || text[position] == '-');
}

// Hyphens stay and the length does not change, so positions found before masking remain valid.
void Mask(std::string& text, std::size_t at, std::size_t length) {
  for (std::size_t i = at; i < at + length; ++i)
    if (text[i] != '-') text[i] = '*';
}

}  // namespace

Task<AdvertisingIdentifierAnswer> RequestAdvertisingIdentifier() {
  TaskCompletionSource<AdvertisingIdentifierAnswer> answer;
  const bool accepted = Engine::Device::RequestAdvertisingIdentifierAsync(
      [answer](const std::string& identifier, bool trackingEnabled, const std::string& error) mutable {
        answer.TrySetResult(AdvertisingIdentifierAnswer{false, identifier, trackingEnabled, error});
      });
  if (!accepted) answer.TrySetResult(AdvertisingIdentifierAnswer{true, {}, false, {}});
  return answer.GetTask();
}

std::string IdentifierToSend(const AdvertisingIdentifierAnswer& answer) {
  if (answer.refused || !answer.trackingEnabled || answer.identifier.empty()) return std::string(ZeroIdentifier);
  return answer.identifier;
}

std::string MaskIdentifiers(std::string_view text, std::string_view known) {
  std::string masked(text);
  if (!known.empty() && known != ZeroIdentifier)
    for (std::size_t at = masked.find(known); at != std::string::npos; at = masked.find(known, at + known.size()))
      Mask(masked, at, known.size());
  for (std::size_t at = 0; at + kIdentifierLength <= masked.size(); ++at) {
    if (!IdentifierAt(masked, at)) continue;
    if (std::string_view(masked).substr(at, kIdentifierLength) != ZeroIdentifier) Mask(masked, at, kIdentifierLength);
    // With the loop's own increment this steps 36 places, past the whole token: after one at 5 the
    // search resumes at 41.
    at += kIdentifierLength - 1;
  }
  return masked;
}

}  // namespace Halvorn::CrossPromo::Brisel
