/*
 * Keeps one process-wide slot for the Facebook SDK, which Set fills, Withdraw empties and Current
 * reads, falling back to a shared inert form while the slot is empty.
 */
#include "publisher/facebook/FacebookSdk.h"

#include <utility>

#include "framework/core/logging/Log.h"

namespace Tarnwick::HyperCasual {
namespace {

class MissingFacebookSdk final : public IFacebookSdk {
 public:
  void Init(const std::string&, const std::string&, std::function<void()>) override {
    Halvorn::Log::Error("There is no Facebook SDK on this platform; its start never completes");
  }
  bool IsInitialized() const override { return false; }
  void SetDataProcessingOptions(const std::vector<std::string>&) override {}
  void SetAdvertiserTrackingEnabled(bool) override {}
};

// The local static is built on first use, so the slot is ready even for code that runs during
// static initialisation.
std::shared_ptr<IFacebookSdk>& Installed() {
  static std::shared_ptr<IFacebookSdk> installed;
  return installed;
}

}  // namespace

std::shared_ptr<IFacebookSdk> FacebookSdk::Current() {
  static const auto missing = std::make_shared<MissingFacebookSdk>();
  const std::shared_ptr<IFacebookSdk>& installed = Installed();
  return installed ? installed : missing;
}

void FacebookSdk::Set(std::shared_ptr<IFacebookSdk> sdk) { Installed() = std::move(sdk); }

void FacebookSdk::Withdraw(const IFacebookSdk* sdk) {
  // The pointer is only compared, never dereferenced.
  if (Installed().get() == sdk) Installed().reset();
}

}  // namespace Tarnwick::HyperCasual
