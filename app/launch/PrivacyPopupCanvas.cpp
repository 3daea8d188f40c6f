/*
 * Builds the popup as a tree of scene objects: a root with the canvas, its scaler and its
 * raycaster, then the shade and the panel under it, then texts and buttons under the panel.
 * AddElement makes each child, and AddText and AddButton put the visible parts on it. Build
 * connects no clicks; it hands back the root and the three buttons for the caller to connect and,
 * in the end, to destroy.
 */
#include "app/launch/PrivacyPopupCanvas.h"

#include <memory>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace App {
namespace {

constexpr Engine::Color kShade{0, 0, 0, 0.6f};
constexpr Engine::Color kPanel{0.97f, 0.97f, 0.97f, 1};
constexpr Engine::Color kInk{0.1f, 0.1f, 0.1f, 1};
constexpr Engine::Color kQuietInk{0.35f, 0.35f, 0.35f, 1};
constexpr Engine::Color kLink{0.85f, 0.9f, 1, 1};
constexpr Engine::Color kLinkInk{0.1f, 0.3f, 0.75f, 1};
constexpr Engine::Color kAccept{0.1f, 0.4f, 0.9f, 1};
constexpr Engine::Color kAcceptInk{1, 1, 1, 1};

Engine::RectTransform& AddElement(const std::string& name, Engine::Transform& parent, Engine::Vector2 size,
                                  Engine::Vector2 position) {
  Engine::GameObject& object = Engine::GameObject::Create(name, std::make_unique<Engine::RectTransform>());
  // The cast holds because the object was created just above with a RectTransform as its
  // transform.
  auto& rect = static_cast<Engine::RectTransform&>(object.GetTransform());
  rect.SetParent(&parent, false);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

// Anchors on the parent's two opposite corners and a size difference of zero make the element
// cover its parent and follow it when it is resized. The shade does so with the screen, a label
// with its button.
void Stretch(Engine::RectTransform& rect) {
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({1, 1});
  rect.SetSizeDelta({0, 0});
  rect.SetAnchoredPosition({0, 0});
}

Engine::Text& AddText(Engine::RectTransform& rect, const std::string& text, int size, Engine::Color color,
                      Engine::FontStyle style = Engine::FontStyle::Normal) {
  auto& label = rect.GetGameObject().AddComponent<Engine::Text>();
  label.SetText(text);
  label.SetFontSize(size);
  label.SetFontStyle(style);
  label.SetColor(color);
  label.SetAlignment(Engine::TextAnchor::MiddleCenter);
  // Player texts are shown as they stand, never read as markup.
  label.SetSupportRichText(false);
  // The label lies over its button's image; out of the pointer's hit test, it leaves the press to
  // that image.
  label.SetRaycastTarget(false);
  return label;
}

Engine::Button& AddButton(const std::string& name, Engine::Transform& parent, Engine::Vector2 size,
                          Engine::Vector2 position, Engine::Color color, const std::string& label, int fontSize,
                          Engine::Color ink) {
  Engine::RectTransform& rect = AddElement(name, parent, size, position);
  auto& image = rect.GetGameObject().AddComponent<Engine::Image>();
  image.SetColor(color);
  auto& button = rect.GetGameObject().AddComponent<Engine::Button>();
  button.SetTargetGraphic(&image);
  // Size and position are placeholders, as Stretch sets both again.
  Engine::RectTransform& text = AddElement("Label", rect, {0, 0}, {0, 0});
  Stretch(text);
  AddText(text, label, fontSize, ink);
  return button;
}

}  // namespace

PrivacyPopupCanvas PrivacyPopupCanvas::Build(const PrivacyPopupTexts& texts) {
  PrivacyPopupCanvas popup;
  Engine::GameObject& root = Engine::GameObject::Create("Privacy Popup", std::make_unique<Engine::RectTransform>());
  popup.root = &root;
  Engine::Object::DontDestroyOnLoad(root);
  auto& canvas = root.AddComponent<Engine::Canvas>();
  canvas.SetSortingOrder(kSortingOrder);
  root.AddComponent<Engine::GraphicRaycaster>();
  auto& scaler = root.AddComponent<Engine::CanvasScaler>();
  scaler.SetUiScaleMode(Engine::ScaleMode::ScaleWithScreenSize);
  scaler.SetReferenceResolution({kReferenceWidth, kReferenceHeight});
  // Width and height count equally. In a 1280x720 window the width is 3.56 times the reference and
  // the height 1.125 times; scaled by width alone, the 440-unit panel would be about 1564 pixels
  // high and run off the screen.
  scaler.SetMatchWidthOrHeight(0.5f);

  // A raycast target over everything: the game below gets no pointer while the popup is open.
  Engine::RectTransform& shade = AddElement("Shade", root.GetTransform(), {0, 0}, {0, 0});
  Stretch(shade);
  shade.GetGameObject().AddComponent<Engine::Image>().SetColor(kShade);

  // Made after the shade, so that as the later sibling it is drawn over it and its buttons get the
  // pointer first.
  Engine::RectTransform& panel = AddElement("Panel", root.GetTransform(), {320, 440}, {0, 0});
  panel.GetGameObject().AddComponent<Engine::Image>().SetColor(kPanel);
  AddText(AddElement("Title", panel, {290, 44}, {0, 180}), texts.title, 24, kInk, Engine::FontStyle::Bold);
  AddText(AddElement("Content", panel, {290, 110}, {0, 100}), texts.content, 16, kInk);
  AddText(AddElement("Consents", panel, {290, 50}, {0, 20}), "Accepting gives: " + GrantedConsentNames(), 12,
          kQuietInk);
  // The two link buttons are 140 wide with 150 between their positions, which leaves a gap of 10
  // units.
  popup.terms = &AddButton("Terms", panel, {140, 44}, {-75, -60}, kLink, texts.termsLabel, 14, kLinkInk);
  popup.privacy = &AddButton("Privacy", panel, {140, 44}, {75, -60}, kLink, texts.privacyLabel, 14, kLinkInk);
  popup.accept = &AddButton("Accept", panel, {280, 56}, {0, -160}, kAccept, texts.acceptLabel, 20, kAcceptInk);
  // The pointers do not own anything: they are good until the root is destroyed, which takes the
  // buttons with it.
  return popup;
}

}  // namespace App
