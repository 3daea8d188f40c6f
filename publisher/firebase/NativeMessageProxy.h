#pragma once
// A receiving object's component that hands the native messages it gets to the service that
// made it, until the service lets go of it. Each adapter registers its own subclass with the
// message methods native code calls.

#include <functional>
#include <map>
#include <string>

#include "engine/scene/Component.h"

namespace Tarnwick::HyperCasual {

class NativeMessageProxy : public Engine::Component {
 public:
  using Handler = std::function<void(const std::string& argument)>;

  void SetHandler(const std::string& method, Handler handler) { handlers_[method] = std::move(handler); }
  // Later messages reach nothing.
  void Detach() { handlers_.clear(); }

 protected:
  void Forward(const std::string& method, const std::string& argument) const {
    const auto it = handlers_.find(method);
    if (it == handlers_.end()) return;
    const Handler handler = it->second;  // a copy: the handler may detach the proxy
    handler(argument);
  }

 private:
  std::map<std::string, Handler> handlers_;
};

// Makes the proxy of type T under `name` (and the pump that delivers native messages), or finds
// the one that exists.
template <class T>
T& AttachProxy(const std::string& name);
// Switches the proxy off at once, so its name takes no more messages, and destroys it.
template <class T>
void ReleaseProxy(const std::string& name);

}  // namespace Tarnwick::HyperCasual

#include "framework/core/native/NativeProxyUtility.h"

namespace Tarnwick::HyperCasual {

template <class T>
T& AttachProxy(const std::string& name) {
  return Halvorn::Native::NativeProxyUtility::GetOrAddNativeProxy<T>(name);
}

template <class T>
void ReleaseProxy(const std::string& name) {
  if (T* proxy = Halvorn::Native::NativeProxyUtility::GetNativeProxy<T>(name)) {
    proxy->Detach();
    proxy->GetGameObject().SetActive(false);
  }
  Halvorn::Native::NativeProxyUtility::RemoveNativeProxy<T>(name);
}

}  // namespace Tarnwick::HyperCasual
