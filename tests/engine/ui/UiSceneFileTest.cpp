// UI components and rect transforms read from scene files, and the values that fail a load.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/render/RenderTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSource.h"
#include "engine/scene/SceneTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/CaseNames.h"

namespace {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;

// Each test builds its scene from JSON held in `text`, through the same LoadScene call a running
// program would make. Load fills `text` from two pieces; a test needing another shape sets it
// directly and calls LoadScene itself.
class UiSceneFiles : public testing::Test {
 protected:
  // The scene, render and UI types are registered before any load, because the JSON names them by
  // strings such as "Engine.Canvas".
  UiSceneFiles() {
    Engine::RegisterSceneTypes();
    Engine::RegisterRenderTypes();
    Engine::RegisterUiTypes();
    // The callback reads `text` when the scene is loaded, not when it is added, so a test can set
    // the JSON after construction. "Text" is the name LoadScene asks for; "Scenes/Menu" is the
    // name handed to the reader, which the failure tests look for in the errors.
    source->Add("Text",
                [this](Engine::Scene, std::string& error) { return reader.BuildScene("Scenes/Menu", text, error); });
    scenes.SetSceneSource(source);
  }
  // A canvas object "Menu" with `components`, holding a child "Play" placed by `transform`.
  bool Load(const std::string& components, const std::string& transform = R"({"type": "Engine.RectTransform"})") {
    // `components` goes between the array's brackets, so it must be a comma-separated list of
    // objects without brackets of its own. `transform` stands as a whole value and must bring its
    // own braces.
    text =
        R"({"format": "scene", "version": 1, "objects": [{"name": "Menu", "transform": {"type": "Engine.RectTransform"},
      "components": [)" +
        components + R"(], "children": [{"name": "Play", "transform": )" + transform + "}]}]}";
    return scenes.LoadScene("Text", Engine::LoadSceneMode::Additive);
  }

  // This lookup answers every name with nothing, so a scene in these tests has to be complete in
  // its own JSON.
  Engine::SceneFileReader reader{[](std::string_view) -> std::optional<std::string> { return std::nullopt; }};
  // Declared before `scenes`, so it is destroyed after the manager whose source callback reads it
  // through `this`.
  std::string text;
  Engine::SceneManager scenes;
  // Created by its initializer before the constructor body runs, which already calls Add on it.
  std::shared_ptr<Engine::FunctionSceneSource> source = std::make_shared<Engine::FunctionSceneSource>();
};

// Reads back values chosen to be told apart, such as a size delta of (-20, 80) and an anchored
// position of (0, -30), so swapped fields or axes would show.
TEST_F(UiSceneFiles, ReadRectTransformsCanvasesScalersAndGroups) {
  ASSERT_TRUE(
      Load(R"(
    {"type": "Engine.Canvas", "fields": {"renderMode": "ScreenSpaceOverlay", "sortingOrder": 3}},
    {"type": "Engine.UI.CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
      "matchWidthOrHeight": 0.5}},
    {"type": "Engine.UI.GraphicRaycaster"},
    {"type": "Engine.CanvasGroup", "fields": {"alpha": 0.5, "blocksRaycasts": false}})",
           R"({"type": "Engine.RectTransform", "scale": [2, 2, 1], "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1],
                       "pivot": [0.5, 1], "sizeDelta": [-20, 80], "anchoredPosition": [0, -30]}})"));
  GameObject* menu = GameObject::Find("Menu");
  ASSERT_NE(menu, nullptr);
  const auto* canvas = menu->GetComponent<Engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->SortingOrder(), 3);
  const auto* scaler = menu->GetComponent<Engine::CanvasScaler>();
  EXPECT_EQ(scaler->UiScaleMode(), Engine::ScaleMode::ScaleWithScreenSize);
  EXPECT_EQ(scaler->ReferenceResolution(), Vector2(1080, 1920));
  EXPECT_FLOAT_EQ(menu->GetComponent<Engine::CanvasGroup>()->Alpha(), 0.5f);
  EXPECT_FALSE(menu->GetComponent<Engine::CanvasGroup>()->BlocksRaycasts());

  // The cast gives null if the loader made some other transform, so the assertion below also
  // checks that the "type" in the file was honoured.
  auto* play = dynamic_cast<RectTransform*>(&GameObject::Find("Menu/Play")->GetTransform());
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->AnchorMin(), Vector2(0, 1));
  EXPECT_EQ(play->AnchorMax(), Vector2(1, 1));
  EXPECT_EQ(play->Pivot(), Vector2(0.5f, 1));
  EXPECT_EQ(play->SizeDelta(), Vector2(-20, 80));
  EXPECT_EQ(play->AnchoredPosition(), Vector2(0, -30));
  // The scale stands beside "fields" in the JSON, not inside it, so this covers a separate path
  // from the rect values above.
  EXPECT_EQ(play->LocalScale(), Engine::Vector3(2, 2, 1));
}

