// An animator built from a scene file, its controller and clips loaded as resources through the
// scene's reference: it plays in the frame's motion slot, and a broken clip or controller fails
// the scene load naming the scene, the files, the clip and the binding at fault.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSource.h"
#include "tests/engine/motion/animation/AnimationFilesFixture.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/CaseNames.h"

namespace {

using Engine::GameObject;
using Halvorn::Testing::ClipEventLog;

// The animator names its controller without the file ending: "Anim/Slot" is found as
// Anim/Slot.controller.json. The event log sits on the animator's own object, where the clip's
// events are called, while the child is what the clips' "Body" path finds.
const char* kShopScene = R"({"format": "scene", "version": 1, "objects": [
  {"id": "slot", "name": "Slot", "components": [
     {"type": "Test.ClipEventLog"},
     {"type": "Engine.Animator", "fields": {"controller": "Anim/Slot", "speed": 2}}],
   "children": [{"id": "body", "name": "Body"}]}]})";

// A single key holds the turn at 0, so a body back at 0 after the sale shows that this clip is
// being applied again.
const char* kIdle = R"({"name": "Idle", "length": 1, "loop": true, "bindings": [
  {"path": "Body", "type": "Engine.Transform", "field": "localEulerAngles.y", "curve": {"keys": [[0, 0]]}}]})";
// The events sit on the very edges of the clip, at 0 and at its length, where a range check that
// leaves out one end would lose them.
const char* kBuy = R"({"name": "Buy", "length": 1, "bindings": [
  {"path": "Body", "type": "Engine.Transform", "field": "localEulerAngles.y", "curve": {"keys": [[0, 0], [1, 90]]}}],
  "events": [{"time": 0, "function": "AnimStartEvent", "stringParameter": "Buy"},
             {"time": 1, "function": "AnimEndEvent", "stringParameter": "Buy"}]})";
// No entry state is given, so the first one listed, Idle, is where the animator starts. The way
// back has an exit time and no condition, so the end of the Buy clip alone triggers it.
const char* kSlot = R"({"parameters": [{"name": "Buy", "type": "Trigger"}],
  "states": [{"name": "Idle", "clip": "Anim/Idle"}, {"name": "Buy", "clip": "Anim/Buy"}],
  "transitions": [{"from": "Idle", "to": "Buy", "conditions": [{"parameter": "Buy", "mode": "If"}]},
                  {"from": "Buy", "to": "Idle", "exitTime": 1}]})";

class AnimatorSceneFiles : public Halvorn::Testing::AnimationFiles {
 protected:
  // The scene comes from the string above whenever "Shop" is loaded; "Scenes/Shop" is the name
  // that load errors carry. The lambda uses this fixture's reader, so loads must happen while the
  // fixture lives.
  AnimatorSceneFiles() {
    source->Add("Shop", [this](Engine::Scene, std::string& error) {
      return reader.BuildScene("Scenes/Shop", kShopScene, error);
    });
    frames.Scenes().SetSceneSource(source);
  }
  // The files have to be in place first, because loading the scene resolves the controller and,
  // through it, the clips.
  bool LoadShop(std::map<std::string, std::string> files) {
    Files(std::move(files));
    return frames.Scenes().LoadScene("Shop", Engine::LoadSceneMode::Additive);
  }
  // Needs a loaded scene with an object named Body; the result of Find is used directly.
  static float BodyTurn() { return GameObject::Find("Body")->GetTransform().LocalEulerAngles().y; }

  // Finds nothing for whatever it is asked, as the scene's text is passed straight to BuildScene.
  Engine::SceneFileReader reader{[](std::string_view) -> std::optional<std::string> { return std::nullopt; }};
  std::shared_ptr<Engine::FunctionSceneSource> source = std::make_shared<Engine::FunctionSceneSource>();
};

TEST_F(AnimatorSceneFiles, PlayTheControllerTheSceneNamesInTheMotionSlot) {
  ASSERT_TRUE(
      LoadShop({{"Anim/Idle.anim.json", kIdle}, {"Anim/Buy.anim.json", kBuy}, {"Anim/Slot.controller.json", kSlot}}));
  GameObject* slot = GameObject::Find("Slot");
  ASSERT_NE(slot, nullptr);
  auto* animator = slot->GetComponent<Engine::Animator>();
  ASSERT_NE(animator, nullptr);
  ASSERT_NE(animator->Controller(), nullptr);
  EXPECT_FLOAT_EQ(animator->Speed(), 2);

  frames.Run();  // frames of 0.25 s at speed 2: half a second of the state each
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  animator->SetTrigger("Buy");
  frames.Run();  // the transition starts the state; its clip moves from the next frame
  EXPECT_EQ(animator->CurrentStateName(), "Buy");
  frames.Run();
  EXPECT_NEAR(BodyTurn(), 45, 1e-3);
  // Buy stood at 0 s when the trigger was taken, at 0.5 s one frame later (half of 90 degrees, so
  // 45), and now reaches 1 s, its full length.
  frames.Run();  // the clip's end: its end event runs, and the state goes back to idle
  const auto& calls = slot->GetComponent<ClipEventLog>()->calls;
  // Comparing the whole list also proves that each event ran once and in order, not just that both
  // ran.
  EXPECT_EQ(calls, (std::vector<std::string>{"start Buy", "end Buy"}));
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  // The turn is 0 in the same frame as the exit, so Idle is applied at once and the body does not
  // stay at 90 for a frame.
  EXPECT_NEAR(BodyTurn(), 0, 1e-3);
}

