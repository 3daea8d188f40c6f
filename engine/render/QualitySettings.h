#pragma once
// The graphics quality levels (LOW, MEDIUM, ULTRA unless the settings file says otherwise) and
// the one in force. Each level sets the anti-aliasing samples of the frame (the expensive change:
// the device remakes its frame buffers), the finest texture filtering it samples with, and the
// share of each particle system's budget it allows. No level draws shadows: there is no shadow
// pass, and Shadows() is kept only as the flag callers set. Main thread only.
//
// The levels come from "Settings/Quality" (format in QualitySettingsFile.cpp); without the file
// the built-in three hold.

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"

namespace Engine {

class ContentFolder;

struct QualityLevel {
  std::string name;
  int antiAliasing = 0;                          // samples of the frame: 0 (off), 2, 4 or 8
  FilterMode maxFilter = FilterMode::Trilinear;  // textures asking for more sample with this
  float particleBudget = 1;                      // 0..1 of each system's max particles and emission

  friend bool operator==(const QualityLevel&, const QualityLevel&) = default;
};

class QualitySettings {
 public:
  static const std::vector<QualityLevel>& Levels();
  static std::vector<std::string> Names();
  static int GetQualityLevel();
  static const QualityLevel& Current();
  // Makes `level` (clamped to the levels there are) the one in force. Its anti-aliasing takes
  // effect only with `applyExpensive`; otherwise the samples in force stay.
  static void Set(int level, bool applyExpensive);

  // The samples the frame is drawn with now.
  static int AntiAliasing();
  // The filter a texture asking for `wanted` is sampled with now.
  static FilterMode Filter(FilterMode wanted);
  static float ParticleBudget() { return Current().particleBudget; }

  static bool Shadows();
  static void SetShadows(bool on);

  // Replaces the levels; `initial` is the level then in force, its expensive change applied.
  // Empty lists are refused (false).
  static bool SetLevels(std::vector<QualityLevel> levels, int initial);
  // Reads a settings file's text; false with `error` (naming the place) and nothing changed.
  static bool FromText(std::string_view text, std::vector<QualityLevel>& levels, int& initial, std::string& error);
  // Reads "Settings/Quality": no file keeps the levels (true), a broken one is reported (false).
  static bool Load(const ContentFolder& content);
  // The built-in levels, ULTRA in force; for tests.
  static void Reset();
};

}  // namespace Engine
