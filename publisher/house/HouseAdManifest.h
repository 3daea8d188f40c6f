#pragma once
// The desktop's own ads: the creatives listed in the content file "publisher/house/manifest.json"
// (format "house-ads", version 1), each a PNG or JPEG image decoded as the engine's image data:
//
//   {"format": "house-ads", "version": 1,
//    "creatives": [{"name": "gears", "format": "interstitial", "image": "publisher/house/gears",
//                   "revenue": 0.004}, ...],
//    "placementCaps": {"level_end": 3}}
//
// "format" is "banner", "interstitial" or "rewarded"; "image" a resource path of the content
// folder; "revenue" the money one impression earns (0 or more; 0 when absent). "placementCaps"
// (optional) limits the impressions of a placement in one run of the program. An entry that is
// malformed, or whose image is missing or does not decode, is skipped with an error that names
// it; a missing or unreadable manifest leaves no creatives at all, which means no fill.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files/ContentFolder.h"
#include "engine/resources/ImageData.h"

namespace Tarnwick::HyperCasual::House {

enum class HouseAdFormat { Banner, Interstitial, Rewarded };

std::string_view FormatName(HouseAdFormat format);

struct HouseCreative {
  std::string name;
  HouseAdFormat format = HouseAdFormat::Interstitial;
  std::string image;           // resource path
  std::filesystem::path file;  // the image's file
  double revenue = 0;
  std::shared_ptr<const Engine::ImageData> pixels;
};

struct HouseAdManifest {
  static constexpr const char* DefaultPath = "publisher/house/manifest.json";

  std::vector<HouseCreative> creatives;
  std::map<std::string, int, std::less<>> placementCaps;

  // Every problem is logged as an error; see the top of this file.
  static HouseAdManifest Read(const Engine::ContentFolder& content, std::string_view path = DefaultPath);
};

}  // namespace Tarnwick::HyperCasual::House
