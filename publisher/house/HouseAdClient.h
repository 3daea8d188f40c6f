#pragma once
// What the desktop forms of the mediation SDKs share over the house network: the network is made
// at the first use (so its manifest, settings and presenter are read once the program has them),
// each of the network's reports goes to the handlers the form set for the report's format, and
// each impression gets its record: network "house", the format, the creative, the placement and
// the manifest's revenue in US dollars. A form owns its client, and the client its network, so a
// form hears only the answers to its own calls. Main thread.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "publisher/house/HouseAdNetwork.h"
#include "publisher/impressions/ImpressionData.h"

namespace Tarnwick::HyperCasual::House {

struct HouseImpression {
  static constexpr const char* NetworkName = "house";
  static constexpr const char* Currency = "USD";

  std::string format;  // "banner", "interstitial", "rewarded"
  std::string creative;
  std::string placement;
  double revenue = 0;

  static HouseImpression Of(const HouseAdReport& shown);
  // The raw key-value data an SDK reports: "network", "format", "creative", "placement",
  // "currency", "revenue".
  ImpressionData Raw() const;
};

class HouseAdClient {
 public:
  using NetworkFactory = std::function<std::unique_ptr<HouseAdNetwork>()>;
  using Handler = std::function<void(const HouseAdReport&)>;

  struct Handlers {
    Handler loaded;
    Handler loadFailed;
    // An impression: the report carries the creative and its revenue.
    Handler shown;
    Handler clicked;
    Handler closed;
    Handler showFailed;
  };

  explicit HouseAdClient(NetworkFactory factory);
  HouseAdClient(const HouseAdClient&) = delete;
  HouseAdClient& operator=(const HouseAdClient&) = delete;

  // The handlers of the format's reports; a missing handler ignores its report.
  void On(HouseAdFormat format, Handlers handlers) { handlers_[format] = std::move(handlers); }
  // Made by the factory at the first call (a readiness question counts).
  HouseAdNetwork& Network() const;

 private:
  void Dispatch(Handler Handlers::*which, const HouseAdReport& report) const;

  NetworkFactory factory_;
  std::map<HouseAdFormat, Handlers> handlers_;
  mutable std::unique_ptr<HouseAdNetwork> network_;
  mutable Engine::ConnectionGroup reports_;
};

}  // namespace Tarnwick::HyperCasual::House
