#pragma once
// A listener handed to native code as a call argument: native code calls its named methods with
// text arguments, on any thread. Each call is posted to the main thread as a message of the router
// to the listener's own receiver, so it runs when the router next delivers (once a frame), never
// inside the native call. The receiver belongs to whoever made the listener: once its owner drops
// it, later calls reach nothing and are dropped with a warning.

#include <memory>
#include <string>
#include <vector>

#include "engine/native/NativeMessageRouter.h"
#include "engine/native/NativeReceiver.h"

namespace Engine {

class NativeListener {
 public:
  // Registers `receiver` with the router under a name of its own. Main thread, as Register is.
  NativeListener(std::string interfaceName, const std::shared_ptr<NativeReceiver>& receiver,
                 NativeMessageRouter& router = NativeMessageRouter::Main());

  // The native interface the listener stands for.
  const std::string& InterfaceName() const { return interfaceName_; }
  // The name its messages are posted to; unique in the process.
  const std::string& ReceiverName() const { return receiverName_; }

  // What native code does: queues the call of `method` with `arguments`. Any thread.
  void Invoke(std::string method, std::vector<std::string> arguments) const;

 private:
  std::string interfaceName_;
  std::string receiverName_;
  NativeMessageRouter& router_;
};

}  // namespace Engine
