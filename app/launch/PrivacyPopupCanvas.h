#pragma once
// The terms-and-privacy popup drawn with the engine's UI: an overlay canvas above every other,
// a shade over the whole screen that takes the pointer from what lies below it, and a panel with
// the title, the text, the consents that accepting gives, the two link buttons and the accept
// button. It only draws and raises clicks; what a click does belongs to its caller.

#include "app/launch/PrivacyPopupCalls.h"

namespace Engine {
class Button;
class GameObject;
}  // namespace Engine

namespace App {

struct PrivacyPopupCanvas {
  // Drawn above every canvas of the game.
  static constexpr int kSortingOrder = 32000;
  // Canvas units the panel is laid out in; the canvas scales them to the screen.
  static constexpr float kReferenceWidth = 360, kReferenceHeight = 640;

  Engine::GameObject* root = nullptr;
  Engine::Button* terms = nullptr;
  Engine::Button* privacy = nullptr;
  Engine::Button* accept = nullptr;

  // Builds it in the active scene, kept across scene loads.
  static PrivacyPopupCanvas Build(const PrivacyPopupTexts& texts);
};

}  // namespace App
