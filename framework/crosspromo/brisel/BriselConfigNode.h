#pragma once
// The "CrossPromo.Brisel" configuration section: the cross-promotion backend's base address, the
// page that hosts banner creatives and which ad units are asked for. Without a section no address
// is set and nothing is sent anywhere: the addresses are settings of the configuration.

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
  // The maker's backend, and the address older configurations name it by, before it moved to
  // https.
  static constexpr std::string_view KnownServiceUrl = "https://crosspromo.halvorn.invalid/";
  static constexpr std::string_view KnownPlainHttpServiceUrl = "http://crosspromo.halvorn.invalid/";

  // The node of the started framework's section; a node of the code defaults without one.
  static std::shared_ptr<BriselConfigNode> Read();
  static void RegisterTypes();

  std::string Key() const override { return std::string(ConfigKey); }
  // Replaces the plain-http address of the known backend by its https one; true when it did.
  bool UpgradeVersion() override;
  // Runs UpgradeVersion on every section read from the configuration.
  void OnDeserialization(const void*) override { UpgradeVersion(); }

  // The backend address with `path` as its whole path (any path, query or fragment of serviceUrl
  // dropped); empty when serviceUrl is no absolute http or https address.
  std::string Endpoint(std::string_view path) const;

  std::string serviceUrl;
  std::string bannerHtmlContainer;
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
