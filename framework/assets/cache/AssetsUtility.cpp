/*
 * Turns configured identifiers and URLs into relative paths below the cache folders. Configured
 * values go through CheckPathValue and are refused with a message, while a URL is not refused but
 * reduced to a harmless stem plus a hash that tells apart URLs with the same last segment. The
 * functions keep no state and, apart from GetTemporaryCachePathForUrl, do not touch the disk.
 * Their results are the names under which Cache finds its entries, so a change to the hash or the
 * stem leaves files stored earlier unreachable.
 */
#include "framework/assets/cache/AssetsUtility.h"

#include <stdexcept>

#include "engine/core/QuotedText.h"
#include "framework/assets/cache/Cache.h"
#include "framework/core/Exceptions.h"

namespace Halvorn::Assets {
namespace {

// With "_" and up to 11 characters of hash ("-2147483648"), a temporary name stays within 112
// bytes before its extension.
constexpr std::size_t kMaxStemBytes = 100;

bool IsStemCharacter(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-_.~+=,@()!").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string Refusal(std::string_view what, std::string_view value, std::string_view reason) {
  return "Refused " + std::string(what) + " " + Engine::QuotedInput(value) + ": " + std::string(reason) + ".";
}

// The code units of UTF-8 text as UTF-16 would hold them; a byte that starts no valid sequence
// counts as U+FFFD, as a decoder replaces it.
template <typename Visit>
void ForEachUtf16Unit(std::string_view text, Visit&& visit) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::uint32_t code = 0xFFFD;
    std::size_t length = 1;
    if (lead < 0x80) {
      code = lead;
    } else {
      const std::size_t need = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
      if (need != 0 && i + need <= text.size()) {
        // The mask keeps the payload bits of the lead byte. For C3 A9, need is 2 and the mask
        // 0x1F, which leaves 3; the next byte adds its low six bits, 0x29, and gives 0xE9.
        std::uint32_t value = lead & (0xFF >> (need + 1));
        bool valid = true;
        for (std::size_t k = 1; k < need && valid; ++k) {
          const auto next = static_cast<unsigned char>(text[i + k]);
          valid = (next & 0xC0) == 0x80;
          value = (value << 6) | (next & 0x3F);
        }
        // The smallest code that needs this many bytes. E0 80 AF would decode to 0x2F, below
        // 0x800, so it is refused; length then stays 1 and the two bytes after it are looked at
        // afresh, giving three U+FFFD in all.
        const std::uint32_t minimum = need == 2 ? 0x80 : need == 3 ? 0x800 : 0x10000;
        if (valid && value >= minimum && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF)) {
          code = value;
          length = need;
        }
      }
    }
    i += length;
    if (code >= 0x10000) {
      // Codes above 0xFFFF become a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits give
      // 0xD83D and whose lower ten bits give 0xDE00.
      code -= 0x10000;
      if (!visit(static_cast<std::uint16_t>(0xD800 + (code >> 10)))) return;
      if (!visit(static_cast<std::uint16_t>(0xDC00 + (code & 0x3FF)))) return;
    } else if (!visit(static_cast<std::uint16_t>(code))) {
      return;
    }
  }
}

}  // namespace

std::string AssetsUtility::CombineUri(std::string_view baseUri, std::string_view relativeUri) {
  if (baseUri.empty()) {
    Exceptions::Throw(std::invalid_argument("Server url cannot be empty."));
    return {};
  }
  while (!baseUri.empty() && baseUri.back() == '/') baseUri.remove_suffix(1);
  while (!relativeUri.empty() && relativeUri.front() == '/') relativeUri.remove_prefix(1);
  return std::string(baseUri) + "/" + std::string(relativeUri);
}

