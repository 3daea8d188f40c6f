#pragma once
// One handed-out cross-promotion ad. An ad object serves one display: once disposed, Show raises
// the disposed error (Exceptions::Throw) and the caller asks the service for a new ad. Impress asks
// for the impression report; how often an ad reports is its format's rule. Handlers may be added
// and removed from any thread.

#include "engine/core/Event.h"

namespace Halvorn::CrossPromo {

class IAd : public Engine::EventSource<IAd> {
 public:
  static constexpr const char* DisposedError =
      "This ad is disposed and should no longer be used. Request new ad through the service.";

  IAd() = default;
  IAd(const IAd&) = delete;
  IAd& operator=(const IAd&) = delete;
  virtual ~IAd() = default;

  Engine::Event<IAd> Shown;
  Engine::Event<IAd> Hidden;
  Engine::Event<IAd> ShowFailed;
  Engine::Event<IAd> Clicked;

  virtual void Show() = 0;
  virtual void Click() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  virtual void Impress() = 0;
};

}  // namespace Halvorn::CrossPromo
