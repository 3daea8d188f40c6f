#pragma once
// The shape the three Firebase service adapters share: a framework service that logs its start
// and stop by type name, starts its native counterpart and releases it again, except on a device
// with only Huawei's services, where nothing native is touched. Main thread.

#include <functional>

#include "framework/core/services/AsyncCoreService.h"

namespace Tarnwick::HyperCasual {

class FirebaseAdapterService : public Halvorn::AsyncCoreService {
 protected:
  using Done = std::function<void(bool)>;

  // Starts the native side and calls `done` with the result, now or when the native side answers.
  virtual void StartNative(Done done) = 0;
  // Releases what StartNative made.
  virtual void ReleaseNative() {}

 private:
  void Initialize(Done callback) final;
  void Deinitialize(std::function<void()> callback) final;
};

}  // namespace Tarnwick::HyperCasual