TEST_F(UiSceneFiles, ReadImagesTextsAndButtonsWhoseClickIsBound) {
  // Written out in full because Load's template has a single child without components, while this
  // scene needs a sibling for the click to reach and a label below the button.
  text = R"({"format": "scene", "version": 1, "objects": [
    {"name": "Menu", "transform": {"type": "Engine.RectTransform"}, "components": [{"type": "Engine.Canvas"}], "children": [
      {"id": "hint", "name": "Hint", "transform": {"type": "Engine.RectTransform"}},
      {"name": "Play", "transform": {"type": "Engine.RectTransform", "fields": {"sizeDelta": [200, 80]}}, "components": [
        {"type": "Engine.UI.Image", "fields": {"color": [0.1, 0.4, 0.9, 1], "type": "Filled", "fillMethod": "Radial360",
          "fillAmount": 2, "fillOrigin": 2, "fillClockwise": false, "raycastTarget": true}},
        {"type": "Engine.UI.Button", "fields": {"interactable": true, "colors": {"pressedColor": [0.5, 0.5, 0.5, 1]},
          "onClick": [{"target": "hint", "method": "SetActive", "argument": false}]}}],
       "children": [{"name": "Label", "transform": {"type": "Engine.RectTransform"}, "components": [
        {"type": "Engine.UI.Text", "fields": {"text": "Play", "fontSize": 40, "fontStyle": "Bold", "alignment": "MiddleCenter",
          "horizontalOverflow": "Overflow", "raycastTarget": false}}]}]}]}]})";
  ASSERT_TRUE(scenes.LoadScene("Text", Engine::LoadSceneMode::Additive));
  GameObject* play = GameObject::Find("Menu/Play");
  ASSERT_NE(play, nullptr);
  // A fill amount of 2 loads and reads back as 1, whereas a scaler's match of 1.5 fails the whole
  // load in the cases further down.
  const auto* image = play->GetComponent<Engine::Image>();
  EXPECT_EQ(image->GetType(), Engine::Image::Type::Filled);
  EXPECT_EQ(image->FillAmount(), 1);  // clamped
  EXPECT_EQ(image->FillOrigin(), 2);
  EXPECT_FALSE(image->FillClockwise());
  const auto* label = GameObject::Find("Menu/Play/Label")->GetComponent<Engine::Text>();
  EXPECT_EQ(label->GetText(), "Play");
  EXPECT_EQ(label->FontSize(), 40);
  EXPECT_EQ(label->GetFontStyle(), Engine::FontStyle::Bold);
  EXPECT_EQ(label->Alignment(), Engine::TextAnchor::MiddleCenter);
  EXPECT_FALSE(label->RaycastTarget());
  auto* button = play->GetComponent<Engine::Button>();
  // The file gives only the pressed colour of the button's colour block, so a partial "colors"
  // object has to load.
  EXPECT_EQ(button->Colors().pressedColor, (Engine::Color{0.5f, 0.5f, 0.5f, 1}));
  ASSERT_EQ(button->OnClickBindings().Count(), 1u);
  // The binding's target "hint" is the object's "id" in the file; the lookup here uses its name,
  // "Hint", in the hierarchy.
  GameObject* hint = GameObject::Find("Menu/Hint");
  ASSERT_NE(hint, nullptr);
  // Pressing runs the loaded binding, SetActive with the argument false, which proves that both
  // the target and the argument were resolved and not just counted.
  button->Press();
  EXPECT_FALSE(hint->ActiveSelf());
}

