#pragma once
// What the ad filter is told of a queue entry. The queues fill bundleId and numericId with the
// promoted app's package identifier and name with its display name.

#include <string>

namespace Halvorn::CrossPromo {

struct AdFilterArgs {
  std::string bundleId;
  std::string numericId;
  std::string advertisingIdentifier;
  std::string idfv;
  std::string name;
};

}  // namespace Halvorn::CrossPromo
