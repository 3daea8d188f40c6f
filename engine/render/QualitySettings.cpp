/*
 * Keeps the quality levels, the index of the one in force and two separate settings in a single
 * static state. Reads go through Get(), which fills in the built-in levels on first use. Changes
 * of level go through Set, which keeps the index inside the list.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>

namespace Engine {

namespace {

struct State {
  std::vector<QualityLevel> levels;
  int current = 0;
  int antiAliasing = 0;
  bool shadows = false;
};

std::vector<QualityLevel> BuiltIn() {
  return {{"LOW", 0, FilterMode::Bilinear, 0.5f},
          {"MEDIUM", 2, FilterMode::Trilinear, 0.75f},
          {"ULTRA", 4, FilterMode::Trilinear, 1}};
}

State& Get() {
  static State state = [] {
    State s;
    s.levels = BuiltIn();
    // The last level starts in force, with its samples copied as Set would do.
    s.current = static_cast<int>(s.levels.size()) - 1;
    s.antiAliasing = s.levels.back().antiAliasing;
    return s;
  }();
  return state;
}

}  // namespace

const std::vector<QualityLevel>& QualitySettings::Levels() { return Get().levels; }

std::vector<std::string> QualitySettings::Names() {
  std::vector<std::string> names;
  for (const QualityLevel& level : Get().levels) names.push_back(level.name);
  return names;
}

int QualitySettings::GetQualityLevel() { return Get().current; }

const QualityLevel& QualitySettings::Current() { return Get().levels[static_cast<std::size_t>(Get().current)]; }

void QualitySettings::Set(int level, bool applyExpensive) {
  State& s = Get();
  s.current = std::clamp(level, 0, static_cast<int>(s.levels.size()) - 1);
  // The samples are stored apart from the level so that they can lag behind it until an expensive
  // change is allowed.
  if (applyExpensive) s.antiAliasing = Current().antiAliasing;
}

int QualitySettings::AntiAliasing() { return Get().antiAliasing; }

FilterMode QualitySettings::Filter(FilterMode wanted) {
  // Compares enum values as numbers, so FilterMode must stay declared from coarsest to finest.
  return static_cast<int>(wanted) <= static_cast<int>(Current().maxFilter) ? wanted : Current().maxFilter;
}

bool QualitySettings::Shadows() { return Get().shadows; }

void QualitySettings::SetShadows(bool on) { Get().shadows = on; }

bool QualitySettings::SetLevels(std::vector<QualityLevel> levels, int initial) {
  // Set clamps to size - 1, which needs at least one level.
  if (levels.empty()) return false;
  Get().levels = std::move(levels);
  Set(initial, true);
  return true;
}

void QualitySettings::Reset() {
  State& s = Get();
  // This also turns the shadow flag off and empties the levels, so they must be refilled before
  // Set.
  s = State{};
  s.levels = BuiltIn();
  Set(static_cast<int>(s.levels.size()) - 1, true);
}

}  // namespace Engine
