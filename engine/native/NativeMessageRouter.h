#pragma once
// Delivers messages from native code ("call method M of the object named N with texts A...") to
// the receivers registered under that name. The router holds receivers weakly: a receiver is
// reachable for as long as its owner keeps it, and messages for it are dropped once it is gone.
// Message texts are untrusted data: they are handed to the method as they are and never
// interpreted. Register, Send and DeliverPosted belong to the main thread; Post may be called from
// any thread.

#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/native/NativeReceiver.h"

namespace Engine {

class NativeMessageRouter {
 public:
  // Several receivers may share a name; messages go to the earliest registered one still alive.
  void Register(std::string name, const std::shared_ptr<NativeReceiver>& receiver);
  // False when the receiver was not registered under the name.
  bool Unregister(std::string_view name, const NativeReceiver& receiver);
  bool HasReceiver(std::string_view name) const;

  // Calls the method now and gives true. A message for an unknown receiver or method, or with a
  // number of texts the method does not take, is dropped with one warning; a method that throws
  // is reported as an error. Both give false.
  bool Send(std::string_view receiverName, std::string_view methodName, const std::string& argument);
  bool SendArguments(std::string_view receiverName, std::string_view methodName,
                     std::span<const std::string> arguments);

  // Queues a message for the next DeliverPosted, as the platform queues messages that native
  // threads send to the main thread.
  void Post(std::string receiverName, std::string methodName, std::string argument);
  void PostArguments(std::string receiverName, std::string methodName, std::vector<std::string> arguments);
  // Sends the messages queued so far, in order; messages posted meanwhile wait for the next call.
  // Returns how many were delivered.
  std::size_t DeliverPosted();

  // Forgets every receiver and queued message (tests).
  void Clear();

  // The router that native bridges and proxies use.
  static NativeMessageRouter& Main();

 private:
  struct Entry {
    std::string name;
    std::weak_ptr<NativeReceiver> receiver;
  };
  struct Message {
    std::string receiverName;
    std::string methodName;
    std::vector<std::string> arguments;
  };

  std::shared_ptr<NativeReceiver> Find(std::string_view name) const;

  std::vector<Entry> entries_;
  std::mutex postedMutex_;
  std::vector<Message> posted_;
};

}  // namespace Engine
