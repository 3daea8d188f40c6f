#pragma once
// The shape the three Firebase service adapters share: a framework service that logs its start
// and stop by type name, starts its native counterpart and releases it again, except on a device
// with only Huawei's services, where nothing native is touched. Main thread.

#include <functional>
#include <memory>
#include <string>

#include "framework/core/services/AsyncCoreService.h"

namespace Tarnwick::HyperCasual {

class FirebaseAdapterService : public Halvorn::AsyncCoreService {
 protected:
  using Done = std::function<void(bool)>;

  // Starts the native side and calls `done` with the result, now or when the native side answers.
  virtual void StartNative(Done done) = 0;
  // Releases what StartNative made.
  virtual void ReleaseNative() {}

  // A native message handler that does nothing once this service is gone, so a receiving object
  // that outlives its service (as at the end of the process) reaches nothing.
  template <class F>
  std::function<void(const std::string&)> WhileAlive(F handler) const {
    return [alive = std::weak_ptr<const int>(alive_), handler = std::move(handler)](const std::string& argument) {
      if (alive.lock()) handler(argument);
    };
  }

 private:
  void Initialize(Done callback) final;
  void Deinitialize(std::function<void()> callback) final;

  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace Tarnwick::HyperCasual
