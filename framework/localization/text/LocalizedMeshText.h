#pragma once
// Localized texts shown on the text renderer of their own scene object: LocalizedMeshText on the
// 3D WorldText, LocalizedMeshTextGUI on the user-interface Text. The renderer is found once and
// held weakly; one removed later is looked up again, and one being destroyed is never called.

#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"
#include "framework/localization/text/LocalizedTextComponent.h"

namespace Halvorn::Localization {

// The renderer of type T on the owner's object, looked up only when the one held is gone.
template <class T>
class SiblingRenderer {
 public:
  T* Get(const Engine::Component& owner) {
    // Being destroyed with its object, the renderer is not called either.
    if (owner.GetGameObject().IsDestroyRequested()) return nullptr;
    T* held = held_.Get();
    if (!held || held->IsDestroyRequested()) {
      held = nullptr;
      for (T* candidate : owner.GetComponents<T>())
        if (!candidate->IsDestroyRequested()) {
          held = candidate;
          break;
        }
      held_ = held;
    }
    return held;
  }

 private:
  Engine::Handle<T> held_;
};

class LocalizedMeshText : public LocalizedTextComponent {
 protected:
  void TextUpdated() override;

 private:
  SiblingRenderer<Engine::WorldText> renderer_;
};

class LocalizedMeshTextGUI : public LocalizedTextComponent {
 protected:
  void TextUpdated() override;

 private:
  SiblingRenderer<Engine::Text> renderer_;
};

}  // namespace Halvorn::Localization
