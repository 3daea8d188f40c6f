#pragma once
// The "CrossPromo.Brisel" configuration section: the cross-promotion backend's base address, the
// page that hosts banner creatives and which ad units are asked for. The code defaults name no
// reachable host; the packaged configuration supplies the addresses.

#include <memory>
#include <string>
#include <string_view>

#include "framework/core/config/Config.h"
#include "framework/core/config/ConfigNode.h"
#include "framework/core/config/ConfigNodeInterfaces.h"

namespace Halvorn::CrossPromo::Brisel {

class BriselConfigNode : public Config::ConfigNode, public Config::IVersionedConfigNode {
 public:
  static constexpr std::string_view ConfigKey = "CrossPromo.Brisel";
  static constexpr std::string_view DefaultServiceUrl = "https://crosspromo.halvorn.invalid/";
  static constexpr std::string_view DefaultBannerHtmlContainer = "https://crosspromo.halvorn.invalid/banner.html";
  // The address the default had before the backend moved to https.
  static constexpr std::string_view PlainHttpDefaultServiceUrl = "http://crosspromo.halvorn.invalid/";

  // The node of the started framework's section; a node of the code defaults without one.
  static std::shared_ptr<BriselConfigNode> Read();
  static void RegisterTypes();

  std::string Key() const override { return std::string(ConfigKey); }
  // Replaces the plain-http form of the default address by the default; true when it did.
  bool UpgradeVersion() override;
  // Runs UpgradeVersion on every section read from the configuration.
  void OnDeserialization(const void*) override { UpgradeVersion(); }

  // The backend address with `path` as its whole path (any path, query or fragment of serviceUrl
  // dropped); empty when serviceUrl is no absolute http or https address.
  std::string Endpoint(std::string_view path) const;

  std::string serviceUrl{DefaultServiceUrl};
  std::string bannerHtmlContainer{DefaultBannerHtmlContainer};
  bool queryForBanners = true;
  bool queryForEmbeddedSquare = true;
  bool queryForInterstitials = true;
  bool queryForRewarded = true;
  // Carried by the section; nothing on the device reads them.
  std::string appStoreId;
  bool useDifferentAppIdInEditor = false;
  std::string applicationIdentifier;
  std::string editorIdfa = "00000000-0000-0000-0000-000000000000";
};

}  // namespace Halvorn::CrossPromo::Brisel
