#pragma once
// Small UI scenes for tests: a scene system run frame by frame, a render system on the device the
// test gives (the null device unless one is passed), the UI system, and helpers that make canvases
// and elements. The screen takes the device's size, as the window does.

#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/HeadlessFrames.h"

namespace Halvorn::Testing {

class UiScene {
 public:
  // Each frame lasts `frameSeconds` of real time.
  explicit UiScene(int width = 360, int height = 640, double frameSeconds = 0.25)
      : frames_(frameSeconds),
        null_(width, height),
        device_(&null_),
        render_(frames_.Scenes(), *device_),
        ui_(frames_.Scenes(), &render_) {
    Engine::Screen::SetSize(width, height);
    Engine::Input::Reset();
  }
  explicit UiScene(Engine::RenderDevice& device)
      : null_(device.Width(), device.Height()),
        device_(&device),
        render_(frames_.Scenes(), device),
        ui_(frames_.Scenes(), &render_) {
    Engine::Screen::SetSize(device.Width(), device.Height());
    Engine::Input::Reset();
  }
  // Pointers held by a script stay held otherwise, into the next test.
  ~UiScene() {
    Engine::Screen::Reset();
    Engine::Input::Reset();
  }
  UiScene(const UiScene&) = delete;
  UiScene& operator=(const UiScene&) = delete;

  void Run(int frames = 1) { frames_.Run(frames); }
  void Resize(int width, int height) {
    null_.Resize(width, height);
    Engine::Screen::SetSize(width, height);
  }
  HeadlessFrames& Frames() { return frames_; }
  Engine::RenderDevice& Device() { return *device_; }
  Engine::UiSystem& Ui() { return ui_; }
  Engine::RenderSystem& Render() { return render_; }

  // An overlay canvas with a raycaster; with a reference resolution, a scaler matching it.
  static Engine::Canvas& AddCanvas(const std::string& name, Engine::Vector2 reference = {0, 0}, float match = 0.5f) {
    Engine::GameObject& object = Engine::GameObject::Create(name, std::make_unique<Engine::RectTransform>());
    Engine::Canvas& canvas = object.AddComponent<Engine::Canvas>();
    object.AddComponent<Engine::GraphicRaycaster>();
    if (reference.x > 0) {
      auto& scaler = object.AddComponent<Engine::CanvasScaler>();
      scaler.SetUiScaleMode(Engine::ScaleMode::ScaleWithScreenSize);
      scaler.SetReferenceResolution(reference);
      scaler.SetMatchWidthOrHeight(match);
    }
    return canvas;
  }

  // An element under `parent` with the given placement.
  static Engine::RectTransform& AddElement(const std::string& name, Engine::Transform& parent, Engine::Vector2 size,
                                           Engine::Vector2 anchored = {0, 0}) {
    Engine::GameObject& object = Engine::GameObject::Create(name, std::make_unique<Engine::RectTransform>());
    auto& rect = static_cast<Engine::RectTransform&>(object.GetTransform());
    rect.SetParent(&parent, false);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(anchored);
    return rect;
  }

 private:
  HeadlessFrames frames_;
  Engine::NullRenderDevice null_;
  Engine::RenderDevice* device_;
  Engine::RenderSystem render_;
  Engine::UiSystem ui_;
};

}  // namespace Halvorn::Testing
