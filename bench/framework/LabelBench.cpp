// Label layout passes over 200 user-interface strings (Latin, Cyrillic, Greek and Arabic, 5 to
// 120 characters, a third of them formats with parameters) on DejaVu Sans metrics: each pass
// formats the text, measures its words, fits it to a 200 x 60 label (re-wrapping before
// shrinking), builds the display string and orders right-to-left text. Against HarfBuzz shaping
// each string once over the same FreeType face and size, the buffer reused, summing the advances.
// Each string is a label of its own with its own metrics, as each label's controller keeps them;
// from the second pass on a label's text is in the atlas already, so its rasterize request has
// nothing to do, as for a label laid out again without a change of text. The framework's start-up
// is left out: a pass needs the formatting and the layout, not the service registry.

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/text/FontAsset.h"
#include "engine/text/FontFace.h"
#include "framework/core/text/TextUtility.h"
#include "framework/localization/label/LabelLayout.h"
#include "framework/localization/label/LabelMetrics.h"
#include "framework/localization/text/BidiText.h"
#include "framework/localization/text/TranslationFormat.h"

namespace {

using namespace Halvorn::Localization;

constexpr const char* kFontPath = HALVORN_ASSETS_DIR "/fonts/DejaVuSans.ttf";
constexpr int kFontSize = 32;
constexpr int kStrings = 200;

const std::vector<std::vector<std::string>>& WordPools() {
  static const std::vector<std::vector<std::string>> pools{
      {"Play", "level", "coins", "upgrade", "the", "wheels", "collect", "reward", "daily", "bonus", "world", "shop"},
      {"Играть", "уровень", "монеты", "улучшить", "колёса", "награда", "бонус", "мир", "магазин", "собрать"},
      {"Παίξε", "επίπεδο", "νομίσματα", "αναβάθμιση", "τροχοί", "ανταμοιβή", "μπόνους", "κόσμος", "κατάστημα"},
      {"العب", "المستوى", "العملات", "ترقية", "العجلات", "المكافأة", "اليومية", "العالم", "المتجر", "اجمع"}};
  return pools;
}

struct UiString {
  std::string format;
  std::vector<std::string> parameters;
};

// Deterministic: string i takes its script from i, its length from a fixed sequence.
std::vector<UiString> MakeStrings() {
  std::vector<UiString> strings;
  unsigned seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int i = 0; i < kStrings; ++i) {
    const auto& pool = WordPools()[static_cast<std::size_t>(i) % WordPools().size()];
    const std::size_t length = 5 + next() % 116;
    UiString s;
    while (s.format.size() < length) {
      if (!s.format.empty()) s.format += ' ';
      s.format += pool[next() % pool.size()];
    }
    if (i % 3 == 0) {
      s.format += " {0} / {1}";
      s.parameters = {std::to_string(i), std::to_string(i * 7)};
    }
    strings.push_back(std::move(s));
  }
  return strings;
}

struct Fixture {
  Fixture() : strings(MakeStrings()) {
    std::string error;
    auto face = Engine::FontFace::FromFile(kFontPath, error);
    font = std::make_shared<Engine::FontAsset>(face, std::vector<std::shared_ptr<Engine::FontFace>>{});
    for (std::size_t i = 0; i < strings.size(); ++i) metrics.push_back(std::make_unique<FontAssetLabelMetrics>(font));
  }
  std::vector<UiString> strings;
  std::shared_ptr<Engine::FontAsset> font;
  std::vector<std::unique_ptr<FontAssetLabelMetrics>> metrics;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

LabelLayoutSettings Settings(bool resize, const ILabelMetrics& metrics) {
  LabelLayoutSettings settings;
  settings.maximumWidth = 200;
  settings.maximumHeight = 60;
  settings.fontSize = kFontSize;
  settings.resize = resize;
  settings.wrapMode = WrapMode::Allowed;
  settings.realFontLineHeight = metrics.LineHeight() + 1.0f;
  return settings;
}

void RunPasses(benchmark::State& state, bool resize) {
  Fixture& f = Shared();
  const LabelLayoutSettings settings = Settings(resize, *f.metrics.front());
  for (auto _ : state) {
    for (std::size_t i = 0; i < f.strings.size(); ++i) {
      const UiString& s = f.strings[i];
      const std::string text =
          s.parameters.empty() ? s.format : FormatTranslation(nullptr, s.format, false, s.parameters).text;
      // As the controller does: the display order first, once.
      const bool rightToLeft = Halvorn::Utility::TextUtility::IsAnyCharacterRightToLeft(text);
      LabelLayout layout(*f.metrics[i], settings);
      LabelLayoutResult result =
          rightToLeft ? layout.Layout(text, ApplyBidiToText(text), true) : layout.Layout(text, text, false);
      benchmark::DoNotOptimize(result);
    }
  }
  state.SetItemsProcessed(state.iterations() * kStrings);
}

void BM_LabelLayout_ours(benchmark::State& state) { RunPasses(state, true); }
BENCHMARK(BM_LabelLayout_ours);

void BM_LabelLayoutNoResize_ours(benchmark::State& state) { RunPasses(state, false); }
BENCHMARK(BM_LabelLayoutNoResize_ours);

void BM_LabelLayout_harfbuzz(benchmark::State& state) {
  Fixture& f = Shared();
  std::vector<std::string> texts;
  for (const UiString& s : f.strings)
    texts.push_back(s.parameters.empty() ? s.format : FormatTranslation(nullptr, s.format, false, s.parameters).text);
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFontPath, 0, &face) != 0) {
    state.SkipWithError("FreeType cannot open DejaVu Sans");
    return;
  }
  FT_Set_Pixel_Sizes(face, 0, kFontSize);
  hb_font_t* font = hb_ft_font_create_referenced(face);
  hb_buffer_t* buffer = hb_buffer_create();
  for (auto _ : state) {
    for (const std::string& text : texts) {
      hb_buffer_clear_contents(buffer);
      hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
      hb_buffer_guess_segment_properties(buffer);
      hb_shape(font, buffer, nullptr, 0);
      unsigned count = 0;
      const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
      hb_position_t width = 0;
      for (unsigned i = 0; i < count; ++i) width += positions[i].x_advance;
      benchmark::DoNotOptimize(width);
    }
  }
  state.SetItemsProcessed(state.iterations() * kStrings);
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}
BENCHMARK(BM_LabelLayout_harfbuzz);

}  // namespace
