#pragma once
// The platform's advertising identifier. A request either is refused at once (the platform has
// none) or is answered later through the handler, with the identifier, whether the user allows
// tracking, and an error text (empty when none). Answers come on any thread; a platform may
// answer more than once, or never.

#include <functional>
#include <string>

namespace Engine {

using AdvertisingIdentifierHandler =
    std::function<void(const std::string& advertisingId, bool trackingEnabled, const std::string& errorMessage)>;

class IAdvertisingIdentifierSource {
 public:
  virtual ~IAdvertisingIdentifierSource() = default;
  // False when refused: the handler is then never called.
  virtual bool RequestAdvertisingIdentifierAsync(AdvertisingIdentifierHandler handler) = 0;
};

// A desktop has no advertising identifier: every request is refused.
class NoAdvertisingIdentifier final : public IAdvertisingIdentifierSource {
 public:
  bool RequestAdvertisingIdentifierAsync(AdvertisingIdentifierHandler) override { return false; }
};

}  // namespace Engine
