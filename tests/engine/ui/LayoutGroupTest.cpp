// Layout groups on a canvas made for 1080x1920, shown at 1080x1920 and 720x1280: the rectangles
// the groups give their children (measured in canvas units from the group's upper-left corner),
// a fitter following what it holds, and layout made again only when its inputs change.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiScene.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/CaseNames.h"

namespace {

using Engine::GameObject;
using Engine::GridLayoutGroup;
using Engine::HorizontalLayoutGroup;
using Engine::LayoutElement;
using Engine::Rect;
using Engine::RectTransform;
using Engine::TextAnchor;
using Engine::Transform;
using Engine::Vector2;
using Engine::VerticalLayoutGroup;
using Halvorn::Testing::UiScene;

// x and y from the group's upper-left corner, y growing downwards.
Rect PlacedInParent(const RectTransform& child) {
  // The child must have a parent, and that parent must be a RectTransform: the cast is not
  // checked.
  const auto& parent = static_cast<const RectTransform&>(*child.Parent());
  const Rect p = parent.Rect(), r = child.Rect();
  const Engine::Vector3 local = child.LocalPosition();
  // Rects are relative to their own pivot with y upwards, so the child's top edge is subtracted
  // from the parent's. For a 600x400 group with a middle pivot, p is (-300, -200, 600, 400); a
  // 100x50 child at local (-240, 145) gives x = -240 - 50 + 300 = 10 and y = 200 - 170 = 30. Scale
  // and rotation of the child are not taken into account.
  return {local.x + r.x - p.x, (p.y + p.height) - (local.y + r.y + r.height), r.width, r.height};
}

// Compares in canvas units, with a tolerance for float rounding, so the same numbers serve at both
// screen sizes.
void ExpectPlaced(const RectTransform& child, const Rect& expected) {
  const Rect placed = PlacedInParent(child);
  EXPECT_NEAR(placed.x, expected.x, 0.01f);
  EXPECT_NEAR(placed.y, expected.y, 0.01f);
  EXPECT_NEAR(placed.width, expected.width, 0.01f);
  EXPECT_NEAR(placed.height, expected.height, 0.01f);
}

// Adds a child whose preferred size equals its own size. Groups that control their children read
// the preferred size from the LayoutElement, which later steps can change without touching the
// rectangle.
RectTransform& Row(Transform& parent, const std::string& name, Vector2 preferred) {
  RectTransform& rect = UiScene::AddElement(name, parent, preferred);
  auto& element = rect.GetGameObject().AddComponent<LayoutElement>();
  element.SetPreferredWidth(preferred.x);
  element.SetPreferredHeight(preferred.y);
  return rect;
}

// A child, found by name, and its rectangle in the terms of PlacedInParent.
struct Placed {
  std::string child;
  Rect rect;
};

struct LayoutCase {
  std::string name;
  std::function<void(RectTransform& group)> build;
  // Run after the first frame; the expectations hold after the next one.
  std::function<void(RectTransform& group)> change;
  // Children that are not listed are not checked, as "D" in the grid cases.
  std::vector<Placed> expected;
};

// A layout paired with a screen size. It holds its own copy of the layout, so the same table entry
// can serve several screens.
struct ScreenCase {
  std::string name;
  int width, height;
  LayoutCase layout;
};
std::string CaseName(const ScreenCase& c) { return c.name; }
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

// `control` and `expand` are applied to both axes alike. The padding runs left, right, top,
// bottom: {10, 20, 30, 40} puts an upper-left child at (10, 30) and a lower-right one 20 from the
// right edge and 40 from the bottom.
template <typename Group>
Group& AddGroup(RectTransform& rect, TextAnchor alignment, bool control, bool expand, float spacing,
                Engine::RectOffset padding = {}) {
  auto& group = rect.GetGameObject().AddComponent<Group>();
  group.SetChildAlignment(alignment);
  group.SetChildControlWidth(control);
  group.SetChildControlHeight(control);
  group.SetChildForceExpandWidth(expand);
  group.SetChildForceExpandHeight(expand);
  group.SetSpacing(spacing);
  group.SetPadding(padding);
  return group;
}

void TwoRows(RectTransform& g) {
  Row(g, "A", {100, 50});
  Row(g, "B", {200, 60});
}

// The elements start at 20x20, unlike the 100x50 cells, so a grid that moved them without resizing
// them would fail. Without a constraint the five cells fit one row of the 600-wide group, 5 * 100
// + 4 * 10 = 540, which puts "E" at 440.
GridLayoutGroup& FiveCells(RectTransform& g) {
  auto& grid = g.GetGameObject().AddComponent<GridLayoutGroup>();
  grid.SetCellSize({100, 50});
  grid.SetSpacing({10, 5});
  for (const char* name : {"A", "B", "C", "D", "E"}) UiScene::AddElement(name, g, {20, 20});
  return grid;
}

// The expectations are worked out for the 600x400 group that PlacesTheChildren makes. A null
// `change` means the layout is checked after the first frame.
const LayoutCase kLayouts[] = {
    {"VerticalPaddingAndSpacing",
     [](RectTransform& g) {
       // "A" starts at the top padding, 30, and "B" follows at 30 + 50 + 5 = 85.
       AddGroup<VerticalLayoutGroup>(g, TextAnchor::UpperLeft, true, false, 5, {10, 20, 30, 40});
       TwoRows(g);
     },
     nullptr,
     {{"A", {10, 30, 100, 50}}, {"B", {10, 85, 200, 60}}}},
    {"VerticalMiddleCenter",
     [](RectTransform& g) {
       // Each row is centred in the 570 left between the paddings: 10 + (570 - 100) / 2 = 245 for
       // "A". The rows and their gap take 115 of the 330 in height, so they start at 30 + 215 / 2
       // = 137.5.
       AddGroup<VerticalLayoutGroup>(g, TextAnchor::MiddleCenter, true, false, 5, {10, 20, 30, 40});
       TwoRows(g);
     },
     nullptr,
     {{"A", {245, 137.5f, 100, 50}}, {"B", {195, 192.5f, 200, 60}}}},
    {"VerticalLowerRight",
     [](RectTransform& g) {
       // Right edges meet at 600 - 20 = 580 and the last row ends at 400 - 40 = 360, so "B" starts
       // at 300 and "A" at 300 - 5 - 50 = 245.
       AddGroup<VerticalLayoutGroup>(g, TextAnchor::LowerRight, true, false, 5, {10, 20, 30, 40});
       TwoRows(g);
     },
     nullptr,
     {{"A", {480, 245, 100, 50}}, {"B", {380, 300, 200, 60}}}},
    {"HorizontalForceExpandSharesTheRoom",
     [](RectTransform& g) {
       // The preferred widths and the gap leave 600 - 100 - 200 - 10 = 290, shared equally: 100 +
       // 145 and 200 + 145. Across the row both children are stretched to the full 400.
       AddGroup<HorizontalLayoutGroup>(g, TextAnchor::UpperLeft, true, true, 10);
       TwoRows(g);
     },
     nullptr,
     {{"A", {0, 0, 245, 400}}, {"B", {255, 0, 345, 400}}}},
    {"HorizontalKeepsUncontrolledSizes",
     [](RectTransform& g) {
       // With control off the group moves the children but leaves their sizes, so plain elements
       // without a LayoutElement are enough.
       AddGroup<HorizontalLayoutGroup>(g, TextAnchor::UpperLeft, false, false, 10);
       UiScene::AddElement("A", g, {100, 50});
       UiScene::AddElement("B", g, {200, 60});
     },
     nullptr,
     {{"A", {0, 0, 100, 50}}, {"B", {110, 0, 200, 60}}}},
    {"InactiveChildSkipped",
     [](RectTransform& g) {
       AddGroup<VerticalLayoutGroup>(g, TextAnchor::UpperLeft, true, false, 5);
       Row(g, "A", {100, 50});
       // A hidden row must give up its spacing along with its height: "B" sits at 50 + 5 = 55, not
       // at 55 + 70 + 5 = 130.
       Row(g, "Hidden", {100, 70}).GetGameObject().SetActive(false);
       Row(g, "B", {200, 60});
     },
     nullptr,
     {{"A", {0, 0, 100, 50}}, {"B", {0, 55, 200, 60}}}},
    {"IgnoredChildSkipped",
     [](RectTransform& g) {
       AddGroup<VerticalLayoutGroup>(g, TextAnchor::UpperLeft, true, false, 5);
       Row(g, "A", {100, 50});
       // Unlike the hidden row above, this one stays active; the flag alone takes it out of the
       // layout.
       Row(g, "Free", {100, 70}).GetGameObject().GetComponent<LayoutElement>()->SetIgnoreLayout(true);
       Row(g, "B", {200, 60});
     },
     nullptr,
     {{"A", {0, 0, 100, 50}}, {"B", {0, 55, 200, 60}}}},
    {"ChildSwitchedOffLater",
     [](RectTransform& g) {
       // "B" is at 55 after the first frame and must move up to 0 once "A" is switched off.
       AddGroup<VerticalLayoutGroup>(g, TextAnchor::UpperLeft, true, false, 5);
       TwoRows(g);
     },
     [](RectTransform& g) { g.GetChild(0)->GetGameObject().SetActive(false); },
     {{"B", {0, 0, 200, 60}}}},
    {"ChildMadeLastSiblingGoesLast",
     [](RectTransform& g) {
       // Rows follow sibling order, so after the move "A" comes below "B", at 60 + 5 = 65.
       AddGroup<VerticalLayoutGroup>(g, TextAnchor::UpperLeft, true, false, 5);
       TwoRows(g);
     },
     [](RectTransform& g) { g.GetChild(0)->SetAsLastSibling(); },
     {{"B", {0, 0, 200, 60}}, {"A", {0, 65, 100, 50}}}},
    {"ChildResizedLater",
     [](RectTransform& g) {
       // Only the child's LayoutElement changes here, yet its sibling has to move as well, from 55
       // to 80 + 5 = 85.
       AddGroup<VerticalLayoutGroup>(g, TextAnchor::UpperLeft, true, false, 5);
       TwoRows(g);
     },
     [](RectTransform& g) { g.GetChild(0)->GetGameObject().GetComponent<LayoutElement>()->SetPreferredHeight(80); },
     {{"A", {0, 0, 100, 80}}, {"B", {0, 85, 200, 60}}}},
    {"GridFixedColumns",
     [](RectTransform& g) {
       auto& grid = FiveCells(g);
       grid.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
       // Cells repeat every 110 across and 55 down. "E", the fifth, is alone in the third row at
       // (0, 110).
       grid.SetConstraintCount(2);
     },
     nullptr,
     {{"A", {0, 0, 100, 50}}, {"B", {110, 0, 100, 50}}, {"C", {0, 55, 100, 50}}, {"E", {0, 110, 100, 50}}}},
    {"GridFlexibleFillsTheRow",
     [](RectTransform& g) { FiveCells(g); },
     nullptr,
     {{"A", {0, 0, 100, 50}}, {"E", {440, 0, 100, 50}}}},
    {"GridFromLowerRightByColumns",
     [](RectTransform& g) {
       auto& grid = FiveCells(g);
       // Five cells in two rows make three columns, a block of 320x105 that stays in the group's
       // upper-left corner. Filling starts at the block's lower-right cell and goes up before
       // going left: "A" at (220, 55), "B" above it at (220, 0), "C" at (110, 55).
       grid.SetStartCorner(GridLayoutGroup::Corner::LowerRight);
       grid.SetStartAxis(GridLayoutGroup::Axis::Vertical);
       grid.SetConstraint(GridLayoutGroup::Constraint::FixedRowCount);
       grid.SetConstraintCount(2);
     },
     nullptr,
     {{"A", {220, 55, 100, 50}}, {"B", {220, 0, 100, 50}}, {"C", {110, 55, 100, 50}}, {"E", {0, 55, 100, 50}}}},
    {"GridNewCellSize",
     [](RectTransform& g) {
       auto& grid = FiveCells(g);
       grid.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
       grid.SetConstraintCount(2);
     },
     [](RectTransform& g) {
       // The steps between cells become 150 + 10 = 160 and 80 + 5 = 85, so "B" and "C" show both
       // the new size and the new positions.
       g.GetGameObject().GetComponent<GridLayoutGroup>()->SetCellSize({150, 80});
     },
     {{"B", {160, 0, 150, 80}}, {"C", {0, 85, 150, 80}}}},
    {"GridCenteredInTheRectangle",
     [](RectTransform& g) {
       auto& grid = FiveCells(g);
       // The block of two columns and three rows is 210x160 and is centred as a whole: (600 - 210)
       // / 2 = 195 and (400 - 160) / 2 = 120.
       grid.SetChildAlignment(TextAnchor::MiddleCenter);
       grid.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
       grid.SetConstraintCount(2);
     },
     nullptr,
     {{"A", {195, 120, 100, 50}}, {"B", {305, 120, 100, 50}}}},
};

// Pairs every layout with both screens. 720x1280 is two thirds of 1080x1920 on both axes, so the
// canvas keeps its size in its own units and the expectations need no second set. The prefix keeps
// the two uses of a layout apart by name.
std::vector<ScreenCase> ScreenCases() {
  std::vector<ScreenCase> cases;
  for (const auto& [name, w, h] : {std::tuple{"At1080x1920", 1080, 1920}, std::tuple{"At720x1280", 720, 1280}})
    for (const LayoutCase& layout : kLayouts) cases.push_back({std::string(name) + "_" + layout.name, w, h, layout});
  return cases;
}

class GroupLayout : public testing::TestWithParam<ScreenCase> {};

TEST_P(GroupLayout, PlacesTheChildren) {
  const ScreenCase& c = GetParam();
  UiScene scene(c.width, c.height);
  Engine::Canvas& canvas = UiScene::AddCanvas("Canvas", {1080, 1920}, 0.5f);
  RectTransform& group = UiScene::AddElement("Group", canvas.GetTransform(), {600, 400});
  c.layout.build(group);
  scene.Run();
  if (c.layout.change) {
    // The change comes after a finished layout, so it passes only if the change itself causes a
    // new one.
    c.layout.change(group);
    scene.Run();
  }
  for (const Placed& p : c.layout.expected) {
    SCOPED_TRACE(p.child);
    const RectTransform* child = nullptr;
    // Looks the child up by name because a case may have reordered the children since they were
    // built.
    for (int i = 0; i < group.ChildCount(); ++i)
      if (group.GetChild(i)->GetGameObject().Name() == p.child) child = static_cast<RectTransform*>(group.GetChild(i));
    ASSERT_NE(child, nullptr);
    ExpectPlaced(*child, p.rect);
  }
}

INSTANTIATE_TEST_SUITE_P(Layout, GroupLayout, testing::ValuesIn(ScreenCases()), Halvorn::Testing::NameOfCase{});

// A text whose size is known only once a layout pass asks for its input, as a label's is.
class MeasuredOnRequest : public Engine::Text {
 public:
  // The size to report after the next measurement. It is a plain field, so setting it tells the
  // layout nothing.
  Vector2 wanted;
  std::vector<std::string> calls;
  // Returns the last measurement and not `wanted`, so a group that reads the size before asking
  // for the input gets an outdated one.
  float PreferredWidth() override { return measured_.x; }
  float PreferredHeight() override { return measured_.y; }
  void CalculateLayoutInputHorizontal() override {
    calls.push_back("horizontal");
    measured_.x = wanted.x;
  }
  void CalculateLayoutInputVertical() override {
    calls.push_back("vertical");
    measured_.y = wanted.y;
  }

