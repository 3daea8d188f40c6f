// Clips write transform, rect transform, image, canvas group and active-flag fields through the
// type registry, and a binding that names nothing real is reported with its clip and path.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/motion/animation/AnimatorFixture.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/CaseNames.h"

namespace {

using Halvorn::Testing::AnimatorTest;

// The type and field are the names a clip uses to find its target, while read goes through the C++
// getter. A name registered against the wrong member therefore shows up as a wrong value.
struct FieldCase {
  std::string name;
  std::string type;
  std::string field;
  std::function<float(Engine::GameObject&)> read;  // of the child "Icon"
};
std::string CaseName(const FieldCase& c) { return c.name; }
// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << CaseName(c); }

// The cast is unchecked, so it is valid only for objects created with a RectTransform, as the
// panel and the icon are.
Engine::RectTransform& Rect(Engine::GameObject& o) { return static_cast<Engine::RectTransform&>(o.GetTransform()); }

class AnimatedFields : public AnimatorTest, public testing::WithParamInterface<FieldCase> {};

// The animator sits on the panel and its clip reaches the icon through the path "Icon". The curve
// runs from 0 to 0.8 over one second, so after half a second the field must read 0.4, a value that
// fits an alpha or fill as well as a position.
TEST_P(AnimatedFields, AClipHalfwayWritesTheFieldHalfway) {
  Engine::GameObject& panel = Engine::GameObject::Create("Panel", std::make_unique<Engine::RectTransform>());
  Engine::GameObject& icon = Engine::GameObject::Create("Icon", std::make_unique<Engine::RectTransform>());
  // The icon has to be a child of the panel before the clip plays, because the binding's path is
  // looked up below the animator's object.
  icon.GetTransform().SetParent(&panel.GetTransform(), false);
  // Both components are added in each case so that one body serves the whole table, though a case
  // reads at most one of them.
  icon.AddComponent<Engine::Image>();
  icon.AddComponent<Engine::CanvasGroup>();
  Engine::Animator& animator = panel.AddComponent<Engine::Animator>();
  animator.Play(Ramp("Show", 1, 0, 0.8f, GetParam().type, GetParam().field, "Icon"));
  animator.Advance(0.5f);
  EXPECT_NEAR(GetParam().read(icon), 0.4f, 1e-5);
}

// The Graphic case names a base type, yet its value is read back from the Image, so a binding must
// match a component through its registered base. The lambdas take auto&, which makes the
// parameter's type dependent and the word template necessary before GetComponent.
INSTANTIATE_TEST_SUITE_P(
    Targets, AnimatedFields,
    testing::Values(FieldCase{"LocalPosition", "Engine.Transform", "localPosition.y",
                              [](auto& o) { return o.GetTransform().LocalPosition().y; }},
                    FieldCase{"LocalScale", "Engine.Transform", "localScale.z",
                              [](auto& o) { return o.GetTransform().LocalScale().z; }},
                    FieldCase{"EulerAngles", "Engine.Transform", "localEulerAngles.z",
                              [](auto& o) { return o.GetTransform().LocalEulerAngles().z; }},
                    FieldCase{"AnchoredPosition", "Engine.RectTransform", "anchoredPosition.x",
                              [](auto& o) { return Rect(o).AnchoredPosition().x; }},
                    FieldCase{"SizeDelta", "Engine.RectTransform", "sizeDelta.y",
                              [](auto& o) { return Rect(o).SizeDelta().y; }},
                    FieldCase{"ImageAlpha", "Engine.UI.Image", "color.a",
                              [](auto& o) { return o.template GetComponent<Engine::Image>()->GetColor().a; }},
                    FieldCase{"ImageFill", "Engine.UI.Image", "fillAmount",
                              [](auto& o) { return o.template GetComponent<Engine::Image>()->FillAmount(); }},
                    FieldCase{"GraphicColourThroughItsBase", "Engine.UI.Graphic", "color.g",
                              [](auto& o) { return o.template GetComponent<Engine::Image>()->GetColor().g; }},
                    FieldCase{"CanvasGroupAlpha", "Engine.CanvasGroup", "alpha",
                              [](auto& o) { return o.template GetComponent<Engine::CanvasGroup>()->Alpha(); }}),
    Halvorn::Testing::NameOfCase{});

// Axes of one vector are written together: Euler angles past 90 degrees about x read back as
// other angles, so writing them one by one would turn the object elsewhere.
TEST_F(AnimatorTest, AllAxesOfARotationAreWrittenAsOneVector) {
  Engine::GameObject& lid = Engine::GameObject::Create("Lid");
  auto clip = std::make_shared<Engine::AnimationClip>();
  clip->name = "Open";
  clip->length = 1;
  const float angles[] = {120, 30, -45};
  const char* fields[] = {"localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"};
  // Both keys of a curve hold the same angle, so the moment of sampling does not matter. The empty
  // path addresses the animator's own object.
  for (int axis = 0; axis < 3; ++axis)
    clip->bindings.push_back(
        {"", "Engine.Transform", fields[axis], Engine::AnimationCurve::Linear(0, angles[axis], 1, angles[axis])});
  Engine::Animator& animator = lid.AddComponent<Engine::Animator>();
  animator.Play(clip);
  animator.Advance(0.5f);
  const Engine::Quaternion expected = Engine::Quaternion::Euler({120, 30, -45});
  // A quaternion and its negative stand for the same rotation, so the dot product of equal
  // rotations is 1 or -1 and its absolute value is tested. Comparing Euler angles would fail here,
  // since 120 degrees about x can read back as a different triple.
  EXPECT_NEAR(std::abs(Engine::Quaternion::Dot(lid.GetTransform().LocalRotation(), expected)), 1, 1e-5);
}

// The curve falls from 1 to 0 over a second: at 0.4 s it is 0.6 and the hand is active, at 0.6 s
// it is 0.4 and the hand is not. The animator is on the parent, so switching the hand off does not
// switch off the object that drives it.
TEST_F(AnimatorTest, TheActiveFlagFollowsTheCurveAtOneHalf) {
  Engine::GameObject& hint = Engine::GameObject::Create("Hint");
  Engine::GameObject& hand = Engine::GameObject::Create("Hand");
  hand.GetTransform().SetParent(&hint.GetTransform(), false);
  Engine::Animator& animator = hint.AddComponent<Engine::Animator>();
  animator.Play(Ramp("Blink", 1, 1, 0, "Engine.GameObject", "active", "Hand"));
  animator.Advance(0.4f);
  EXPECT_TRUE(hand.ActiveSelf());
  animator.Advance(0.2f);
  EXPECT_FALSE(hand.ActiveSelf());
}

// A binding that cannot be resolved, with a fragment of the message it must produce.
struct BadBinding {
  std::string name;
  std::string path, type, field;
  std::string error;
};
std::string CaseName(const BadBinding& c) { return c.name; }
void PrintTo(const BadBinding& c, std::ostream* os) { *os << CaseName(c); }

class AnimatorBindingFaults : public AnimatorTest, public testing::WithParamInterface<BadBinding> {};

// Puts a sound ramp and the faulty binding into one clip. The fault must be reported, and the ramp
// must still move the root to 0.5 at half a second.
TEST_P(AnimatorBindingFaults, AreReportedWithClipAndBindingAndLeaveTheRestPlaying) {
  Engine::GameObject& root = Engine::GameObject::Create("Root");
  Engine::GameObject& child = Engine::GameObject::Create("Child");
  child.GetTransform().SetParent(&root.GetTransform(), false);
  auto clip = Ramp("Mixed", 1, 0, 1);
  clip->bindings.push_back(
      {GetParam().path, GetParam().type, GetParam().field, Engine::AnimationCurve::Linear(0, 0, 1, 1)});
  Engine::Animator& animator = root.AddComponent<Engine::Animator>();
  // Capturing starts before Play, so the report is caught whether the binding is resolved there or
  // in the first Advance.
  Halvorn::Testing::CapturedDiagnostics log;
  animator.Play(clip);
  animator.Advance(0.5f);
  EXPECT_TRUE(log.Contains("clip \"Mixed\" binding \"" + GetParam().path + "\""));
  // On failure the first captured message is shown; the empty check keeps the index from reading
  // past an empty log.
  EXPECT_TRUE(log.Contains(GetParam().error)) << (log.Entries().empty() ? "" : log.Entries()[0].message);
  EXPECT_FLOAT_EQ(X(root), 0.5f);
}

// The cases fail at successive stages of the lookup: the child, the type name, the component on
// that child, then the field. "localPosition" alone is a whole vector, which a curve of single
// numbers cannot drive, so it counts as no field.
INSTANTIATE_TEST_SUITE_P(
    Faults, AnimatorBindingFaults,
    testing::Values(BadBinding{"UnknownPath", "Nowhere", "Engine.Transform", "localPosition.x", "no child \"Nowhere\""},
                    BadBinding{"UnknownType", "Child", "Engine.Wobble", "x", "\"Engine.Wobble\" is not a registered"},
                    BadBinding{"MissingComponent", "Child", "Engine.UI.Image", "fillAmount", "has no Engine.UI.Image"},
                    BadBinding{"UnknownField", "Child", "Engine.Transform", "localPosition.w",
                               "has no field \"localPosition.w\""},
                    BadBinding{"NotANumber", "", "Engine.Transform", "localPosition", "has no field"}),
    Halvorn::Testing::NameOfCase{});

}  // namespace
