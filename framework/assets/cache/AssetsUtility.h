#pragma once
// Names in the asset cache. Every path here is relative to the persistent data folder:
//   configured resource variant   AssetBundles/<resource>[/<variant>]
//   temporary resource of a URL   Temp/<stem>_<|hash|>   (stem: the URL's last segment without
//                                 its extension, unsafe characters as "_")
// An entry is <base>.meta and the file <base> + the metadata's fileExtension. Values from the
// configuration that name paths are checked before use: ".." or "." segments, an absolute path,
// a backslash or a control character is refused with a message naming the value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/assets/cache/AssetMetadata.h"

namespace Halvorn::Assets {

class AssetsUtility {
 public:
  static constexpr std::string_view ResourcesRelativePath = "AssetBundles";
  static constexpr std::string_view TemporaryFilesRelativePath = "Temp";

  // `baseUri` without trailing "/", one "/", `relativeUri` without leading "/". An empty base is
  // an argument error ("Server url cannot be empty.") and gives "".
  static std::string CombineUri(std::string_view baseUri, std::string_view relativeUri);

  // "AssetBundles/" + the path without leading "/"; nullopt with `error` for a refused path.
  static std::optional<std::string> GetFilePathInCache(std::string_view relativePath, std::string& error);
  // The cache base of a variant (an empty variant identifier names the resource's own path).
  static std::optional<std::string> GetVariantCachePath(std::string_view resourceIdentifier,
                                                        std::string_view variantIdentifier, std::string& error);
  // Null when `value` may name a path below the cache, else why not. `what` names the value in
  // the message ("resource identifier"). Leading "/" is allowed only with allowLeadingSlash.
  static std::optional<std::string> CheckPathValue(std::string_view value, std::string_view what,
                                                   bool allowLeadingSlash = false);

  // The 32-bit hash over the URL's 16-bit code units that names temporary files.
  static std::int32_t GetUrlHash(std::string_view url);
  // The URL's last segment cut before its last "." (a query after it goes too), made safe as a
  // file name: characters other than letters, digits and "-_.~+=,@()!" or non-ASCII become "_",
  // and it is cut to at most 100 bytes.
  static std::string GetUrlFileStem(std::string_view url);
  // "Temp/" + stem + "_" + the hash's absolute value (-2147483648 keeps its sign).
  static std::string GetTemporaryBasePath(std::string_view url);
  // The base path; with readable metadata at base + ".meta", base + its extension and `metadata`
  // set, else the base path and no metadata.
  static std::string GetTemporaryCachePathForUrl(std::string_view url, std::optional<AssetMetadata>& metadata);
};

}  // namespace Halvorn::Assets
