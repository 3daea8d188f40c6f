/*
 * Resolves a receiver name and method name to a callable and runs it, either at once or from a
 * queue. Send and Post wrap their single text and go through SendArguments and PostArguments;
 * DeliverPosted later feeds queued messages to SendArguments. Only the queue is guarded by the
 * mutex, so the list of receivers must stay on the main thread.
 */
#include "engine/native/NativeMessageRouter.h"

#include <algorithm>

#include "engine/core/Diagnostics.h"

namespace Engine {

void NativeMessageRouter::Register(std::string name, const std::shared_ptr<NativeReceiver>& receiver) {
  // Expired entries are cleared out only here, so until the next Register the lookups have to step
  // over them.
  std::erase_if(entries_, [](const Entry& e) { return e.receiver.expired(); });
  entries_.push_back({std::move(name), receiver});
}

bool NativeMessageRouter::Unregister(std::string_view name, const NativeReceiver& receiver) {
  // Both name and identity must match, since receivers may share a name. An expired entry locks to
  // null and so never matches.
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.name == name && e.receiver.lock().get() == &receiver; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

std::shared_ptr<NativeReceiver> NativeMessageRouter::Find(std::string_view name) const {
  for (const auto& entry : entries_) {
    if (entry.name != name) continue;
    // An expired entry does not end the search: a later live receiver of the same name takes over.
    if (auto receiver = entry.receiver.lock()) return receiver;
  }
  return nullptr;
}

bool NativeMessageRouter::HasReceiver(std::string_view name) const { return Find(name) != nullptr; }

bool NativeMessageRouter::Send(std::string_view receiverName, std::string_view methodName,
                               const std::string& argument) {
  return SendArguments(receiverName, methodName, std::span<const std::string>(&argument, 1));
}

bool NativeMessageRouter::SendArguments(std::string_view receiverName, std::string_view methodName,
                                        std::span<const std::string> arguments) {
  // This shared pointer keeps the receiver alive while its method is looked up and run, even if
  // its owner drops it meanwhile.
  const auto receiver = Find(receiverName);
  if (!receiver) {
    Diagnostics::Warning("Native message '" + std::string(methodName) + "' for unknown receiver '" +
                         std::string(receiverName) + "' dropped");
    return false;
  }
  const auto* found = receiver->FindMethod(methodName);
  if (!found) {
    Diagnostics::Warning("Native receiver '" + std::string(receiverName) + "' has no method '" +
                         std::string(methodName) + "'; message dropped");
    return false;
  }
  if (found->argumentCount != arguments.size()) {
    Diagnostics::Warning("Native method '" + std::string(receiverName) + "." + std::string(methodName) + "' takes " +
                         std::to_string(found->argumentCount) + " texts, not " + std::to_string(arguments.size()) +
                         "; message dropped");
    return false;
  }
  // A copy, so the method may replace itself or drop its receiver while it runs.
  const NativeReceiver::ListMethod method = found->call;
  try {
    method(arguments);
    return true;
  } catch (...) {
    // The exception stops here, so one failing method does not keep DeliverPosted from the
    // messages after it.
    Diagnostics::ReportCurrentException("native method '" + std::string(receiverName) + "." + std::string(methodName) +
                                        "'");
    return false;
  }
}

void NativeMessageRouter::Post(std::string receiverName, std::string methodName, std::string argument) {
  std::vector<std::string> arguments;
  arguments.push_back(std::move(argument));
  PostArguments(std::move(receiverName), std::move(methodName), std::move(arguments));
}

void NativeMessageRouter::PostArguments(std::string receiverName, std::string methodName,
                                        std::vector<std::string> arguments) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back({std::move(receiverName), std::move(methodName), std::move(arguments)});
}

std::size_t NativeMessageRouter::DeliverPosted() {
  std::vector<Message> messages;
  {
    std::lock_guard lock(postedMutex_);
    // Taking the whole queue and releasing the lock before any method runs lets a method post
    // without deadlock; its message lands in the emptied queue for the next call.
    messages.swap(posted_);
  }
  std::size_t delivered = 0;
  for (const auto& message : messages) {
    // Dropped and failed messages are not counted or queued again: of three messages with one for
    // an unknown receiver, the result is 2.
    delivered += SendArguments(message.receiverName, message.methodName, message.arguments) ? 1 : 0;
  }
  return delivered;
}

void NativeMessageRouter::Clear() {
  entries_.clear();
  std::lock_guard lock(postedMutex_);
  posted_.clear();
}

NativeMessageRouter& NativeMessageRouter::Main() {
  static NativeMessageRouter router;
  return router;
}

}  // namespace Engine
