// Rect transforms under a scaled canvas: anchors, pivots and sizes give the rectangles and world
// corners a layout made for 1080x1920 should have on other screens, and hierarchy changes are
// reported once.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/scene/GameObject.h"
#include "tests/engine/ui/UiScene.h"
#include "tests/support/CaseNames.h"

namespace {

using Engine::Rect;
using Engine::RectTransform;
using Engine::Vector2;
using Engine::Vector3;
using Halvorn::Testing::UiScene;

// Crosses screen sizes with element placements, lays out one element per pair and compares its
// size, local origin, anchored position and world corners with expectations written by hand. Two
// more tests change the parent or the screen after the children are set up, and a fixture counts
// the RectChanged events of one element. Expected rectangles are worked out in canvas units, which
// are screen pixels divided by the scale, and multiplied by the scale again for world corners. The
// event tests let the scene settle and zero the counter before the change they measure.
struct Screen {
  int width, height;
  float scale;  // expected with reference 1080x1920 and match 0.5
};

struct Placement {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
  // Relative to the element's pivot: a 100x100 element with pivot (0, 1) starts at (0, -100). A
  // zero width marks a placement whose size depends on the canvas, and then the origin is not
  // compared.
  Rect localRect;
  // The element's corners in canvas units from the canvas's lower-left corner: min x, min y, max x, max y.
  std::function<Rect(float canvasWidth, float canvasHeight)> placed;
};

struct RectCase {
  std::string name;
  Screen screen;
  Placement placement;
};

std::string CaseName(const RectCase& c) { return c.name; }
// GoogleTest finds this by argument-dependent lookup, so a failing case prints its name instead of
// the struct's bytes.
void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }

// The size is the span between the anchors plus sizeDelta, so -40 on a 1080 wide stretch gives
// 1040, or 20 of margin on both sides. The anchored position runs from the anchor to the pivot:
// the last entry has its right edge at w - 10 and its vertical centre at h / 2 + 25, hence h / 2 -
// 5 to h / 2 + 55.
const Placement kPlacements[] = {
    {"CentredButton",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {200, 80},
     {0, 0},
     {-100, -40, 200, 80},
     [](float w, float h) { return Rect::MinMaxRect(w / 2 - 100, h / 2 - 40, w / 2 + 100, h / 2 + 40); }},
    {"StretchedWithMargins",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {-40, -40},
     {0, 0},
     {0, 0, 0, 0},
     [](float w, float h) { return Rect::MinMaxRect(20, 20, w - 20, h - 20); }},
    {"TopLeftCornerBadge",
     {0, 1},
     {0, 1},
     {0, 1},
     {100, 100},
     {30, -50},
     {0, -100, 100, 100},
     [](float, float h) { return Rect::MinMaxRect(30, h - 150, 130, h - 50); }},
    {"BottomBarAcrossTheWidth",
     {0, 0},
     {1, 0},
     {0.5f, 0},
     {0, 120},
     {0, 0},
     {0, 0, 0, 0},
     [](float w, float) { return Rect::MinMaxRect(0, 0, w, 120); }},
    {"RightEdgePivotOffset",
     {1, 0.5f},
     {1, 0.5f},
     {1, 0.5f},
     {300, 60},
     {-10, 25},
     {-300, -30, 300, 60},
     [](float w, float h) { return Rect::MinMaxRect(w - 310, h / 2 - 5, w - 10, h / 2 + 55); }},
};

std::vector<RectCase> RectCases() {
  // At match 0.5 the two ratios weigh equally. In landscape they are 1920/1080 and 1080/1920,
  // whose product is 1, so the scale stays 1 while the canvas becomes 1920x1080 units.
  const std::pair<const char*, Screen> screens[] = {
      {"Reference1080x1920", {1080, 1920, 1.0f}},
      {"Smaller720x1280", {720, 1280, 2.0f / 3.0f}},
      {"Landscape1920x1080", {1920, 1080, 1.0f}},
  };
  std::vector<RectCase> cases;
  // Three screens by five placements make fifteen cases, told apart by joined names such as
  // Smaller720x1280_CentredButton.
  for (const auto& [screenName, screen] : screens)
    for (const Placement& p : kPlacements) cases.push_back({std::string(screenName) + "_" + p.name, screen, p});
  return cases;
}