 private:
  Vector2 measured_;
};

// The members are initialised in the order they are declared, and each needs the one before it:
// the scene, then the canvas, then the group on it.
class LayoutFixture : public testing::Test {
 protected:
  UiScene scene_{1080, 1920};
  Engine::Canvas& canvas_ = UiScene::AddCanvas("Canvas", {1080, 1920}, 0.5f);
  RectTransform& group_ = UiScene::AddElement("Group", canvas_.GetTransform(), {600, 400});
};

TEST_F(LayoutFixture, TextChildTakesThePreferredWidthOfItsString) {
  AddGroup<HorizontalLayoutGroup>(group_, TextAnchor::UpperLeft, true, false, 10);
  auto& shortText = UiScene::AddElement("Short", group_, {10, 10}).GetGameObject().AddComponent<Engine::Text>();
  shortText.SetText("Hi");
  auto& longText = UiScene::AddElement("Long", group_, {10, 10}).GetGameObject().AddComponent<Engine::Text>();
  longText.SetText("Hello there, world");
  scene_.Run();
  const Rect first = PlacedInParent(*shortText.GetRectTransform());
  const Rect second = PlacedInParent(*longText.GetRectTransform());
  EXPECT_GT(first.width, 0);
  EXPECT_GT(second.width, first.width * 3);
  // The second text starts where the first one ends plus the spacing of 10, so the group placed it
  // by the measured width and not by the element's original 10.
  EXPECT_NEAR(second.x, first.width + 10, 0.01f);

  // A longer string widens its element in the next frame's layout.
  const float before = first.width;
  shortText.SetText("Hi and more words");
  scene_.Run();
  EXPECT_GT(PlacedInParent(*shortText.GetRectTransform()).width, before * 3);
}

// Each rebuild asks every text it reads for its input, once per axis, before any group over it
// reads its size: a text in a nested group sizes the outer group's row as well.
TEST_F(LayoutFixture, TextsMakeTheirInputBeforeTheGroupsReadIt) {
  AddGroup<VerticalLayoutGroup>(group_, TextAnchor::UpperLeft, true, false, 0);
  auto& direct = UiScene::AddElement("Direct", group_, {10, 10}).GetGameObject().AddComponent<MeasuredOnRequest>();
  direct.wanted = {120, 30};
  // "Inner" has no LayoutElement, so its 80x45 can come only from the nested text through its own
  // group.
  RectTransform& inner = UiScene::AddElement("Inner", group_, {10, 10});
  AddGroup<HorizontalLayoutGroup>(inner, TextAnchor::UpperLeft, true, false, 0);
  auto& nested = UiScene::AddElement("Nested", inner, {10, 10}).GetGameObject().AddComponent<MeasuredOnRequest>();
  nested.wanted = {80, 45};
  scene_.Run();
  EXPECT_EQ(direct.calls, (std::vector<std::string>{"horizontal", "vertical"}));
  EXPECT_EQ(nested.calls, (std::vector<std::string>{"horizontal", "vertical"}));
  ExpectPlaced(*direct.GetRectTransform(), {0, 0, 120, 30});
  ExpectPlaced(inner, {0, 30, 80, 45});
  ExpectPlaced(*nested.GetRectTransform(), {0, 0, 80, 45});

  // A change the text alone knows of is read at the next rebuild.
  nested.wanted = {80, 70};
  // SetText is what asks for a new layout; the new string itself does not matter, as the size
  // comes from `wanted`.
  nested.SetText("taller");
  scene_.Run();
  // Two calls from the first rebuild and two from this one: a single request per axis each time.
  EXPECT_EQ(nested.calls.size(), 4u);
  ExpectPlaced(inner, {0, 30, 80, 70});
}

TEST_F(LayoutFixture, FitterFollowsTheChildren) {
  AddGroup<VerticalLayoutGroup>(group_, TextAnchor::UpperLeft, true, false, 5, {0, 0, 10, 10});
  auto& fitter = group_.GetGameObject().AddComponent<Engine::ContentSizeFitter>();
  fitter.SetVerticalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);
  fitter.SetHorizontalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);
  TwoRows(group_);
  scene_.Run();
  // The height is padding, rows and gap, 135; the width is that of the widest row, since there is
  // no side padding.
  EXPECT_FLOAT_EQ(group_.Rect().height, 10 + 50 + 5 + 60 + 10);
  EXPECT_FLOAT_EQ(group_.Rect().width, 200);
  // The new row is both wider and one gap lower, so height and width must grow together, to 180
  // and 300.
  Row(group_, "C", {300, 40});
  scene_.Run();
  EXPECT_FLOAT_EQ(group_.Rect().height, 10 + 50 + 5 + 60 + 5 + 40 + 10);
  EXPECT_FLOAT_EQ(group_.Rect().width, 300);
  EXPECT_NEAR(PlacedInParent(static_cast<RectTransform&>(*group_.GetChild(2))).y, 10 + 50 + 5 + 60 + 5, 0.01f);
}

