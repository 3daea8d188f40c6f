// Pointer events, headless, from scripted input: what a press, a release and a drag reach
// through buttons, blockers, groups, texts and drag handlers, and what stays safe when handlers
// destroy what they stand on.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/StandaloneInputModule.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiScene.h"
#include "tests/support/CaseNames.h"

namespace {

using Engine::Button;
using Engine::GameObject;
using Engine::Image;
using Engine::PointerEventData;
using Engine::RectTransform;
using Engine::Vector2;
using Halvorn::Testing::UiScene;

// Records the drag events it gets; with `silent` it takes them and does nothing.
class DragRecorder : public Engine::UIBehaviour,
                     public Engine::IBeginDragHandler,
                     public Engine::IDragHandler,
                     public Engine::IEndDragHandler {
 public:
  void OnBeginDrag(PointerEventData&) override { ++begins; }
  void OnDrag(PointerEventData& data) override {
    ++drags;
    moved += data.delta;
  }
  void OnEndDrag(PointerEventData&) override { ++ends; }
  int begins = 0, drags = 0, ends = 0;
  Vector2 moved;
};

// Each test starts with its own 360x640 scene holding an event system, an input module and a
// canvas. Buttons made by AddButton append their names to `clicks`, so a test compares that list
// with the clicks it expects, in order. The helpers are public because the builders in TapCase are
// lambdas outside the class and call AddButton through a Routing reference.
class Routing : public testing::Test {
 protected:
  Routing() {
    GameObject& events = GameObject::Create("Event System");
    events.AddComponent<Engine::EventSystem>();
    events.AddComponent<Engine::StandaloneInputModule>();
    canvas = &UiScene::AddCanvas("Canvas");
  }

 public:
  // Connects the logging handler before returning, so a handler the test adds later comes after
  // it: the "Close" button logs its name first and "after" last. `name` is captured by copy
  // because the handler runs long after this call has ended.
  Button& AddButton(const std::string& name, Engine::Transform& parent, Vector2 size = {200, 80}) {
    RectTransform& rect = UiScene::AddElement(name, parent, size);
    rect.GetGameObject().AddComponent<Image>();
    Button& button = rect.GetGameObject().AddComponent<Button>();
    button.onClick.Connect([this, name] { clicks.push_back(name); });
    return button;
  }
  // A script of "<frame> down|move|up <x> <y>" lines for pointer 0.
  void Play(const std::string& lines, int frames = 8) {
    std::string error;
    auto script = Engine::InputScript::Parse(lines, error);
    // A failed ASSERT returns from Play alone, so the calling test still goes on to its own
    // expectations.
    ASSERT_TRUE(script) << error;
    scene.Frames().Loop().SetInputScript(*script);
    // The default of 8 frames runs past the last scripted event in this file, the release at frame
    // 6.
    scene.Run(frames);
  }

