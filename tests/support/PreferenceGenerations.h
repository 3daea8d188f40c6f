#pragma once
// What one saved "generation" of the crash test looks like: a generation number, a float derived
// from it, and one to four large strings, the rest of the four deleted. A store that holds a mix
// of two generations, or half of one, fails Check.

#include <optional>
#include <string>

#include "engine/prefs/IPreferenceStore.h"

namespace Halvorn::Testing::PreferenceGenerations {

constexpr int kMaxParts = 4;

inline int PartCount(int generation) { return 1 + generation % kMaxParts; }
inline std::string PartKey(int part) { return "part_" + std::to_string(part); }

inline std::string PartText(int generation, int part) {
  const std::string unit = "g" + std::to_string(generation) + "p" + std::to_string(part) + ";";
  std::string text;
  text.reserve(256 * 1024 + unit.size());
  while (text.size() < 256 * 1024) text += unit;
  return text;
}

inline void Write(Engine::IPreferenceStore& store, int generation) {
  store.SetInt("generation", generation);
  store.SetFloat("half", static_cast<float>(generation) * 0.5f);
  for (int part = 0; part < kMaxParts; ++part) {
    if (part < PartCount(generation)) {
      store.SetString(PartKey(part), PartText(generation, part));
    } else {
      store.DeleteKey(PartKey(part));
    }
  }
}

// The generation the store holds, or nullopt with `problem` set when it is not exactly one.
inline std::optional<int> Check(const Engine::IPreferenceStore& store, std::string& problem) {
  if (!store.HasKey("generation")) {
    problem = "no generation stored";
    return std::nullopt;
  }
  const int generation = store.GetInt("generation", -1);
  if (store.GetFloat("half", -1.0f) != static_cast<float>(generation) * 0.5f) {
    problem = "float of another generation than " + std::to_string(generation);
    return std::nullopt;
  }
  for (int part = 0; part < kMaxParts; ++part) {
    const bool expected = part < PartCount(generation);
    if (store.HasKey(PartKey(part)) != expected) {
      problem = PartKey(part) + (expected ? " missing" : " left over") + " in generation " + std::to_string(generation);
      return std::nullopt;
    }
    if (expected && store.GetString(PartKey(part)) != PartText(generation, part)) {
      problem = PartKey(part) + " is not from generation " + std::to_string(generation);
      return std::nullopt;
    }
  }
  return generation;
}

}  // namespace Halvorn::Testing::PreferenceGenerations
