/*
 * Makes the house network on demand and passes its events on to handlers chosen by ad format.
 * Network() builds and wires it once; after that each report goes through Dispatch, which looks up
 * the format's handler at that moment. HouseImpression turns a shown report into the record an SDK
 * would deliver.
 */
#include "publisher/house/HouseAdClient.h"

#include <utility>

#include "framework/core/logging/Log.h"

namespace Tarnwick::HyperCasual::House {

HouseImpression HouseImpression::Of(const HouseAdReport& shown) {
  return {std::string(FormatName(shown.format)), shown.creative, shown.placement, shown.revenue};
}

ImpressionData HouseImpression::Raw() const {
  return {{"network", std::string(NetworkName)}, {"format", format},  {"creative", creative}, {"placement", placement},
          {"currency", std::string(Currency)},   {"revenue", revenue}};
}

HouseAdClient::HouseAdClient(NetworkFactory factory) : factory_(std::move(factory)) {}

HouseAdNetwork& HouseAdClient::Network() const {
  if (network_) return *network_;
  network_ = factory_ ? factory_() : nullptr;
  if (!network_) {
    Halvorn::Log::Error("House ads: the network could not be made; nothing will fill");
    // With an empty manifest each load answers "no fill", and since this network is kept, the
    // factory is not tried again.
    network_ = std::make_unique<HouseAdNetwork>(HouseAdManifest{}, HouseAdSettings{}, nullptr);
  }
  HouseAdNetwork& network = *network_;
  // Only a member pointer is captured, so handlers set with On after the wiring still take effect.
  const auto route = [this](Handler Handlers::*which) {
    return [this, which](const HouseAdReport& report) { Dispatch(which, report); };
  };
  reports_ += network.Loaded.Connect(route(&Handlers::loaded));
  reports_ += network.LoadFailed.Connect(route(&Handlers::loadFailed));
  reports_ += network.Shown.Connect(route(&Handlers::shown));
  reports_ += network.Clicked.Connect(route(&Handlers::clicked));
  reports_ += network.Closed.Connect(route(&Handlers::closed));
  reports_ += network.ShowFailed.Connect(route(&Handlers::showFailed));
  return network;
}

void HouseAdClient::Dispatch(Handler Handlers::*which, const HouseAdReport& report) const {
  const auto it = handlers_.find(report.format);
  if (it == handlers_.end()) return;
  // A copy: the handler may set the format's handlers again.
  const Handler handler = it->second.*which;
  if (handler) handler(report);
}

}  // namespace Tarnwick::HyperCasual::House