 protected:
  UiScene scene{360, 640};
  Engine::Canvas* canvas;
  std::vector<std::string> clicks;
};

// (180, 320) is the middle of the 360x640 screen, where an element added to the canvas without an
// offset is centred. The release comes one frame later at the same point, so the pointer never
// moves.
constexpr const char* kTap = "2 down 0 180 320\n3 up 0 180 320\n";

// One row of the Taps table. `build` runs when "Play" already exists, so what it adds to the
// canvas is a later sibling and lies over the button.
struct TapCase {
  const char* name;
  // Builds what lies over or around the button "Play" in the middle of the screen.
  std::function<void(Routing&, Engine::Canvas&, Button&)> build;
  // The complete log expected after one tap: a second click on "Play" would fail the comparison as
  // surely as a missing one. Empty means that no button may click.
  std::vector<std::string> clicks;
};

std::string CaseName(const TapCase& c) { return c.name; }
// GoogleTest finds this by its name and prints the case with it; without it a failure would show
// the struct as raw bytes.
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

// Routing is already a testing::Test, so only the parameter interface is added. The base is public
// so that the test can pass itself to `build` as a Routing&.
class Taps : public Routing, public testing::WithParamInterface<TapCase> {};

TEST_P(Taps, ReachWhatTheyShould) {
  Button& play = AddButton("Play", canvas->GetTransform());
  GetParam().build(*this, *canvas, play);
  Play(kTap);
  EXPECT_EQ(clicks, GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Pointer, Taps,
    testing::Values(
        TapCase{"APressAndReleaseOnAButtonClicksOnce", [](Routing&, Engine::Canvas&, Button&) {}, {"Play"}},
        TapCase{"ABlockerOnTopStopsIt",
                [](Routing&, Engine::Canvas& c, Button&) {
                  // At 400x400 around the centre it covers the whole 200x80 button. "Play" is its
                  // sibling and not its parent, so a press the blocker takes has no way up to the
                  // button.
                  UiScene::AddElement("Blocker", c.GetTransform(), {400, 400}).GetGameObject().AddComponent<Image>();
                },
                {}},
        TapCase{"AGroupNotBlockingRaycastsLetsItThrough",
                [](Routing&, Engine::Canvas& c, Button&) {
                  GameObject& blocker = UiScene::AddElement("Blocker", c.GetTransform(), {400, 400}).GetGameObject();
                  blocker.AddComponent<Image>();
                  // The group sits on the same object as the image, so its setting takes that
                  // image out of the hit test and the press lands on "Play" below.
                  blocker.AddComponent<Engine::CanvasGroup>().SetBlocksRaycasts(false);
                },
                {"Play"}},
        TapCase{"ANonInteractableGroupBlocksWithoutClicking",
                [](Routing& r, Engine::Canvas& c, Button&) {
                  // The panel has no graphic of its own; "Locked", with the same size and place as
                  // "Play", takes the press. The group keeps "Locked" from clicking while its
                  // image still hides "Play", hence an empty log and not {"Play"}.
                  RectTransform& panel = UiScene::AddElement("Panel", c.GetTransform(), {400, 400});
                  panel.GetGameObject().AddComponent<Engine::CanvasGroup>().SetInteractable(false);
                  r.AddButton("Locked", panel);
                },
                {}},
        TapCase{"ATextThatIsNotARaycastTargetLetsTheButtonUnderItClick",
                [](Routing&, Engine::Canvas& c, Button&) {
                  auto& caption = UiScene::AddElement("Caption", c.GetTransform(), {300, 100})
                                      .GetGameObject()
                                      .AddComponent<Engine::Text>();
                  caption.SetText("Tap to play");
                  // The 300x100 caption covers the button entirely, so this setting alone decides
                  // whether "Play" is reached; the next case leaves it at its default.
                  caption.SetRaycastTarget(false);
                },
                {"Play"}},
        TapCase{"ATextThatIsARaycastTargetStopsIt",
                [](Routing&, Engine::Canvas& c, Button&) {
                  UiScene::AddElement("Caption", c.GetTransform(), {300, 100})
                      .GetGameObject()
                      .AddComponent<Engine::Text>()
                      .SetText("Tap");
                },
                {}},
        TapCase{"ADisabledEventSystemSendsNothing",
                [](Routing&, Engine::Canvas&, Button&) { Engine::EventSystem::Current()->SetEnabled(false); },
                {}},
        TapCase{"ANonInteractableButtonDoesNotClick",
                [](Routing&, Engine::Canvas&, Button& play) { play.SetInteractable(false); },
                {}}),
    Halvorn::Testing::NameOfCase{});

TEST_F(Routing, AReleaseAwayFromThePressedButtonDoesNotClick) {
  AddButton("Play", canvas->GetTransform());
  // An offset of 200 puts "Other" at 470..570 in height, so the release at y 520 lands on a
  // different graphic and not on empty canvas.
  RectTransform& other = UiScene::AddElement("Other", canvas->GetTransform(), {100, 100}, {0, 200});
  other.GetGameObject().AddComponent<Image>();
  Play("2 down 0 180 320\n3 move 0 180 520\n4 up 0 180 520\n");
  EXPECT_TRUE(clicks.empty());
}

// A draggable list with a button inside it. A press in the middle hits "Item", which has no drag
// handler, so the drag has to find the recorder on its parent.
class Drags : public Routing {
 protected:
  Drags() {
    RectTransform& list = UiScene::AddElement("List", canvas->GetTransform(), {360, 640});
    // Anchors at the parent's corners stretch the list over the canvas, and the size delta is
    // added to that span. Zero therefore makes the list exactly as large as the canvas.
    list.SetAnchorMin({0, 0});
    list.SetAnchorMax({1, 1});
    list.SetSizeDelta({0, 0});
    list.GetGameObject().AddComponent<Image>();
    recorder = &list.GetGameObject().AddComponent<DragRecorder>();
    AddButton("Item", list);
  }
  DragRecorder* recorder;
};

TEST_F(Drags, ADragPastTheThresholdLosesTheClickAndReachesTheDragHandler) {
  Play("2 down 0 180 320\n3 move 0 180 332\n4 move 0 170 352\n5 up 0 170 352\n");
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(recorder->begins, 1);
  EXPECT_EQ(recorder->ends, 1);
  // The move that crosses the threshold counts as a drag as well: (0, 12) in frame 3 and (-10, 20)
  // in frame 4 add up to (-10, 32). The release at an unchanged position adds none.
  EXPECT_EQ(recorder->drags, 2);
  EXPECT_EQ(recorder->moved, Vector2(-10, 32));
}

TEST_F(Drags, AFivePixelJiggleStillClicks) {
  // The first move is (4, 3), 5 pixels from the press; the second brings the pointer back to (1,
  // -2) from it. Neither may start a drag, whereas the 12 pixels of the test above do.
  Play("2 down 0 180 320\n3 move 0 184 323\n4 move 0 181 318\n5 up 0 181 318\n");
  EXPECT_EQ(clicks, std::vector<std::string>{"Item"});
  EXPECT_EQ(recorder->begins, 0);
}

TEST_F(Drags, TheThresholdIsASetting) {
  Engine::EventSystem::Current()->SetPixelDragThreshold(40);
  // A move of 25 pixels would be a drag under the default setting, as 12 already is; under 40 it
  // remains a click.
  Play("2 down 0 180 320\n3 move 0 180 345\n4 up 0 180 345\n");
  EXPECT_EQ(clicks, std::vector<std::string>{"Item"});
  EXPECT_EQ(recorder->begins, 0);
}

TEST_F(Drags, ADoNothingDragHandlerStopsADragFromReachingItsParent) {
  // The toggle spans 70..170 in height, clear of "Item" at 280..360. Both it and the list have a
  // recorder, and the 40-pixel drag must stop at the nearer one.
  RectTransform& toggle = UiScene::AddElement("Toggle", *recorder->GetRectTransform(), {100, 100}, {0, -200});
  toggle.GetGameObject().AddComponent<Image>();
  toggle.GetGameObject().AddComponent<DragRecorder>();
  Play("2 down 0 180 120\n3 move 0 180 160\n4 up 0 180 160\n");
  EXPECT_EQ(recorder->begins, 0);
  EXPECT_EQ(toggle.GetGameObject().GetComponent<DragRecorder>()->begins, 1);
}

TEST_F(Routing, AButtonDestroyingItsPanelInItsClickIsSafe) {
  RectTransform& panel = UiScene::AddElement("Panel", canvas->GetTransform(), {300, 300});
  Button& close = AddButton("Close", panel);
  close.onClick.Connect([&panel] { Engine::Object::Destroy(panel.GetGameObject()); });
  // Another handler of the same click, on the same object, after the one that destroyed it.
  close.onClick.Connect([this] { clicks.push_back("after"); });
  // The second tap falls where the button was. It must reach nothing, so the log keeps the two
  // entries of the first click.
  Play("2 down 0 180 320\n3 up 0 180 320\n4 down 0 180 320\n5 up 0 180 320\n");
  EXPECT_EQ(clicks, (std::vector<std::string>{"Close", "after"}));
  EXPECT_EQ(GameObject::Find("Canvas/Panel"), nullptr);
}

TEST_F(Routing, AButtonDestroyingTheEventSystemInItsClickIsSafe) {
  Button& play = AddButton("Play", canvas->GetTransform());
  play.onClick.Connect([] { Engine::Object::Destroy(Engine::EventSystem::Current()->GetGameObject()); });
  // The tap at frames 5 and 6 comes after the event system has gone; "Play" still stands there but
  // must not log again.
  Play(std::string(kTap) + "5 down 0 180 320\n6 up 0 180 320\n");
  EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
}

TEST_F(Routing, AButtonDestroyedWhilePressedGetsNothingMore) {
  Button& play = AddButton("Play", canvas->GetTransform());
  std::string error;
  auto script = Engine::InputScript::Parse("2 down 0 180 320\n4 up 0 180 320\n", error);
  scene.Frames().Loop().SetInputScript(*script);
  // Two frames carry the script through the press at frame 2, so the button is destroyed while
  // held and the release at frame 4 finds it gone. Play() would run straight through and leave no
  // gap to do this in.
  scene.Run(2);
  Engine::Object::Destroy(play.GetGameObject());
  scene.Run(4);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(Routing, ThePressedTintShowsWhileHeldAndGoesOnRelease) {
  Button& play = AddButton("Play", canvas->GetTransform());
  Engine::ColorBlock colors;
  colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  play.SetColors(colors);
  std::string error;
  scene.Frames().Loop().SetInputScript(*Engine::InputScript::Parse("2 down 0 180 320\n4 up 0 180 320\n", error));
  scene.Run(2);
  EXPECT_EQ(play.CurrentSelectionState(), Engine::Selectable::SelectionState::Pressed);
  EXPECT_EQ(play.TargetGraphic()->Tint(), (Engine::Color{0.5f, 0.5f, 0.5f, 1}));
  scene.Run(2);
  // The state after the release is left open, since the pointer still rests on the button; only
  // Pressed is ruled out. The press also selected the button, and letting go must not undo that.
  EXPECT_NE(play.CurrentSelectionState(), Engine::Selectable::SelectionState::Pressed);
  EXPECT_EQ(Engine::EventSystem::Current()->CurrentSelectedGameObject(), &play.GetGameObject());
}

}  // namespace
