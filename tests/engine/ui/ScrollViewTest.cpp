// Scroll views driven headless by a scripted pointer through the event system: the content
// follows a drag exactly, coasts and slows by the deceleration rate, springs back or stops at its
// ends, keeps moving at time scale 0, and a mask keeps the pointer from what it hides.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "engine/input/InputScript.h"
#include "engine/scene/Object.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/StandaloneInputModule.h"
#include "tests/engine/ui/UiScene.h"

namespace {

using Engine::GameObject;
using Engine::PointerEventData;
using Engine::RectTransform;
using Engine::ScrollView;
using Engine::Vector2;
using Halvorn::Testing::UiScene;

// Plays pointer scripts into a scroll view frame by frame and checks where its content stands and
// how fast it moves. The fixture builds the event system, a masked view and a taller column; Play
// feeds the script to the frame loop, and the tests read the content's position and the view's
// velocity afterwards. A press left down by one Play can be released by the next, so the order of
// the calls matters. The last test builds its own scenes for sizes and rates at the edge of sense.
// A step of 1/64 s is exact in binary, and 64 frames make one second.
constexpr double kFrame = 1.0 / 64;

// Sits on the same object as the scroll view and counts the drag calls that reach it, including
// those of a drag begun over a child.
class DragListener : public Engine::UIBehaviour,
                     public Engine::IBeginDragHandler,
                     public Engine::IDragHandler,
                     public Engine::IEndDragHandler {
 public:
  void OnBeginDrag(PointerEventData&) override { ++begins; }
  void OnDrag(PointerEventData&) override { ++drags; }
  void OnEndDrag(PointerEventData&) override { ++ends; }
  int begins = 0, drags = 0, ends = 0;
};

// A 200x300 view in the middle of a 360x640 screen onto a 200x1000 column, its top at the view's top.
class Scrolling : public testing::Test {
 protected:
  Scrolling() {
    GameObject& events = GameObject::Create("Event System");
    events.AddComponent<Engine::EventSystem>();
    events.AddComponent<Engine::StandaloneInputModule>();
    Engine::Canvas& canvas = UiScene::AddCanvas("Canvas");
    view_ = &UiScene::AddElement("Scroll", canvas.GetTransform(), {200, 300});
    view_->GetGameObject().AddComponent<Engine::Image>();
    view_->GetGameObject().AddComponent<Engine::RectMask>();
    listener_ = &view_->GetGameObject().AddComponent<DragListener>();
    content_ = &UiScene::AddElement("Content", *view_, {200, 1000});
    // Anchors and pivot at the top centre make the anchored y the distance scrolled: 0 with the
    // tops level, 1000 - 300 = 700 with the bottoms level.
    content_->SetAnchorMin({0.5f, 1});
    content_->SetAnchorMax({0.5f, 1});
    content_->SetPivot({0.5f, 1});
    content_->SetAnchoredPosition({0, 0});
    scroll_ = &view_->GetGameObject().AddComponent<ScrollView>();
    scroll_->SetContent(content_);
    scroll_->SetHorizontal(false);
  }
  // The time scale is global, so a test that sets it to 0 would otherwise freeze the ones that run
  // after it.
  ~Scrolling() override { Engine::Time::SetTimeScale(1); }

  // Frames in `lines` count from the next frame as 1.
  void Play(const std::string& lines, int frames) {
    std::istringstream in(lines);
    std::string shifted, line;
    while (std::getline(in, line)) {
      // The frame number ends at the first space and is moved on by the frames already run: at
      // frame count 5, "1 up 0 180 300" becomes "6 up 0 180 300".
      const std::size_t space = line.find(' ');
      shifted +=
          std::to_string(std::stoll(line.substr(0, space)) + Engine::Time::FrameCount()) + line.substr(space) + "\n";
    }
    std::string error;
    auto script = Engine::InputScript::Parse(shifted, error);
    // A failed ASSERT returns from Play alone; the calling test goes on.
    ASSERT_TRUE(script) << error;
    scene_.Frames().Loop().SetInputScript(*script);
    scene_.Run(frames);
  }
  // Grows as the content is pulled up; negative means the content's top has sunk below the view's
  // top.
  float ContentY() const { return content_->AnchoredPosition().y; }

  // Up 90 px over three frames from the view's centre, then released.
  static constexpr const char* kFling =
      "2 down 0 180 320\n3 move 0 180 350\n4 move 0 180 380\n5 move 0 180 410\n6 up 0 180 410\n";

