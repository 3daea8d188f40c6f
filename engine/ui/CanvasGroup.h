#pragma once
// Settings for an element and everything under it: an alpha that multiplies what they draw,
// whether their controls are interactable and whether they block the pointer. Nested groups
// combine (alphas multiply; one group that is not interactable or does not block is enough)
// unless a group ignores the groups above it.

#include "engine/ui/UIBehaviour.h"

namespace Engine {

class GameObject;

class CanvasGroup final : public UIBehaviour {
 public:
  CanvasGroup() = default;
  CanvasGroup(const CanvasGroup&) = default;

  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha);
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool blocks);
  bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool ignore);

  void OnEnable() override;
  void OnDisable() override;

  // The combined settings of the enabled groups on `object` and above it.
  struct Combined {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static Combined Of(const GameObject& object);

  bool Validate(std::string& problem) const override;

 private:
  void Changed();

  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace Engine