TEST_F(LayoutFixture, ForceUpdateLaysOutAtOnce) {
  auto& group = AddGroup<VerticalLayoutGroup>(group_, TextAnchor::UpperLeft, true, false, 5);
  TwoRows(group_);
  // No frame is run in this test, so the position of "B" at 50 + 5 = 55 can come only from this
  // call.
  group.ForceUpdate();
  EXPECT_NEAR(PlacedInParent(static_cast<RectTransform&>(*group_.GetChild(1))).y, 55, 0.01f);
}

// Two components want to set the height of "Inner": the outer group gives it 50 from its
// LayoutElement, while its fitter would take 30 from "Leaf".
TEST_F(LayoutFixture, FitterUnderAGroupThatSizesItSettlesAndWarnsOnce) {
  AddGroup<VerticalLayoutGroup>(group_, TextAnchor::UpperLeft, true, false, 0);
  RectTransform& inner = Row(group_, "Inner", {100, 50});
  AddGroup<VerticalLayoutGroup>(inner, TextAnchor::UpperLeft, true, false, 0);
  inner.GetGameObject().AddComponent<Engine::ContentSizeFitter>().SetVerticalFit(
      Engine::ContentSizeFitter::FitMode::PreferredSize);
  Row(inner, "Leaf", {80, 30});
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  // Three frames, so that a warning repeated with each layout or frame would be counted more than
  // once.
  scene_.Run(3);
  const auto warnings = diagnostics.Messages(Engine::Severity::Warning);
  // An ASSERT, because the next line reads the first element.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("'Inner'"), std::string::npos) << warnings[0];
  // The outer group's size, from the element's own preferred height, is kept.
  EXPECT_FLOAT_EQ(inner.Rect().height, 50);
}

TEST_F(LayoutFixture, UnchangedLayoutIsLeftAlone) {
  AddGroup<VerticalLayoutGroup>(group_, TextAnchor::UpperLeft, true, false, 5);
  TwoRows(group_);
  scene_.Run();
  auto& a = static_cast<RectTransform&>(*group_.GetChild(0));
  // Taken after the first frame, when the initial layout is done; the three idle frames that
  // follow must not alter it.
  const std::uint64_t stamp = a.LayoutStamp();
  scene_.Run(3);
  EXPECT_EQ(a.LayoutStamp(), stamp);
}

}  // namespace
