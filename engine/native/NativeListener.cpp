#include "engine/native/NativeListener.h"

#include <atomic>

namespace Engine {
namespace {

std::atomic<unsigned long long> nextListener{1};

}  // namespace

NativeListener::NativeListener(std::string interfaceName, const std::shared_ptr<NativeReceiver>& receiver,
                               NativeMessageRouter& router)
    : interfaceName_(std::move(interfaceName)),
      // '#' and the counter keep it apart from the names of scene objects and other listeners.
      receiverName_(interfaceName_ + "#listener" + std::to_string(nextListener.fetch_add(1))),
      router_(router) {
  router_.Register(receiverName_, receiver);
}

void NativeListener::Invoke(std::string method, std::vector<std::string> arguments) const {
  router_.PostArguments(receiverName_, std::move(method), std::move(arguments));
}

}  // namespace Engine
