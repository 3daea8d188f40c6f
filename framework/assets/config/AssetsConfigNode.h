#pragma once
// The "CoreAssets" configuration section: download time-out, retention of temporary files, the
// default server and the configured resources with their variants. A variant also carries, at
// run time, the request that is downloading it.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/config/Config.h"
#include "framework/core/config/ConfigNode.h"

namespace Halvorn::Assets {
class AssetRequest;
}

namespace Halvorn::Assets::Config {

struct AssetsServerConfig {
  std::string url;  // base address of a server
};

struct AssetsResourceVariant {
  std::string identifier;    // empty for a resource's default variant
  std::string resourceName;  // the bundle name under which a loaded bundle is found in memory
  std::uint32_t requiredVersion = 1;
  std::string serverRelativePath;
  AssetsServerConfig customServerConfig;  // used instead of the node's server when its url is set
  std::string streamingAssetsPath;        // a copy shipped with the application, under the content folder
  std::uint32_t versionInStreamingAssets = 1;

  // The request downloading this variant, or null; never configured.
  std::shared_ptr<AssetRequest> DownloadRequest;
  bool IsDownloading() const { return DownloadRequest != nullptr; }
};

class AssetsResource {
 public:
  std::string identifier;
  std::shared_ptr<AssetsResourceVariant> defaultVariant = std::make_shared<AssetsResourceVariant>();
  std::vector<std::shared_ptr<AssetsResourceVariant>> variants;

  const std::string& Identifier() const { return identifier; }
  const std::vector<std::shared_ptr<AssetsResourceVariant>>& Variants() const { return variants; }
  bool HasVariants() const { return !variants.empty(); }
  // The variants, or the default variant alone when there are none.
  std::vector<std::shared_ptr<AssetsResourceVariant>> GetVariants() const;
  // Without variants the default variant, else the first variant named in `defaultVariants`;
  // none is an argument error, and null.
  std::shared_ptr<AssetsResourceVariant> GetVariant(const std::vector<std::string>& defaultVariants) const;
  // The variant of that identifier; none is an argument error, and null.
  std::shared_ptr<AssetsResourceVariant> GetVariant(std::string_view variantIdentifier) const;
};

class AssetsConfigNode : public Halvorn::Config::ConfigNode {
 public:
  static constexpr std::string_view ConfigKey = "CoreAssets";
  static constexpr std::string_view DefaultNodeFileName = "Assets Config Node";

  static std::shared_ptr<AssetsConfigNode> Read(const std::shared_ptr<Halvorn::Config::Config>& config);
  static void RegisterTypes();

  std::string Key() const override { return std::string(ConfigKey); }

  int timeout = 60000;                  // milliseconds, passed to every file download
  int temporaryResourcesRetention = 7;  // days a temporary file may stay unaccessed
  AssetsServerConfig serverConfig;      // default server of configured resources
  std::vector<std::shared_ptr<AssetsResource>> resources;

  std::chrono::seconds TemporaryResourcesRetentionTimeSpan() const {
    return std::chrono::hours(24) * temporaryResourcesRetention;
  }
};

class [[deprecated("Use AssetsConfigNode")]] AssetsConfig : public AssetsConfigNode{};

}  // namespace Halvorn::Assets::Config
