/*
 * Translates between key codes and their script names through one table, in which a key's position
 * is its enum value. Going to a name is an index; coming back is a linear search that ignores
 * case.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>

namespace Engine {
namespace {

// Must follow the order of KeyCode entry for entry: a name inserted out of place shifts the
// meaning of those after it.
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "None",       "Escape",    "Return",     "Space",       "Backspace",
    "Tab",        "Delete",    "UpArrow",    "DownArrow",   "LeftArrow",
    "RightArrow", "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt",    "RightAlt",  "Alpha0",     "Alpha1",      "Alpha2",
    "Alpha3",     "Alpha4",    "Alpha5",     "Alpha6",      "Alpha7",
    "Alpha8",     "Alpha9",    "A",          "B",           "C",
    "D",          "E",         "F",          "G",           "H",
    "I",          "J",         "K",          "L",           "M",
    "N",          "O",         "P",          "Q",           "R",
    "S",          "T",         "U",          "V",           "W",
    "X",          "Y",         "Z",          "F1",          "F2",
    "F3",         "F4",        "F5",         "F6",          "F7",
    "F8",         "F9",        "F10",        "F11",         "F12",
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter because std::tolower is undefined for negative char values other than EOF.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
  const auto index = static_cast<std::size_t>(key);
  return index < kNames.size() ? kNames[index] : std::string_view("None");
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  if (EqualsIgnoringCase(name, "back")) return KeyCode::Escape;
  // Starts at 1 to skip "None", so that word yields an empty result like an unknown name.
  for (std::size_t i = 1; i < kNames.size(); ++i) {
    if (EqualsIgnoringCase(name, kNames[i])) return static_cast<KeyCode>(i);
  }
  return std::nullopt;
}

}  // namespace Engine