// Works on the text alone and does not ask whether the path exists. An empty value and empty
// segments, as in "a//b", pass, so a caller that needs a name must test for empty itself, as
// GetVariantCachePath does.
std::optional<std::string> AssetsUtility::CheckPathValue(std::string_view value, std::string_view what,
                                                         bool allowLeadingSlash) {
  for (const char c : value) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return Refusal(what, value, "it holds a control character");
    if (c == '\\') return Refusal(what, value, "it holds a backslash");
  }
  std::string_view rest = value;
  if (rest.starts_with('/')) {
    if (!allowLeadingSlash) return Refusal(what, value, "it is an absolute path");
    while (rest.starts_with('/')) rest.remove_prefix(1);
  }
  // Tested after leading slashes are gone, so "/C:/x" is caught as well as "C:/x".
  if (rest.find(':') == 1 || rest.starts_with("~")) return Refusal(what, value, "it is an absolute path");
  std::size_t start = 0;
  // The last segment ends at rest.size(), which puts start one past it and ends the loop; "a/.."
  // is therefore refused just as "../a" is.
  while (start <= rest.size()) {
    std::size_t end = rest.find('/', start);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view segment = rest.substr(start, end - start);
    if (segment == ".." || segment == ".") return Refusal(what, value, "it must not name \".\" or \"..\"");
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> AssetsUtility::GetFilePathInCache(std::string_view relativePath, std::string& error) {
  if (auto refused = CheckPathValue(relativePath, "cache path", true)) {
    error = std::move(*refused);
    return std::nullopt;
  }
  while (relativePath.starts_with('/')) relativePath.remove_prefix(1);
  std::string path(ResourcesRelativePath);
  if (!relativePath.empty()) path += "/" + std::string(relativePath);
  return path;
}

std::optional<std::string> AssetsUtility::GetVariantCachePath(std::string_view resourceIdentifier,
                                                              std::string_view variantIdentifier, std::string& error) {
  // Both parts are checked on their own before they are joined, so the message names the value at
  // fault and a variant with a leading "/" is refused rather than merged into the path.
  std::optional<std::string> refused = resourceIdentifier.empty()
                                           ? Refusal("resource identifier", resourceIdentifier, "it is empty")
                                           : CheckPathValue(resourceIdentifier, "resource identifier");
  if (!refused) refused = CheckPathValue(variantIdentifier, "variant identifier");
  if (refused) {
    error = std::move(*refused);
    return std::nullopt;
  }
  if (variantIdentifier.empty()) return GetFilePathInCache(resourceIdentifier, error);
  return GetFilePathInCache(std::string(resourceIdentifier) + "/" + std::string(variantIdentifier), error);
}

// Units go in turn to h1 and h2, each starting at 5381, and a zero unit ends the hash. For "ab",
// h1 becomes 177573 ^ 97 = 177604 and h2 177573 ^ 98 = 177607. The arithmetic is unsigned because
// it is meant to wrap at 32 bits.
std::int32_t AssetsUtility::GetUrlHash(std::string_view url) {
  std::uint32_t h1 = 5381;
  std::uint32_t h2 = 5381;
  bool first = true;
  ForEachUtf16Unit(url, [&](std::uint16_t unit) {
    if (unit == 0) return false;
    if (first)
      h1 = (h1 * 33u) ^ unit;
    else
      h2 = (h2 * 33u) ^ unit;
    first = !first;
    return true;
  });
  return static_cast<std::int32_t>(h1 + h2 * 1566083941u);
}

std::string AssetsUtility::GetUrlFileStem(std::string_view url) {
  const std::size_t slash = url.rfind('/');
  std::string_view name = slash == std::string_view::npos ? url : url.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  std::string stem;
  for (const char c : name.substr(0, kMaxStemBytes)) stem += IsStemCharacter(static_cast<unsigned char>(c)) ? c : '_';
  return stem;
}

std::string AssetsUtility::GetTemporaryBasePath(std::string_view url) {
  const std::int64_t hash = GetUrlHash(url);
  // The absolute value of the smallest int32 does not fit one, so it keeps its sign.
  const std::int64_t shown = hash == INT32_MIN ? hash : (hash < 0 ? -hash : hash);
  return std::string(TemporaryFilesRelativePath) + "/" + GetUrlFileStem(url) + "_" + std::to_string(shown);
}

// Asks for the record only, not whether the data file is there. The lookup may delete a damaged
// record on the way, see Cache::ReadEntryMeta.
std::string AssetsUtility::GetTemporaryCachePathForUrl(std::string_view url, std::optional<AssetMetadata>& metadata) {
  const std::string base = GetTemporaryBasePath(url);
  metadata = Cache::ReadEntryMeta(base);
  return metadata ? base + metadata->fileExtension : base;
}

}  // namespace Halvorn::Assets
