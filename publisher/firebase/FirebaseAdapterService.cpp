/*
 * Runs the start and stop shared by the adapters: Initialize hands its callback to StartNative,
 * which must report the result itself, while Deinitialize releases and calls back before it
 * returns.
 */
#include "publisher/firebase/FirebaseAdapterService.h"

#include "framework/core/logging/Log.h"
#include "publisher/device/AndroidUtils.h"

namespace Tarnwick::HyperCasual {

void FirebaseAdapterService::Initialize(Done callback) {
  Halvorn::Log::InfoFormat("{0}::Initialize", Halvorn::RuntimeTypeName(*this));
  StartNative(std::move(callback));
}

void FirebaseAdapterService::Deinitialize(std::function<void()> callback) {
  Halvorn::Log::InfoFormat("{0}::Deinitialize", Halvorn::RuntimeTypeName(*this));
  if (!AndroidUtils::IsHmsOnly()) ReleaseNative();
  callback();
}

}  // namespace Tarnwick::HyperCasual