  UiScene scene_{360, 640, kFrame};
  RectTransform* view_;
  RectTransform* content_;
  ScrollView* scroll_;
  DragListener* listener_;
};

TEST_F(Scrolling, ContentFollowsTheDragExactly) {
  // From 320 to 381 is 61, so no part of the movement may be lost to a threshold before the drag
  // starts. The script has no release, hence still dragging.
  Play("2 down 0 180 320\n3 move 0 180 335\n4 move 0 180 381\n", 5);
  EXPECT_TRUE(scroll_->Dragging());
  EXPECT_FLOAT_EQ(ContentY(), 61);
}

// Call it once the pointer is released. The rate is what remains of the speed after one second, so
// one frame multiplies by rate to the power 1/64. At a rate of 0.135 that is about 0.969: a speed
// of 640 drops to about 620, and the content then moves about 9.7. The distance is checked against
// the new speed, so the slowing must come before the move.
void ExpectCoastsAndSlows(ScrollView& scroll, const std::function<float()>& y, const std::function<void(int)>& run) {
  const float speed = scroll.Velocity().y;
  // Rules out a view at rest, which would meet the checks below without coasting.
  ASSERT_GT(speed, 100);
  const float step = std::pow(scroll.DecelerationRate(), static_cast<float>(kFrame));
  float previous = speed, at = y();
  for (int frame = 0; frame < 5; ++frame) {
    run(1);
    const float now = scroll.Velocity().y;
    EXPECT_NEAR(now, previous * step, 1e-3f * previous);
    EXPECT_NEAR(y() - at, now * static_cast<float>(kFrame), 1e-3f);
    previous = now;
    at = y();
  }
}

TEST_F(Scrolling, CoastsAfterReleaseWithTheVelocityDecayingEachFrame) {
  Play(kFling, 7);
  EXPECT_FALSE(scroll_->Dragging());
  ExpectCoastsAndSlows(
      *scroll_, [this] { return ContentY(); }, [this](int n) { scene_.Run(n); });
  // Eight seconds. Multiplying by a factor does not soon give exactly 0, so the view has to end
  // the movement itself.
  scene_.Run(64 * 8);
  EXPECT_EQ(scroll_->Velocity().y, 0);
}

TEST_F(Scrolling, CoastsAtTimeScaleZero) {
  // Set before the press, so drag, release and coasting all have to run on unscaled time.
  Engine::Time::SetTimeScale(0);
  Play(kFling, 7);
  ExpectCoastsAndSlows(
      *scroll_, [this] { return ContentY(); }, [this](int n) { scene_.Run(n); });
}

TEST_F(Scrolling, ElasticSpringsBackFromPastTheEnd) {
  // Down 100 px: the content's top would leave the view's top; it stretches less than the drag.
  Play("2 down 0 180 400\n3 move 0 180 350\n4 move 0 180 300\n", 5);
  // The pointer went down 100, and the content must follow by some of that but not all.
  EXPECT_LT(ContentY(), 0);
  EXPECT_GT(ContentY(), -100);
  // Releases the press held since the first script, then gives the spring one second; the next
  // second must bring it to a full stop.
  Play("1 up 0 180 300\n", 64);
  EXPECT_NEAR(ContentY(), 0, 0.5f);
  scene_.Run(64);
  EXPECT_NEAR(ContentY(), 0, 0.01f);
  EXPECT_EQ(scroll_->Velocity().y, 0);
}

TEST_F(Scrolling, ClampedStopsAtTheEnd) {
  scroll_->SetMovementType(ScrollView::MovementType::Clamped);
  Play("2 down 0 180 400\n3 move 0 180 350\n4 move 0 180 300\n", 5);
  EXPECT_FLOAT_EQ(ContentY(), 0);
  // Flung far past the bottom end, it stops there.
  Play("1 down 0 180 100\n2 move 0 180 400\n3 move 0 180 560\n4 up 0 180 560\n", 64 * 4);
  // The end is content height less view height, 1000 - 300, and the content may not rest beyond
  // it.
  EXPECT_FLOAT_EQ(ContentY(), 700);
  EXPECT_EQ(scroll_->Velocity().y, 0);
}

TEST_F(Scrolling, NormalizedPositionMovesTheContent) {
  scene_.Run();
  // 1 is the top and 0 the bottom, so y is (1 - position) * 700, and 0.5 gives 350.
  EXPECT_FLOAT_EQ(scroll_->VerticalNormalizedPosition(), 1);
  scroll_->SetVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(ContentY(), 700);
  scroll_->SetNormalizedPosition({0, 0.5f});
  EXPECT_FLOAT_EQ(ContentY(), 350);
  EXPECT_FLOAT_EQ(scroll_->VerticalNormalizedPosition(), 0.5f);
}

TEST_F(Scrolling, ScrollbarsShowAndSetThePosition) {
  RectTransform& barRect = UiScene::AddElement("Bar", *view_, {20, 300});
  auto& bar = barRect.GetGameObject().AddComponent<Engine::Scrollbar>();
  bar.SetDirection(Engine::Scrollbar::Direction::BottomToTop);
  scroll_->SetVerticalScrollbar(&bar);
  // The handle shows the visible share, 300 of 1000. No frame is run in this test, so bar and view
  // must update each other at once, in both directions.
  EXPECT_FLOAT_EQ(bar.Size(), 0.3f);
  EXPECT_FLOAT_EQ(bar.Value(), 1);
  bar.SetValue(0);
  EXPECT_FLOAT_EQ(ContentY(), 700);
  scroll_->SetVerticalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(bar.Value(), 0.5f);
}

TEST_F(Scrolling, StopMovementZeroesTheVelocity) {
  Play(kFling, 7);
  // Without speed to begin with, stopping would prove nothing.
  ASSERT_GT(scroll_->Velocity().y, 0);
  scroll_->StopMovement();
  EXPECT_EQ(scroll_->Velocity().y, 0);
  const float y = ContentY();
  scene_.Run(3);
  EXPECT_FLOAT_EQ(ContentY(), y);
}

TEST_F(Scrolling, DragOverAButtonScrollsWithoutAClick) {
  // Centred on the view, under the press.
  RectTransform& row = UiScene::AddElement("Row", *content_, {200, 80}, {0, 350});
  // The content's centre is at screen y 470 - 500 = -30, so the offset of 350 puts the row's
  // centre at 320.
  row.GetGameObject().AddComponent<Engine::Image>();
  int clicks = 0;
  row.GetGameObject().AddComponent<Engine::Button>().onClick.Connect([&] { ++clicks; });
  Play("2 down 0 180 320\n3 move 0 180 380\n", 3);
  EXPECT_FLOAT_EQ(ContentY(), 60);
  // The row moved up 60 together with the pointer, so the release is still over the button; it is
  // the drag that has to cancel the click.
  Play("1 up 0 180 380\n", 1);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(listener_->begins, 1);
  EXPECT_EQ(listener_->drags, 1);
  EXPECT_EQ(listener_->ends, 1);
}

TEST_F(Scrolling, MaskedButtonOutsideTheViewIsNotHit) {
  // The view spans y 170..470 on screen; this row sits at 120..200, across its bottom edge.
  RectTransform& row = UiScene::AddElement("Row", *content_, {200, 80}, {0, 190});
  row.GetGameObject().AddComponent<Engine::Image>();
  int clicks = 0;
  row.GetGameObject().AddComponent<Engine::Button>().onClick.Connect([&] { ++clicks; });
  Play("2 down 0 180 140\n3 up 0 180 140\n", 4);
  EXPECT_EQ(clicks, 0);
  // Inside both the row and the view, which shows that the button does work and the mask alone
  // kept the first press away.
  Play("1 down 0 180 185\n2 up 0 180 185\n", 3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Scrolling, ContentDestroyedWhileCoastingStops) {
  Play(kFling, 7);
  ASSERT_GT(scroll_->Velocity().y, 0);
  // ContentY() reads through content_, so it must not be called after this.
  Engine::Object::Destroy(content_->GetGameObject());
  scene_.Run(3);
  EXPECT_EQ(scroll_->Velocity().y, 0);
  EXPECT_EQ(scroll_->Content(), nullptr);
}

struct Degenerate {
  const char* name;
  Vector2 content, view;
  float rate;
};

TEST(ScrollViewLimits, DegenerateSizesAndRatesNeverMoveOrGiveNaN) {
  const Degenerate cases[] = {{"ZeroContent", {0, 0}, {200, 300}, 0.135f},
                              {"ZeroView", {200, 1000}, {0, 0}, 0.135f},
                              {"RateOne", {200, 1000}, {200, 300}, 1},
                              {"RateNegative", {200, 1000}, {200, 300}, -2}};
  for (const Degenerate& c : cases) {
    SCOPED_TRACE(c.name);
    UiScene scene(360, 640, kFrame);
    Engine::Canvas& canvas = UiScene::AddCanvas("Canvas");
    RectTransform& view = UiScene::AddElement("Scroll", canvas.GetTransform(), c.view);
    RectTransform& content = UiScene::AddElement("Content", view, c.content);
    auto& scroll = view.GetGameObject().AddComponent<ScrollView>();
    scroll.SetContent(&content);
    scroll.SetDecelerationRate(c.rate);
    // With no ends to clamp or spring to, a change of position comes from the velocity.
    scroll.SetMovementType(ScrollView::MovementType::Unrestricted);
    scene.Run();
    // A zero height leaves no sensible ratio; the position reads 0, and setting it must not bring
    // in a NaN.
    if (c.content.y == 0 || c.view.y == 0) {
      EXPECT_EQ(scroll.VerticalNormalizedPosition(), 0);
      scroll.SetVerticalNormalizedPosition(0.5f);
    }
    scroll.SetVelocity({0, 500});
    const Vector2 before = content.AnchoredPosition();
    scene.Run(4);
    const Vector2 after = content.AnchoredPosition();
    EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.y));
    EXPECT_FALSE(std::isnan(scroll.VerticalNormalizedPosition()));
    // A rate of 1 would coast for ever, and a negative number to the power of a frame's fraction
    // is NaN. Both must drop the velocity before it moves anything.
    if (c.rate < 0 || c.rate >= 1) {
      EXPECT_EQ(after, before);
      EXPECT_EQ(scroll.Velocity().y, 0);
    }
  }
}

}  // namespace
