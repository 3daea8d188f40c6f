/*
 * Turns the house ad manifest into creatives with decoded images and a table of placement caps.
 * Read checks the file in stages, and a failure of the file, its header or its creatives list
 * returns an empty manifest. After that, faults stay local: ReadCreative rejects one entry and
 * ReadCaps one cap, and the rest still load. Images are decoded here, so a creative in the list
 * has its pixels ready.
 */
#include "publisher/house/HouseAdManifest.h"

#include <cmath>

#include "engine/core/DataFileJson.h"
#include "engine/files/FileRead.h"
#include "framework/core/logging/Log.h"

namespace Tarnwick::HyperCasual::House {
namespace {

using Halvorn::Log;

// Compares against FormatName, so reading and writing a format share one spelling. On false,
// `format` is left as it was.
bool ParseFormat(std::string_view text, HouseAdFormat& format) {
  for (HouseAdFormat f : {HouseAdFormat::Banner, HouseAdFormat::Interstitial, HouseAdFormat::Rewarded})
    if (text == FormatName(f)) {
      format = f;
      return true;
    }
  return false;
}

// The entry as a creative; false with `error` saying what is wrong with it.
bool ReadCreative(const Engine::JsonValue& entry, const Engine::ContentFolder& content, HouseCreative& creative,
                  std::string& error) {
  // The comma sets the message and then yields false, so each check is a single return.
  if (!entry.IsObject()) return error = "it is not an object", false;
  const Engine::JsonValue* name = entry.Find("name");
  const Engine::JsonValue* format = entry.Find("format");
  const Engine::JsonValue* image = entry.Find("image");
  const Engine::JsonValue* revenue = entry.Find("revenue");
  if (!name || !name->IsString() || name->AsString().empty()) return error = "\"name\" is not a text", false;
  creative.name = name->AsString();
  if (!format || !format->IsString() || !ParseFormat(format->AsString(), creative.format))
    return error = "\"format\" is none of \"banner\", \"interstitial\", \"rewarded\"", false;
  if (!image || !image->IsString() || image->AsString().empty()) return error = "\"image\" is not a text", false;
  creative.image = image->AsString();
  // Revenue is optional: an absent key keeps the default 0, but a present one must be valid or the
  // whole entry is rejected.
  if (revenue) {
    if (!revenue->IsNumber() || !std::isfinite(revenue->AsNumber()) || revenue->AsNumber() < 0)
      return error = "\"revenue\" is not a number of 0 or more", false;
    creative.revenue = revenue->AsNumber();
  }
  const auto file = content.LocateResource(creative.image);
  const auto bytes = file ? Engine::ReadFileBytes(*file) : std::nullopt;
  if (!bytes) return error = "its image '" + creative.image + "' is missing", false;
  // Bytes exist only when the file was located, so `file` holds a value here.
  creative.file = *file;
  std::string decodeError;
  creative.pixels = Engine::ImageData::Decode(*bytes, decodeError);
  if (!creative.pixels) return error = "its image '" + creative.image + "' cannot be decoded: " + decodeError, false;
  return true;
}

void ReadCaps(const Engine::JsonValue& caps, const std::string& where, HouseAdManifest& manifest) {
  if (!caps.IsObject()) {
    Log::ErrorFormat("House ads: \"placementCaps\" of '{0}' is not an object; no placement is capped", where);
    return;
  }
  for (const auto& [placement, cap] : caps.Members()) {
    // The upper limit keeps the cast to int below in range, since 1e9 is less than the 2147483647
    // a 32-bit int holds. A cap of 3 passes, 2.5 does not.
    if (!cap.IsInteger() || cap.AsNumber() < 0 || cap.AsNumber() > 1e9) {
      Log::ErrorFormat(
          "House ads: the cap of placement '{0}' in '{1}' is not a whole number of 0 or more; it is "
          "not capped",
          placement, where);
      continue;
    }
    manifest.placementCaps[placement] = static_cast<int>(cap.AsNumber());
  }
}

}  // namespace

std::string_view FormatName(HouseAdFormat format) {
  switch (format) {
    case HouseAdFormat::Banner:
      return "banner";
    case HouseAdFormat::Interstitial:
      return "interstitial";
    case HouseAdFormat::Rewarded:
      return "rewarded";
  }
  // Reached only by a value outside the enum; the switch has no default, so compilers can warn
  // when a new format is not handled.
  return "unknown";
}

HouseAdManifest HouseAdManifest::Read(const Engine::ContentFolder& content, std::string_view path) {
  HouseAdManifest manifest;
  const std::string where = (content.Root() / path).string();
  const auto file = content.LocateFile(path);
  const std::optional<std::string> text = file ? Engine::ReadFileText(*file) : std::nullopt;
  if (!text) {
    Log::ErrorFormat("House ads: the manifest '{0}' is missing or cannot be read; there are no house ads", where);
    return manifest;
  }
  std::string error;
  const Engine::JsonParseResult parsed = Engine::ParseJson(Engine::WithoutByteOrderMark(*text));
  // The header is checked only after a successful parse, so the message comes from `error` for a
  // wrong header and from the parser otherwise.
  if (!parsed.value || !Engine::CheckFileHeader(*parsed.value, "house-ads", 1, error)) {
    Log::ErrorFormat("House ads: the manifest '{0}' is malformed: {1}; there are no house ads", where,
                     parsed.value ? error : parsed.error);
    return manifest;
  }
  const Engine::JsonValue* creatives = parsed.value->Find("creatives");
  if (!creatives || !creatives->IsArray()) {
    Log::ErrorFormat("House ads: the manifest '{0}' has no \"creatives\" list; there are no house ads", where);
    return manifest;
  }
  for (std::size_t i = 0; i < creatives->Items().size(); ++i) {
    const Engine::JsonValue& entry = creatives->Items()[i];
    // A fresh creative for each entry, so fields read before a rejection do not leak into the next
    // one.
    HouseCreative creative;
    if (ReadCreative(entry, content, creative, error)) {
      manifest.creatives.push_back(std::move(creative));
      continue;
    }
    const Engine::JsonValue* name = entry.IsObject() ? entry.Find("name") : nullptr;
    // Entries are counted from 1 in the message: the first in the list is creative 1.
    Log::ErrorFormat("House ads: creative {0}{1} of '{2}' ({3}) is skipped: {4}", i + 1,
                     name && name->IsString() ? " '" + name->AsString() + "'" : std::string(), where, entry.Where(),
                     error);
  }
  if (const Engine::JsonValue* caps = parsed.value->Find("placementCaps")) ReadCaps(*caps, where, manifest);
  return manifest;
}

}  // namespace Tarnwick::HyperCasual::House