// One fault laid over the working set of files. An empty text in `replaced` stands for a file that
// is absent, not for an empty one.
struct BrokenFiles {
  std::string name;
  std::map<std::string, std::string> replaced;  // over the sound files
  std::vector<std::string> named;               // each in the load's error
};
std::string CaseName(const BrokenFiles& c) { return c.name; }
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const BrokenFiles& c, std::ostream* os) { *os << CaseName(c); }

class AnimatorSceneFileFaults : public AnimatorSceneFiles, public testing::WithParamInterface<BrokenFiles> {};

TEST_P(AnimatorSceneFileFaults, FailTheSceneLoadNamingWhatIsAtFault) {
  // Starting from the set that loads correctly makes the replaced file the only possible cause of
  // the failure.
  std::map<std::string, std::string> files = {
      {"Anim/Idle.anim.json", kIdle}, {"Anim/Buy.anim.json", kBuy}, {"Anim/Slot.controller.json", kSlot}};
  for (const auto& [path, text] : GetParam().replaced) {
    if (text.empty())
      files.erase(path);
    else
      files[path] = text;
  }
  // Has to exist before the load, since the errors are reported while it runs.
  Halvorn::Testing::CapturedDiagnostics log;
  EXPECT_FALSE(LoadShop(files));
  EXPECT_EQ(GameObject::Find("Slot"), nullptr) << "nothing of a failed scene stays";
  std::string messages;
  // The expected parts may be spread over several entries, so they are searched for in all
  // messages joined; their order does not matter.
  for (const auto& entry : log.Entries()) messages += entry.message + "\n";
  for (const std::string& part : GetParam().named) EXPECT_NE(messages.find(part), std::string::npos) << messages;
}

// Each list of expected parts follows the chain by which the bad file was reached: the scene, then
// the object or controller, then the clip. A fault deep in a clip must still name the scene, or
// the reader of the log could not tell which load it broke. ClipThatIsNotJson cuts its text off
// after an opening bracket, and ClipMissing and ControllerMissing use the empty text that removes
// the file.
INSTANTIATE_TEST_SUITE_P(
    Faults, AnimatorSceneFileFaults,
    testing::Values(
        BrokenFiles{"ClipBindingAnUnknownField",
                    {{"Anim/Buy.anim.json", R"({"name": "Buy", "bindings": [{"path": "Body",
                      "type": "Engine.Transform", "field": "localEulerAngles.w", "curve": {"keys": [[0, 0]]}}]})"}},
                    {"Scenes/Shop", "Slot", "Anim/Slot", "Anim/Buy", "clip \"Buy\" binding 0 (\"Body\")",
                     "has no field \"localEulerAngles.w\""}},
        BrokenFiles{"ClipEventOfAnUnregisteredMethod",
                    {{"Anim/Buy.anim.json", R"({"name": "Buy", "events": [{"time": 1, "function": "SelfDestruct"}]})"}},
                    {"Scenes/Shop", "Anim/Buy", "clip \"Buy\" event 0", "\"SelfDestruct\""}},
        BrokenFiles{"ClipThatIsNotJson",
                    {{"Anim/Idle.anim.json", R"({"name": "Idle", "bindings": [)"}},
                    {"Scenes/Shop", "Anim/Slot", "Anim/Idle"}},
        BrokenFiles{"ClipMissing", {{"Anim/Idle.anim.json", ""}}, {"Scenes/Shop", "Anim/Slot", "Anim/Idle"}},
        BrokenFiles{"ControllerOfAnUnknownState",
                    {{"Anim/Slot.controller.json", R"({"states": [{"name": "Idle", "clip": "Anim/Idle"}],
                      "transitions": [{"from": "Idle", "to": "Sold"}]})"}},
                    {"Scenes/Shop", "Slot", "Anim/Slot", "\"Sold\""}},
        BrokenFiles{"ControllerMissing", {{"Anim/Slot.controller.json", ""}}, {"Scenes/Shop", "Slot", "Anim/Slot"}}),
    Halvorn::Testing::NameOfCase{});

// A binding's path is only known against the object: a clip naming a child that is not there
// still plays what it can, and the report names the clip's file, the clip and the binding.
TEST_F(AnimatorSceneFiles, ABindingToAMissingChildIsReportedWithItsClipFile) {
  // The load succeeds although "Lid" does not exist, unlike the unknown field above, which is
  // refused at load. The missing child is listed first, so the Body binding is reached only if the
  // failed one is skipped and not treated as the end of the list.
  ASSERT_TRUE(LoadShop({{"Anim/Idle.anim.json", R"({"name": "Idle", "length": 1, "bindings": [
      {"path": "Lid", "type": "Engine.Transform", "field": "localPosition.y", "curve": {"keys": [[0, 1]]}},
      {"path": "Body", "type": "Engine.Transform", "field": "localPosition.x", "curve": {"keys": [[0, 3]]}}]})"},
                        {"Anim/Buy.anim.json", kBuy},
                        {"Anim/Slot.controller.json", kSlot}}));
  // Created after the load, so whatever it holds was reported by the first frame.
  Halvorn::Testing::CapturedDiagnostics log;
  frames.Run();
  // The message falls back to an empty text when nothing was logged, as the first entry could not
  // be read then.
  EXPECT_TRUE(log.Contains("Anim/Idle.anim.json")) << (log.Entries().empty() ? "" : log.Entries()[0].message);
  EXPECT_TRUE(log.Contains("clip \"Idle\""));
  EXPECT_TRUE(log.Contains("binding \"Lid\""));
  EXPECT_TRUE(log.Contains("no child \"Lid\""));
  // The second binding still wrote its value, 3, despite the failure before it.
  EXPECT_FLOAT_EQ(GameObject::Find("Body")->GetTransform().LocalPosition().x, 3);
}

}  // namespace
