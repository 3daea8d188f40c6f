/*
 * Converts between framework fonts and engine font assets through one shared list of weak pairs.
 * Both lookups search that list first, and on a miss they find or create the counterpart and
 * record the pair for later calls in either direction. The list owns neither side, and a pair is
 * dropped at the next access once one of its objects has died.
 */
#include "framework/localization/label/LabelFonts.h"

#include <algorithm>
#include <vector>

#include "engine/text/DefaultFont.h"
#include "framework/core/text/FontUtility.h"

namespace Halvorn::Localization {
namespace {

struct FontPair {
  std::weak_ptr<Engine::FontAsset> asset;
  std::weak_ptr<Utility::Font> font;
};

// Few fonts live at once, so a list searched in order is enough.
std::vector<FontPair>& Pairs() {
  static std::vector<FontPair> pairs;
  std::erase_if(pairs, [](const FontPair& pair) { return pair.asset.expired() || pair.font.expired(); });
  return pairs;
}

void Pair(const std::shared_ptr<Engine::FontAsset>& asset, const std::shared_ptr<Utility::Font>& font) {
  Pairs().push_back({asset, font});
}

}  // namespace

std::shared_ptr<Utility::Font> FrameworkFontOf(const std::shared_ptr<Engine::FontAsset>& asset) {
  if (!asset) return nullptr;
  for (const FontPair& pair : Pairs())
    if (pair.asset.lock() == asset) return pair.font.lock();
  std::shared_ptr<Utility::Font> font;
  const auto defaultFont = Utility::FontUtility::DefaultFont();
  // The shared default font is reused only if both asset and face match.
  if (defaultFont && asset == Engine::DefaultFontAsset() && defaultFont->Face() == asset->Face())
    font = defaultFont;
  else
    font = Utility::Font::FromFace(asset->Face());
  Pair(asset, font);
  return font;
}

std::shared_ptr<Engine::FontAsset> FontAssetOf(const std::shared_ptr<Utility::Font>& font) {
  if (!font) return nullptr;
  for (const FontPair& pair : Pairs())
    if (pair.font.lock() == font) return pair.asset.lock();
  std::shared_ptr<Engine::FontAsset> asset = Engine::DefaultFontAsset();
  // A font with the default asset's face shares that asset instead of getting a new one.
  if (!asset || asset->Face() != font->Face())
    asset = std::make_shared<Engine::FontAsset>(font->Face(), std::vector<std::shared_ptr<Engine::FontFace>>{});
  Pair(asset, font);
  return asset;
}

}  // namespace Halvorn::Localization
