/*
 * Prunes the asset cache in two passes over its directory listings. The first turns the configured
 * variants into a set of cache paths and deletes the resource entries whose base is not in it; the
 * second deletes temporary entries by their last access time.
 */
#include "framework/assets/service/CacheHousekeeping.h"

#include <chrono>
#include <set>
#include <string>

#include "framework/assets/cache/AssetsUtility.h"
#include "framework/assets/cache/Cache.h"
#include "framework/core/logging/Log.h"

namespace Halvorn::Assets {

void ClearAssetsCache(const Config::AssetsConfigNode* configNode) {
  const std::string resources(AssetsUtility::ResourcesRelativePath);
  const std::string temporary(AssetsUtility::TemporaryFilesRelativePath);
  std::set<std::string> configured;
  if (configNode)
    for (const auto& resource : configNode->resources) {
      if (!resource) continue;
      for (const auto& variant : resource->GetVariants()) {
        std::string error;
        if (!variant) continue;
        // A variant that yields no path adds nothing to the set and so protects no entry.
        if (auto path = AssetsUtility::GetVariantCachePath(resource->identifier, variant->identifier, error))
          configured.insert(std::move(*path));
      }
    }
  // With a null node the set is empty, so every entry listed here is deleted.
  for (const auto& entry : Cache::GetEntriesInDirectory(resources, Cache::CacheTargetDirectory, true)) {
    if (configured.contains(entry.base)) continue;
    Log::InfoFormat("Removed undefined assets resource from the cache: {0}", entry.file);
    Cache::DeleteFile(entry.base, true);
  }

  const auto retention = configNode ? configNode->TemporaryResourcesRetentionTimeSpan()
                                    : Config::AssetsConfigNode().TemporaryResourcesRetentionTimeSpan();
  const auto oldest = std::chrono::system_clock::now() - retention;
  for (const auto& entry : Cache::GetEntriesInDirectory(temporary, Cache::CacheTargetDirectory, true)) {
    // An entry with no recorded access counts as expired, while one accessed exactly at the limit
    // stays.
    if (entry.lastAccess && *entry.lastAccess >= oldest) continue;
    Log::InfoFormat("Removed unused assets temporary file from the cache: {0}", entry.file);
    Cache::DeleteFile(entry.base, false);
  }
}

}  // namespace Halvorn::Assets
