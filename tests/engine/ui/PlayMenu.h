#pragma once
// The canvas the drawing tests share: on a 360x640 overlay canvas, a 200x80 "Play" button in the
// centre (a blue image with a white label), a radial fill in the lower-left corner area and a
// picture slot for a texture.

#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderDevice.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiScene.h"

namespace Halvorn::Testing {

inline constexpr Engine::Color kButtonBlue{0.1f, 0.4f, 0.9f, 1};
inline constexpr Engine::Color kFillRed{0.9f, 0.1f, 0.1f, 1};

struct PlayMenu {
  Engine::Canvas* canvas;
  Engine::Image* button;
  Engine::Text* label;
  Engine::Image* fill;
  Engine::RawImage* picture;

  static PlayMenu Build() {
    PlayMenu menu;
    menu.canvas = &UiScene::AddCanvas("Menu");
    Engine::RectTransform& button = UiScene::AddElement("Play", menu.canvas->GetTransform(), {200, 80});
    menu.button = &button.GetGameObject().AddComponent<Engine::Image>();
    menu.button->SetColor(kButtonBlue);
    Engine::RectTransform& label = UiScene::AddElement("Label", button, {0, 0});
    label.SetAnchorMin({0, 0});
    label.SetAnchorMax({1, 1});
    menu.label = &label.GetGameObject().AddComponent<Engine::Text>();
    menu.label->SetText("Play");
    menu.label->SetFontSize(40);
    menu.label->SetAlignment(Engine::TextAnchor::MiddleCenter);
    menu.label->SetRaycastTarget(false);
    Engine::RectTransform& fill = UiScene::AddElement("Fill", menu.canvas->GetTransform(), {100, 100}, {-90, -200});
    menu.fill = &fill.GetGameObject().AddComponent<Engine::Image>();
    menu.fill->SetColor(kFillRed);
    menu.fill->SetType(Engine::Image::Type::Filled);
    menu.fill->SetFillMethod(Engine::Image::FillMethod::Radial360);
    menu.fill->SetFillAmount(0.25f);
    Engine::RectTransform& picture = UiScene::AddElement("Picture", menu.canvas->GetTransform(), {100, 100}, {90, 200});
    menu.picture = &picture.GetGameObject().AddComponent<Engine::RawImage>();
    return menu;
  }
};

}  // namespace Halvorn::Testing

namespace Halvorn::Testing {

// What the play menu's canvas sends to any device: after the camera "Eye" (nothing to draw), an
// overlay pass with the button, the label and then the fill and the picture slot.
inline std::vector<std::string> Names(const std::vector<Engine::DrawRecord>& records) {
  std::vector<std::string> names;
  for (const Engine::DrawRecord& r : records)
    names.push_back(r.camera + ":" + r.renderer + ":" + r.material + ":" + std::to_string(r.subMesh));
  return names;
}

inline std::vector<Engine::DrawRecord> PlayMenuDrawList() {
  return {{"", "Menu", "Default UI Material", 0},
          {"", "Menu", "fonts/DejaVuSans Material", 1},
          {"", "Menu", "Default UI Material", 2}};
}

}  // namespace Halvorn::Testing
