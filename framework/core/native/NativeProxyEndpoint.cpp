/*
 * On enable, gathers method names from the registered types of the object's components and gives
 * the router one receiver with a handler per name; on disable, withdraws it. A handler calls
 * Deliver, which walks the components afresh and invokes the method on those that have it. A
 * separate pump component drains the router's posted messages each frame.
 */
#include "framework/core/native/NativeProxyEndpoint.h"

#include <set>
#include <string>
#include <typeindex>

#include "engine/core/TypeRegistry.h"
#include "engine/native/NativeMessageRouter.h"
#include "engine/scene/GameObject.h"

namespace Halvorn::Native {
namespace {

bool TakesNativeArgument(const Engine::MethodInfo& method) {
  return method.Argument() == Engine::ArgumentKind::String || method.Argument() == Engine::ArgumentKind::None;
}

// Recurses through the bases, so inherited methods count too; the set merges a name found in
// several types into one handler.
void CollectMethodNames(const Engine::TypeInfo& type, std::set<std::string>& names) {
  for (const Engine::MethodInfo& method : type.Methods())
    if (TakesNativeArgument(method)) names.insert(method.Name());
  for (const auto& base : type.Bases()) CollectMethodNames(*base.type, names);
}

const Engine::TypeInfo* RegisteredTypeOf(const Engine::Component& component) {
  // typeid on the reference gives the dynamic type, so a derived component is looked up as its own
  // class.
  const Engine::TypeInfo* type = Engine::Types::Find(std::type_index(typeid(component)));
  return type && type->IsRegistered() ? type : nullptr;
}

}  // namespace

void NativeProxyEndpoint::OnEnable() {
  std::set<std::string> names;
  const Engine::GameObject& object = GetGameObject();
  for (std::size_t i = 0; i < object.ComponentCount(); ++i)
    if (const Engine::TypeInfo* type = RegisteredTypeOf(object.ComponentAt(i))) CollectMethodNames(*type, names);

  receiver_ = std::make_shared<Engine::NativeReceiver>();
  for (const std::string& name : names)
    receiver_->SetMethod(name, [this, name](const std::string& argument) { Deliver(name, argument); });
  // Remembered because the object may be renamed while enabled, and OnDisable must unregister
  // under the name used here.
  registeredName_ = Name();
  Engine::NativeMessageRouter::Main().Register(registeredName_, receiver_);
}

void NativeProxyEndpoint::OnDisable() {
  if (receiver_) Engine::NativeMessageRouter::Main().Unregister(registeredName_, *receiver_);
  receiver_.reset();
}

void NativeProxyEndpoint::Deliver(const std::string& method, const std::string& argument) const {
  const Engine::GameObject& object = GetGameObject();
  // Counted first: a method may add components to the object.
  const std::size_t count = object.ComponentCount();
  // The second bound keeps the index valid if a method removes components.
  for (std::size_t i = 0; i < count && i < object.ComponentCount(); ++i) {
    Engine::Component& component = object.ComponentAt(i);
    const Engine::TypeInfo* type = RegisteredTypeOf(component);
    const Engine::MethodInfo* found = type ? type->FindMethod(method) : nullptr;
    if (!found || !TakesNativeArgument(*found)) continue;
    // A method without parameters gets an empty value, and the message's text is dropped for it.
    const Engine::MethodArgument value =
        found->Argument() == Engine::ArgumentKind::String ? Engine::MethodArgument(argument) : Engine::MethodArgument();
    // A failing call is reported by the registry; the other components still get the message.
    type->InvokeMethod(dynamic_cast<void*>(&component), method, value);
  }
}

void NativeMessagePump::Update() { Engine::NativeMessageRouter::Main().DeliverPosted(); }

}  // namespace Halvorn::Native
