// The text layout against raqm, the reference library built on the same three libraries
// (FreeType, HarfBuzz, FriBidi). raqm does not wrap, so its side wraps greedily over its advances
// at the same width. "ours" runs as a label does, with the shaping cache warm; "ours_uncached"
// empties the cache before every layout.

#include <benchmark/benchmark.h>
#include <raqm.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "engine/text/Bidi.h"
#include "engine/text/TextLayout.h"

namespace {

constexpr float kSize = 20;
constexpr float kWidth = 300;
// The folder macro must expand to a string literal, because the two parts are joined at compile
// time.
const std::string kFontPath = HALVORN_ASSETS_DIR "/fonts/DejaVuSans.ttf";

// 200 characters.
const std::string kParagraph =
    "The quick brown fox jumps over the lazy dog while the car flies through the air, turning "
    "twice before it lands on the road and races past the bonus gates toward the finish line ahead of the last stage";

const std::string kArabic =
    "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD9\x83 \xD9\x81\xD9\x8A "
    "\xD8\xA7\xD9\x84\xD9\x84\xD8\xB9\xD8\xA8"
    "\xD8\xA9 \xD8\xA7\xD8\xAC\xD9\x85\xD8\xB9 \xD8\xA7\xD9\x84\xD9\x86\xD9\x82\xD9\x88\xD8\xAF "
    "\xD9\x88\xD8\xA7\xD8\xB4"
    "\xD8\xAA\xD8\xB1 \xD8\xB3\xD9\x8A\xD8\xA7\xD8\xB1\xD8\xA7\xD8\xAA \xD8\xAC\xD8\xAF\xD9\x8A\xD8\xAF\xD8\xA9";

// Both sides load the same font file at the same size, each through its own face, so they lay out
// the same glyph shapes.
struct Fonts {
  Fonts() {
    std::string error;
    auto face = Engine::FontFace::FromFile(kFontPath, error);
    ours = std::make_shared<Engine::FontAsset>(face, std::vector<std::shared_ptr<Engine::FontFace>>{});
    FT_Init_FreeType(&library);
    FT_New_Face(library, kFontPath.c_str(), 0, &reference);
    // FreeType takes sizes in 64ths of a point, so 20 becomes 1280. At 72 dpi a point is one
    // pixel, which makes this 20 pixels, and a width of 0 means the same as the height.
    FT_Set_Char_Size(reference, 0, static_cast<FT_F26Dot6>(kSize * 64), 72, 72);
  }
  std::shared_ptr<Engine::FontAsset> ours;
  FT_Library library = nullptr;
  FT_Face reference = nullptr;
};

Fonts& SharedFonts() {
  // Loaded on the first call and then shared. The shaping cache is reached through this font, so
  // entries left by one benchmark are there for the next unless it is cleared.
  static Fonts fonts;
  return fonts;
}

Engine::TextSettings Settings() {
  Engine::TextSettings settings;
  settings.font = SharedFonts().ours;
  settings.fontSize = kSize;
  settings.width = kWidth;
  settings.height = 1000;
  return settings;
}

// raqm's layout, then lines broken greedily at spaces over its advances.
int RaqmLayout(const std::string& text, raqm_direction_t direction) {
  raqm_t* rq = raqm_create();
  raqm_set_text_utf8(rq, text.data(), text.size());
  raqm_set_freetype_face(rq, SharedFonts().reference);
  raqm_set_par_direction(rq, direction);
  raqm_layout(rq);
  std::size_t count = 0;
  // The glyph array belongs to rq, so it may be read only until raqm_destroy below.
  raqm_glyph_t* glyphs = raqm_get_glyphs(rq, &count);
  int lines = 1;
  // x is the width of the current line, and sinceBreak is the part of it taken up by the word
  // being read.
  float x = 0, sinceBreak = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Advances come in 64ths of a pixel: 640 is 10 pixels.
    const float advance = static_cast<float>(glyphs[i].x_advance) / 64.0f;
    // The cluster is a byte offset into the UTF-8 text. A space is a single byte that never occurs
    // inside a longer character, so this test also holds for the Arabic text. A space widens the
    // line but doesn't start a new one.
    if (text[glyphs[i].cluster] == ' ') {
      sinceBreak = 0;
      x += advance;
      continue;
    }
    // The whole word moves down when it no longer fits. With x = 295, sinceBreak = 40 and an
    // advance of 10, 305 exceeds 300, so a new line starts at 40 and grows to 50. The second
    // condition keeps a word that already starts its line from breaking again, so an overlong word
    // stays whole.
    if (x + advance > kWidth && x > sinceBreak) {
      ++lines;
      x = sinceBreak;
    }
    x += advance;
    sinceBreak += advance;
  }
  benchmark::DoNotOptimize(glyphs);
  raqm_destroy(rq);
  return lines;
}

void BM_LayoutParagraph_ours(benchmark::State& state) {
  const auto settings = Settings();
  // The first iteration fills whatever the cache lacks, and the later ones find the same paragraph
  // there.
  for (auto _ : state) benchmark::DoNotOptimize(Engine::TextLayout::Layout(kParagraph, settings));
}

void BM_LayoutParagraph_ours_uncached(benchmark::State& state) {
  const auto settings = Settings();
  for (auto _ : state) {
    // Clearing is part of the timed work, as it has to happen before each layout.
    settings.font->Shaper().Clear();
    benchmark::DoNotOptimize(Engine::TextLayout::Layout(kParagraph, settings));
  }
}

void BM_LayoutParagraph_raqm(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(RaqmLayout(kParagraph, RAQM_DIRECTION_LTR));
}

void BM_LayoutArabic_ours(benchmark::State& state) {
  const auto settings = Settings();
  for (auto _ : state) {
    // The reordering is done inside the loop because raqm performs its own bidi step within
    // raqm_layout, which is timed too.
    benchmark::DoNotOptimize(Engine::TextLayout::Layout(Engine::Bidi::LogicalToVisual(kArabic), settings));
  }
}

void BM_LayoutArabic_ours_uncached(benchmark::State& state) {
  const auto settings = Settings();
  for (auto _ : state) {
    settings.font->Shaper().Clear();
    benchmark::DoNotOptimize(Engine::TextLayout::Layout(Engine::Bidi::LogicalToVisual(kArabic), settings));
  }
}

void BM_LayoutArabic_raqm(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(RaqmLayout(kArabic, RAQM_DIRECTION_RTL));
}

// A coin counter whose number changes every frame.
std::string CounterText(int value) { return "Coins: " + std::to_string(1000 + value % 9000); }

void BM_Relabel_ours(benchmark::State& state) {
  const auto settings = Settings();
  // The number runs from 1000 to 9999, so the text keeps its length, and the same strings come
  // round again after 9,000 iterations.
  int value = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Engine::TextLayout::Layout(CounterText(value++), settings));
}

void BM_Relabel_raqm(benchmark::State& state) {
  int value = 0;
  for (auto _ : state) benchmark::DoNotOptimize(RaqmLayout(CounterText(value++), RAQM_DIRECTION_LTR));
}

}  // namespace

BENCHMARK(BM_LayoutParagraph_ours);
BENCHMARK(BM_LayoutParagraph_ours_uncached);
BENCHMARK(BM_LayoutParagraph_raqm);
BENCHMARK(BM_LayoutArabic_ours);
BENCHMARK(BM_LayoutArabic_ours_uncached);
BENCHMARK(BM_LayoutArabic_raqm);
BENCHMARK(BM_Relabel_ours);
BENCHMARK(BM_Relabel_raqm);