// One scene that must not load: `components` and `transform` go straight to Load, and `named` is
// text the error has to contain. The names become test names, so they must be unique and made of
// letters, digits or underscores.
struct BadValue {
  const char* name;
  const char* components;
  const char* transform;
  const char* named;  // in the failure
};

std::string CaseName(const BadValue& c) { return c.name; }

class MalformedUiValues : public UiSceneFiles, public testing::WithParamInterface<BadValue> {};

// A single bad value must reject the whole scene: nothing of "Menu" may remain, and an object made
// before the load must survive it.
TEST_P(MalformedUiValues, FailTheLoadNamingFileObjectAndField) {
  // Set up before Load so that the errors raised during it are captured.
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  GameObject::Create("Kept");
  EXPECT_FALSE(Load(GetParam().components, GetParam().transform));
  EXPECT_EQ(GameObject::Find("Menu"), nullptr);
  EXPECT_NE(GameObject::Find("Kept"), nullptr);
  const std::string errors = testing::PrintToString(diagnostics.Messages(Engine::Severity::Error));
  EXPECT_TRUE(diagnostics.Contains("Scenes/Menu")) << errors;
  EXPECT_TRUE(diagnostics.Contains("Menu")) << errors;
  EXPECT_TRUE(diagnostics.Contains(GetParam().named)) << errors;
}

// A valid transform for the cases whose fault lies in the components, so that only one thing can
// fail the load.
constexpr const char* kPlain = R"({"type": "Engine.RectTransform"})";

// The first four cases spoil a scaler: a reference size must be above zero on both axes, and the
// match must stay within 0 to 1. The last four pair a plain raycaster with a bad transform. For
// the anchor [0, "top"] the error names 'y', the axis holding the string.
INSTANTIATE_TEST_SUITE_P(
    Ui, MalformedUiValues,
    testing::Values(BadValue{"ZeroReferenceWidth",
                             R"({"type": "Engine.UI.CanvasScaler", "fields": {"referenceResolution": [0, 1920]}})",
                             kPlain, "'referenceResolution'"},
                    BadValue{"NegativeReferenceHeight",
                             R"({"type": "Engine.UI.CanvasScaler", "fields": {"referenceResolution": [1080, -1]}})",
                             kPlain, "'referenceResolution'"},
                    BadValue{"MatchAboveOne",
                             R"({"type": "Engine.UI.CanvasScaler", "fields": {"matchWidthOrHeight": 1.5}})", kPlain,
                             "'matchWidthOrHeight'"},
                    BadValue{"MatchBelowZero",
                             R"({"type": "Engine.UI.CanvasScaler", "fields": {"matchWidthOrHeight": -0.1}})", kPlain,
                             "'matchWidthOrHeight'"},
                    BadValue{"UnknownTransformType", R"({"type": "Engine.UI.GraphicRaycaster"})",
                             R"({"type": "Engine.Flexible"})", "'Engine.Flexible'"},
                    BadValue{"TransformFieldsWithoutType", R"({"type": "Engine.UI.GraphicRaycaster"})",
                             R"({"fields": {"pivot": [0, 0]}})", "\"type\""},
                    BadValue{"UnknownRectField", R"({"type": "Engine.UI.GraphicRaycaster"})",
                             R"({"type": "Engine.RectTransform", "fields": {"anchors": [0, 0]}})", "'anchors'"},
                    BadValue{"AnchorNotANumber", R"({"type": "Engine.UI.GraphicRaycaster"})",
                             R"({"type": "Engine.RectTransform", "fields": {"anchorMin": [0, "top"]}})", "'y'"}),
    Halvorn::Testing::NameOfCase{});

}  // namespace