class RectLayout : public testing::TestWithParam<RectCase> {};

TEST_P(RectLayout, GivesTheRectangleAndWorldCorners) {
  const RectCase& c = GetParam();
  UiScene scene(c.screen.width, c.screen.height);
  Engine::Canvas& canvas = UiScene::AddCanvas("Canvas", {1080, 1920}, 0.5f);
  RectTransform& element = UiScene::AddElement("Element", canvas.GetTransform(), c.placement.sizeDelta);
  element.SetAnchorMin(c.placement.anchorMin);
  element.SetAnchorMax(c.placement.anchorMax);
  element.SetPivot(c.placement.pivot);
  element.SetAnchoredPosition(c.placement.anchored);
  scene.Run();

  const float s = c.screen.scale;
  EXPECT_NEAR(canvas.ScaleFactor(), s, 1e-4f);
  // The 720x1280 screen divided by 2/3 gives 1080x1920 units again, so it expects the same canvas
  // rectangles as the reference screen.
  const float canvasWidth = static_cast<float>(c.screen.width) / s,
              canvasHeight = static_cast<float>(c.screen.height) / s;
  const Rect placed = c.placement.placed(canvasWidth, canvasHeight);
  const Rect rect = element.Rect();
  EXPECT_NEAR(rect.width, placed.width, 0.01f);
  EXPECT_NEAR(rect.height, placed.height, 0.01f);
  if (c.placement.localRect.width > 0) {
    EXPECT_NEAR(rect.x, c.placement.localRect.x, 0.01f);
    EXPECT_NEAR(rect.y, c.placement.localRect.y, 0.01f);
  }
  // Layout must not write back into the anchored position, whatever the screen.
  EXPECT_NEAR(element.AnchoredPosition().x, c.placement.anchored.x, 0.01f);
  EXPECT_NEAR(element.AnchoredPosition().y, c.placement.anchored.y, 0.01f);

  // World corners are screen pixels on an overlay canvas.
  const auto corners = element.WorldCorners();
  // The order matters: lower left, upper left, upper right, lower right.
  const Vector3 expected[4] = {{placed.XMin() * s, placed.YMin() * s, 0},
                               {placed.XMin() * s, placed.YMax() * s, 0},
                               {placed.XMax() * s, placed.YMax() * s, 0},
                               {placed.XMax() * s, placed.YMin() * s, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(corners[i].x, expected[i].x, 0.05f) << "corner " << i;
    EXPECT_NEAR(corners[i].y, expected[i].y, 0.05f) << "corner " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, RectLayout, testing::ValuesIn(RectCases()), Halvorn::Testing::NameOfCase{});

TEST(RectTransformLayout, ChildrenKeepTheirAnchoredPositionsWhenTheParentResizes) {
  UiScene scene(1080, 1920);
  Engine::Canvas& canvas = UiScene::AddCanvas("Canvas");
  RectTransform& panel = UiScene::AddElement("Panel", canvas.GetTransform(), {400, 400});
  RectTransform& corner = UiScene::AddElement("Corner", panel, {50, 50});
  corner.SetAnchorMin({1, 1});
  corner.SetAnchorMax({1, 1});
  corner.SetAnchoredPosition({-10, -10});
  RectTransform& fill = UiScene::AddElement("Fill", panel, {-20, -20});
  fill.SetAnchorMin({0, 0});
  fill.SetAnchorMax({1, 1});
  // Resized after the children are placed, and read back without running a frame, so the new
  // values must be there at once.
  panel.SetSizeDelta({600, 200});
  EXPECT_EQ(corner.AnchoredPosition(), Vector2(-10, -10));
  // The 600x200 panel has its upper right corner at (300, 100) from its centre; the offset of -10
  // on both axes gives (290, 90).
  EXPECT_EQ(corner.LocalPosition(), Vector3(290, 90, 0));
  EXPECT_EQ(fill.Rect().Size(), Vector2(580, 180));
  // Moved by the transform's own setter, the anchored position follows.
  corner.SetLocalPosition({0, 0, 5});
  // The same sum backwards: local (0, 0) less the anchor at (300, 100) is (-300, -100), and z
  // passes through.
  EXPECT_EQ(corner.AnchoredPosition3D(), Vector3(-300, -100, 5));
}

TEST(RectTransformLayout, AZeroSizedScreenLeavesTheLayoutAsItWas) {
  UiScene scene(1080, 1920);
  Engine::Canvas& canvas = UiScene::AddCanvas("Canvas", {1080, 1920});
  RectTransform& fill = UiScene::AddElement("Fill", canvas.GetTransform(), {0, 0});
  fill.SetAnchorMin({0, 0});
  fill.SetAnchorMax({1, 1});
  scene.Run();
  scene.Resize(0, 0);
  scene.Run(2);
  // With no area to scale to, the values of the last real size must hold.
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1);
  EXPECT_EQ(fill.Rect().Size(), Vector2(1080, 1920));
  // A real size afterwards takes effect again: 540/1080 and 960/1920 are both 0.5.
  scene.Resize(540, 960);
  scene.Run();
  EXPECT_NEAR(canvas.ScaleFactor(), 0.5f, 1e-5f);
}

class RectEvents : public testing::Test {
 protected:
  RectEvents() {
    canvas = &UiScene::AddCanvas("Canvas");
    left = &UiScene::AddElement("Left", canvas->GetTransform(), {300, 300}, {-200, 0});
    right = &UiScene::AddElement("Right", canvas->GetTransform(), {300, 300}, {200, 0});
    item = &UiScene::AddElement("Item", *left, {100, 100});
    other = &UiScene::AddElement("Other", *right, {100, 100});
    item->RectChanged.Connect([this](RectTransform&) { ++raised; });
    // Building the hierarchy may raise events of its own, so they are let out here and the counter
    // starts from zero.
    scene.Run();
    raised = 0;
  }
  UiScene scene{1080, 1920};
  Engine::Canvas* canvas;
  RectTransform *left, *right, *item, *other;
  int raised = 0;
};

TEST_F(RectEvents, ReparentingRaisesTheEventOnce) {
  item->SetParent(right, false);
  // More frames than the change needs, so that an event repeated on a later frame would be counted
  // too.
  scene.Run(3);
  EXPECT_EQ(raised, 1);
}

TEST_F(RectEvents, ASiblingMoveRaisesTheEventOnce) {
  item->SetParent(right, false);
  scene.Run();
  raised = 0;
  // The other element was under this parent first, so the call really changes the order.
  item->SetAsFirstSibling();
  scene.Run(3);
  EXPECT_EQ(raised, 1);
}

TEST_F(RectEvents, ResizingTheParentReachesAStretchedChildOnceAFrame) {
  item->SetAnchorMin({0, 0});
  item->SetAnchorMax({1, 1});
  scene.Run();
  raised = 0;
  // Two changes within one frame must arrive as one event. The child keeps its sizeDelta of 100
  // when stretched, so its width ends at 600 + 100 = 700.
  left->SetSizeDelta({500, 300});
  left->SetSizeDelta({600, 300});
  scene.Run(2);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(item->Rect().width, 700);
}

TEST_F(RectEvents, NothingIsRaisedWhileNothingChanges) {
  scene.Run(5);
  EXPECT_EQ(raised, 0);
}

}  // namespace
