/*
 * Keeps colour and alpha keys in two separately sorted lists and looks up each by binary search
 * when evaluated. SetKeys does the sorting that the search depends on, and the constructor goes
 * through it too. Evaluate starts from opaque white and replaces the RGB part and the alpha part
 * independently, so the two lists need not share times or lengths.
 */
#include "engine/motion/Gradient.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

template <typename Key>
bool Earlier(const Key& a, const Key& b) {
  return a.time < b.time;
}

// Index of the first key at or after `time` (clamped to the last), and the share of the way to it
// from the key before; share 1 when `time` is at or beyond either end.
template <typename Key>
std::pair<std::size_t, float> Locate(const std::vector<Key>& keys, float time) {
  // With keys at 0, 0.5 and 1, a time of 0.75 finds index 2 and a share of 0.25 / 0.5 = 0.5.
  auto next = std::lower_bound(keys.begin(), keys.end(), time, [](const Key& k, float t) { return k.time < t; });
  if (next == keys.begin()) return {0, 1.0f};
  if (next == keys.end()) return {keys.size() - 1, 1.0f};
  const Key& before = *(next - 1);
  const float span = next->time - before.time;
  const float share = span > 0 ? (time - before.time) / span : 1.0f;
  return {static_cast<std::size_t>(next - keys.begin()), share};
}

}  // namespace

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys, GradientMode mode)
    : mode_(mode) {
  SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
  colorKeys_ = std::move(colorKeys);
  alphaKeys_ = std::move(alphaKeys);
  // Stable, so keys at one time keep their given order: that exact time takes the first of them,
  // and later times blend from the last.
  std::stable_sort(colorKeys_.begin(), colorKeys_.end(), Earlier<GradientColorKey>);
  std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(), Earlier<GradientAlphaKey>);
}

Color Gradient::Evaluate(float time) const {
  if (std::isnan(time)) time = 0;
  Color result{1, 1, 1, 1};
  if (!colorKeys_.empty()) {
    auto [index, share] = Locate(colorKeys_, time);
    const Color& to = colorKeys_[index].color;
    // The share must be tested before the key at index - 1 is read: index 0 comes with share 1 and
    // has no key before it.
    if (mode_ == GradientMode::Fixed || share >= 1) {
      result = {to.r, to.g, to.b, 1};
    } else {
      const Color& from = colorKeys_[index - 1].color;
      result = {from.r + (to.r - from.r) * share, from.g + (to.g - from.g) * share, from.b + (to.b - from.b) * share,
                1};
    }
  }
  if (!alphaKeys_.empty()) {
    auto [index, share] = Locate(alphaKeys_, time);
    const float to = alphaKeys_[index].alpha;
    if (mode_ == GradientMode::Fixed || share >= 1) {
      result.a = to;
    } else {
      const float from = alphaKeys_[index - 1].alpha;
      result.a = from + (to - from) * share;
    }
  }
  return result;
}

}  // namespace Engine
