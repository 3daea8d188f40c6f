// Clips and controllers from data files: what they read as, and how a malformed one fails with
// the file and the member at fault.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/motion/animation/AnimationFiles.h"
#include "engine/resources/Resources.h"
#include "tests/engine/motion/animation/AnimationFilesFixture.h"
#include "tests/support/CaseNames.h"

namespace {

using Halvorn::Testing::AnimationFiles;

// Gives no length on purpose, so the length must come from the last key, at 2 s.
const char* kSlide = R"({"name": "Slide", "loop": true,
  "bindings": [{"path": "", "type": "Engine.Transform", "field": "localPosition.x",
                "curve": {"keys": [[0, 0], [2, 10]]}}],
  "events": [{"time": 2, "function": "AnimEndEvent", "stringParameter": "Slide"}]})";

// Parses the text directly, without going through Resources.
TEST_F(AnimationFiles, AClipReadsItsBindingsEventsAndLength) {
  std::string error;
  auto clip = Engine::ReadAnimationClip(kSlide, error);
  // An ASSERT, because the lines below dereference the clip; the same holds for the size checks
  // ahead of the [0] accesses.
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->name, "Slide");
  EXPECT_TRUE(clip->loop);
  EXPECT_FLOAT_EQ(clip->length, 2);  // the last key's time
  ASSERT_EQ(clip->bindings.size(), 1u);
  // Halfway between the keys (0, 0) and (2, 10) the curve reads 5.
  EXPECT_FLOAT_EQ(clip->bindings[0].curve.Evaluate(1), 5);
  ASSERT_EQ(clip->events.size(), 1u);
  EXPECT_EQ(clip->events[0].stringParameter, "Slide");
}

// Loads a controller whose blend state names two clips by path, so one load has to bring in three
// files. The clips hold x at 0 and at 4, and Blend defaults to 0.25 between the thresholds 0 and
// 1, so x must be 0.75 * 0 + 0.25 * 4 = 1.
TEST_F(AnimationFiles, AControllerFileDrivesAnAnimatorFromItsClipFiles) {
  // Both clips state their length, since their only key is at time 0 and gives none. The keys
  // carry the full extension, while the references between files leave it out.
  Files({{"Anim/Off.anim.json", R"({"name": "Off", "length": 1, "bindings": [{"type": "Engine.Transform",
            "field": "localPosition.x", "curve": {"keys": [[0, 0]]}}]})"},
         {"Anim/On.anim.json", R"({"name": "On", "length": 1, "bindings": [{"type": "Engine.Transform",
            "field": "localPosition.x", "curve": {"keys": [[0, 4]]}}]})"},
         {"Anim/Button.controller.json", R"({"parameters": [{"name": "Blend", "type": "Float", "default": 0.25}],
            "states": [{"name": "Blend", "blend": {"parameter": "Blend", "motions": [
              {"clip": "Anim/Off", "threshold": 0}, {"clip": "Anim/On", "threshold": 1}]}}]})"}});
  std::string error;
  auto controller = Engine::Resources::Load<Engine::AnimatorController>("Anim/Button", error);
  ASSERT_TRUE(controller) << error;
  Engine::GameObject& button = Engine::GameObject::Create("Button");
  Engine::Animator& animator = AddAnimator(button, controller);
  animator.Advance(0.1f);
  EXPECT_FLOAT_EQ(X(button), 1);
}

// A file that must not load, with a fragment of the expected error.
struct BadFile {
  std::string name;
  std::string path;  // loaded as a controller when it ends in "Controller", else as a clip
  std::string error;
};
std::string CaseName(const BadFile& c) { return c.name; }
void PrintTo(const BadFile& c, std::ostream* os) { *os << CaseName(c); }

class AnimationFileFaults : public AnimationFiles, public testing::WithParamInterface<BadFile> {};

// The whole set of files is present in each case, and the parameter picks the one to load. The
// error must contain both the path asked for and the fragment that points to the fault.
TEST_P(AnimationFileFaults, FailTheLoadNamingFileAndField) {
  // "Bad/Empty" is a sound clip for the cycle and mode controllers to refer to, so what fails
  // there is the controller's own content and not its clip.
  Files({{"Bad/UnknownField.anim.json", R"({"name": "Wobble", "bindings": [{"path": "Icon", "type": "Engine.UI.Image",
            "field": "colour.a", "curve": {"keys": [[0, 1]]}}]})"},
         {"Bad/UnknownMethod.anim.json", R"({"name": "Buy", "events": [{"time": 1, "function": "Explode"}]})"},
         {"Bad/UnknownMember.anim.json", R"({"name": "Buy", "looping": true})"},
         {"Bad/BadCurve.anim.json", R"({"bindings": [{"type": "Engine.Transform", "field": "localScale.x",
            "curve": {"keys": [[0, 1], [0, 2]]}}]})"},
         {"Bad/CycleController.controller.json", R"({"states": [{"name": "A", "clip": "Bad/Empty"},
            {"name": "B", "clip": "Bad/Empty"}], "transitions": [{"from": "A", "to": "B"}, {"from": "B", "to": "A"}]})"},
         {"Bad/MissingClipController.controller.json", R"({"states": [{"name": "A", "clip": "Bad/Nowhere"}]})"},
         {"Bad/BadModeController.controller.json", R"({"parameters": [{"name": "Go", "type": "Trigger"}],
            "states": [{"name": "A", "clip": "Bad/Empty"}],
            "transitions": [{"to": "A", "conditions": [{"parameter": "Go", "mode": "Whenever"}]}]})"},
         {"Bad/Empty.anim.json", R"({"name": "Empty"})"}});
  std::string error;
  // The suffix test is case-sensitive and decides which type is loaded, so a new controller case
  // needs a path ending in "Controller".
  const bool isController = GetParam().path.ends_with("Controller");
  // The two loads return pointers to different types, so each is compared with nullptr to give the
  // branches a common bool.
  const bool loaded = isController
                          ? Engine::Resources::Load<Engine::AnimatorController>(GetParam().path, error) != nullptr
                          : Engine::Resources::Load<Engine::AnimationClip>(GetParam().path, error) != nullptr;
  EXPECT_FALSE(loaded);
  EXPECT_NE(error.find(GetParam().path), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// The fragments hold the detail that leads to the fault, such as the binding's index and path, or
// the chain of states. In the cycle file neither transition has a condition, so nothing would stop
// A and B from handing over to each other. For the missing clip the error has to name the
// controller as well as the clip it could not load.
INSTANTIATE_TEST_SUITE_P(
    Faults, AnimationFileFaults,
    testing::Values(BadFile{"UnknownField", "Bad/UnknownField", "binding 0 (\"Icon\"): Engine.UI.Image has no field"},
                    BadFile{"UnregisteredMethod", "Bad/UnknownMethod",
                            "no registered type offers the method \"Explode\""},
                    BadFile{"UnknownMember", "Bad/UnknownMember", "unknown member \"looping\""},
                    BadFile{"TwoKeysAtOneTime", "Bad/BadCurve", "binding 0 \"curve\": the curve's keys: two keys"},
                    BadFile{"Cycle", "Bad/CycleController", "fire in a cycle: A -> B -> A"},
                    BadFile{"ClipThatDoesNotLoad", "Bad/MissingClipController", "\"Bad/Nowhere\" does not load"},
                    BadFile{"UnknownConditionMode", "Bad/BadModeController", "\"mode\" must be"}),
    Halvorn::Testing::NameOfCase{});

}  // namespace
