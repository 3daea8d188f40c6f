#pragma once
// The framework started headless with the user interface in the frame: labels and localized text
// components on elements of an overlay canvas, drawn with DejaVu Sans through FreeType. Optionally
// on a render device of the test's own (a GL one), with a camera clearing to black.

#include <memory>
#include <string>

#include "engine/files/ApplicationPaths.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/text/DefaultFont.h"
#include "engine/text/FontAsset.h"
#include "engine/text/FontFace.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "framework/core/text/FontUtility.h"
#include "framework/localization/label/Label.h"
#include "tests/framework/localization/LocalizationFixture.h"

namespace Halvorn::Testing {

// Translations of the label tests: English, French and Hebrew, with an Arabic line under
// "arabic" in every language.
inline constexpr const char* kLabelTranslations = R"({
  "english": {"hello": "Hello", "colour": "red", "count": "{0} of {1}", "open": "{",
              "long": "The quick brown fox jumps over the lazy dog",
              "arabic": "\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"},
  "french": {"hello": "Bonjour", "colour": "rouge", "count": "{0} sur {1}",
             "long": "Portez ce vieux whisky au juge blond qui fume"},
  "hebrew": {"hello": "\u05e9\u05dc\u05d5\u05dd", "colour": "\u05d0\u05d3\u05d5\u05dd",
             "long": "\u05e2\u05d8\u05dc\u05e3 \u05d0\u05d1\u05e7 \u05e0\u05e1 \u05d3\u05e8\u05da \u05de\u05d6\u05d2\u05d3\u05e8\u05d5"}})";

class LabelSceneTest : public LocalizationTest {
 protected:
  static constexpr int kScreenWidth = 360, kScreenHeight = 640;

  // The built-in font (the fallback of labels whose font lacks a character) from the shipped
  // content.
  LabelSceneTest() {
    SetSection("", kLanguages, kLabelTranslations);
    Engine::ApplicationPaths paths = Engine::Paths::Current();
    paths.contentPath = HALVORN_ASSETS_DIR;
    Engine::Paths::Set(paths);
    ForgetDefaultFont();
  }
  ~LabelSceneTest() override {
    ui_.reset();
    render_.reset();
    Engine::Screen::Reset();
    ForgetDefaultFont();
  }
  static void ForgetDefaultFont() {
    Engine::ResetDefaultFontAsset();
    Utility::FontUtility::SetDefaultFont(nullptr);
  }

  // The framework started and the UI in the frame, drawn on `device` when one is given.
  void StartScene(Engine::RenderDevice* device = nullptr) {
    Engine::Screen::SetSize(kScreenWidth, kScreenHeight);
    if (device) render_ = std::make_unique<Engine::RenderSystem>(frames_.Scenes(), *device);
    ui_ = std::make_unique<Engine::UiSystem>(frames_.Scenes(), render_.get());
    ASSERT_TRUE(Start());
    if (device) {
      Engine::GameObject& eye = Engine::GameObject::Create("Eye");
      eye.GetTransform().SetPosition({0, 0, -10});
      eye.AddComponent<Engine::Camera>().SetBackgroundColor({0, 0, 0, 1});
    }
    Engine::GameObject& canvas = Engine::GameObject::Create("Canvas", std::make_unique<Engine::RectTransform>());
    canvas.AddComponent<Engine::Canvas>();
    canvas_ = &static_cast<Engine::RectTransform&>(canvas.GetTransform());
    frames_.Run();
  }

  // An element of `size` centred on the canvas, holding a component of type T.
  template <class T = UI::Label>
  T& Add(const std::string& name, Engine::Vector2 size, bool withFont = true) {
    Engine::GameObject& object = Engine::GameObject::Create(name, std::make_unique<Engine::RectTransform>());
    auto& rect = static_cast<Engine::RectTransform&>(object.GetTransform());
    rect.SetParent(canvas_, false);
    rect.SetSizeDelta(size);
    T& component = object.AddComponent<T>();
    if constexpr (std::is_base_of_v<Engine::Text, T>)
      if (withFont) component.SetFont(Font());
    return component;
  }

  static Engine::RectTransform& RectOf(Engine::Component& component) {
    return static_cast<Engine::RectTransform&>(component.GetTransform());
  }

  static std::shared_ptr<Engine::FontAsset> Font() {
    static std::shared_ptr<Engine::FontAsset> font = [] {
      std::string error;
      auto face = Engine::FontFace::FromFile(HALVORN_ASSETS_DIR "/fonts/DejaVuSans.ttf", error);
      EXPECT_TRUE(face) << error;
      return std::make_shared<Engine::FontAsset>(face, std::vector<std::shared_ptr<Engine::FontFace>>{});
    }();
    return font;
  }

  Engine::RectTransform* canvas_ = nullptr;
  std::unique_ptr<Engine::RenderSystem> render_;
  std::unique_ptr<Engine::UiSystem> ui_;
};

// A label that counts its completed layouts.
class CountingLabel : public UI::Label {
 public:
  int updates = 0;

 protected:
  void UpdatedInternal() override { ++updates; }
};

}  // namespace Halvorn::Testing
