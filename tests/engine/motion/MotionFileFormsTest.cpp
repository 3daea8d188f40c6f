// Curves, gradients and eases in scene files: what they read as, what they mend with a warning,
// and how a malformed one fails.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/motion/AnimationCurve.h"
#include "engine/motion/Ease.h"
#include "engine/motion/Gradient.h"
#include "engine/motion/MotionTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSource.h"
#include "engine/scene/SceneTypes.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/CaseNames.h"

namespace {

using Engine::AnimationCurve;

// Loads small scenes from text held in memory and inspects the component that comes out, or the
// diagnostics when none does. Load wraps a test's field text in a scene with one object, the scene
// manager asks the source for that scene, and the source's function passes the text to the reader.
// This component exists only to carry one field of each kind under test. Types are registered
// before any load, and messages are captured for the whole life of the fixture.
struct Fader : Engine::Component {
  AnimationCurve curve;
  Engine::Gradient gradient;
  Engine::Ease ease = Engine::Ease::Unset;
};

class MotionFileForms : public testing::Test {
 protected:
  // Runs again for every test, so the registrations below are repeated within one process and have
  // to tolerate that.
  MotionFileForms() {
    Engine::RegisterSceneTypes();
    Engine::RegisterMotionTypes();
    Engine::RegisterComponent<Fader>("Test.Fader")
        .Base<Engine::Component>()
        .Field("curve", &Fader::curve)
        .Field("gradient", &Fader::gradient)
        .Field("ease", &Fader::ease);
    // The function reads the text when the scene is loaded, not when it is added here, so Load can
    // fill it in later. The scene is requested as "Faders", but messages carry the path given to
    // BuildScene, "Scenes/Faders".
    source->Add("Faders",
                [this](Engine::Scene, std::string& error) { return reader.BuildScene("Scenes/Faders", text, error); });
    scenes.SetSceneSource(source);
  }

  // Loads a scene of one object "fader" with these fields; its Fader, or null.
  Fader* Load(const std::string& fields) {
    text =
        R"({"format": "scene", "version": 1, "objects": [{"name": "fader", "components": [{"type": "Test.Fader", "fields": )" +
        fields + "}]}]}";
    // A scene that fails to build makes LoadScene return false. The null result is how the
    // malformed cases recognise failure.
    if (!scenes.LoadScene("Faders")) return nullptr;
    Engine::GameObject* object = Engine::GameObject::Find("fader");
    return object ? object->GetComponent<Fader>() : nullptr;
  }

  // Declared first, so it is built before the reader and the scene manager and destroyed after
  // them; members below can rely on it throughout.
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  // The function handed to the reader returns nothing for any argument, so a test scene consists
  // only of its own text.
  Engine::SceneFileReader reader{[](std::string_view) -> std::optional<std::string> { return std::nullopt; }};
  std::string text;
  Engine::SceneManager scenes;
  std::shared_ptr<Engine::FunctionSceneSource> source = std::make_shared<Engine::FunctionSceneSource>();
};

TEST_F(MotionFileForms, ReadCurvesWithStepsWrapModesAndSmoothMissingTangents) {
  // Keys may be objects or arrays of time, value, in-tangent and out-tangent, mixed in one list.
  // The second and fourth leave out their tangents. JSON has no infinity, so the step is written
  // as text.
  Fader* fader = Load(R"({"ease": "InOutSine", "curve": {"keys": [
      {"time": 0, "value": 0, "inTangent": 0, "outTangent": 0},
      [1, 5],
      [2, 2, 0, "Infinity"],
      {"time": 3, "value": 7}], "postWrapMode": "Loop"}})");
  ASSERT_NE(fader, nullptr) << diagnostics.Contains("");
  EXPECT_EQ(fader->ease, Engine::Ease::InOutSine);
  const AnimationCurve& curve = fader->curve;
  ASSERT_EQ(curve.Length(), 4u);
  EXPECT_FLOAT_EQ(curve[1].inTangent, 1);  // (2 - 0) / (2 - 0)
  EXPECT_FLOAT_EQ(curve[1].outTangent, 1);
  EXPECT_TRUE(std::isinf(curve[2].outTangent));
  EXPECT_EQ(curve.Evaluate(2.5f), 2);  // the step holds the earlier key
  EXPECT_EQ(curve.PostWrapMode(), Engine::WrapMode::Loop);
  // The file does not give this mode, so it keeps the default.
  EXPECT_EQ(curve.PreWrapMode(), Engine::WrapMode::Clamp);
  // Missing tangents and array keys are ordinary input: they are filled in without a warning,
  // unlike keys out of order.
  EXPECT_EQ(diagnostics.Count(Engine::Severity::Warning), 0);
}

TEST_F(MotionFileForms, SortUnorderedKeysWithAWarningNamingTheField) {
  Fader* fader = Load(R"({"curve": {"keys": [[2, 20, 0, 0], [0, 0, 0, 0]]},
      "gradient": {"colorKeys": [{"color": [0, 0, 1], "time": 1}, {"color": {"r": 1, "g": 0, "b": 0}, "time": 0}],
                   "alphaKeys": [{"alpha": 0.5, "time": 0}], "mode": "Fixed"}})");
  ASSERT_NE(fader, nullptr);
  EXPECT_EQ(fader->curve[0].time, 0);
  // The colour was written without an alpha and reads as opaque. It stood second in the file and
  // comes first after sorting.
  EXPECT_EQ(fader->gradient.ColorKeys()[0].color, (Engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(fader->gradient.Mode(), Engine::GradientMode::Fixed);
  // In fixed mode the first key at or after 0.5 is the blue one at 1, and the single alpha key
  // supplies 0.5 at every time.
  EXPECT_EQ(fader->gradient.Evaluate(0.5f), (Engine::Color{0, 0, 1, 0.5f}));
  const auto warnings = diagnostics.Messages(Engine::Severity::Warning);
  // One warning for each mended field, not for each misplaced key.
  ASSERT_EQ(warnings.size(), 2u);
  for (const std::string& w : warnings) {
    EXPECT_NE(w.find("Scenes/Faders"), std::string::npos) << w;
    EXPECT_NE(w.find("fader"), std::string::npos) << w;
    EXPECT_NE(w.find("sorted"), std::string::npos) << w;
  }
  EXPECT_NE(warnings[0].find("field 'curve'"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("field 'gradient'"), std::string::npos) << warnings[1];
}

// The reason is a fragment that the error must contain, so the rest of the wording can change
// without breaking the case.
struct MalformedCase {
  std::string name;
  std::string fields;
  std::string reason;
};

std::string CaseName(const MalformedCase& c) { return c.name; }
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

// The base fixture is already a testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second testing::Test.
class MalformedForms : public MotionFileForms, public testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedForms, FailNamingFileObjectAndField) {
  const MalformedCase& c = GetParam();
  EXPECT_EQ(Load(c.fields), nullptr);
  const auto errors = diagnostics.Messages(Engine::Severity::Error);
  ASSERT_FALSE(errors.empty());
  // Only the last error is examined, so earlier ones may precede it.
  const std::string& message = errors.back();
  EXPECT_NE(message.find("Scenes/Faders"), std::string::npos) << message;
  EXPECT_NE(message.find("'fader'"), std::string::npos) << message;
  EXPECT_NE(message.find(c.reason), std::string::npos) << message;
}

// The number 1e39 fits a double but exceeds the largest float, about 3.4e38, and so must be
// refused rather than become infinite. Two keys at one time fail here, although the AnimationCurve
// constructor quietly keeps the first: a file is held to a stricter rule than code.
INSTANTIATE_TEST_SUITE_P(
    Forms, MalformedForms,
    testing::Values(
        MalformedCase{"CurveNotAnObject", R"({"curve": [1, 2]})", "field 'curve': a curve is an object"},
        MalformedCase{"KeyValueTooLarge", R"({"curve": {"keys": [[0, 1e39]]}})", "must be a finite number"},
        MalformedCase{"KeyMissingTime", R"({"curve": {"keys": [{"value": 1}]}})", "key 0 \"time\" must be a number"},
        MalformedCase{"TwoKeysAtOneTime", R"({"curve": {"keys": [[1, 1], [1, 2]]}})", "two keys at time"},
        MalformedCase{"BadTangentText", R"({"curve": {"keys": [[0, 0, "steep", 0]]}})", "in-tangent must be a number"},
        MalformedCase{"UnknownWrapMode", R"({"curve": {"keys": [], "postWrapMode": "Bounce"}})", "\"postWrapMode\""},
        MalformedCase{"UnknownCurveMember", R"({"curve": {"keys": [], "speed": 2}})", "unknown member \"speed\""},
        MalformedCase{"GradientColourShort", R"({"gradient": {"colorKeys": [{"color": [1, 0], "time": 0}]}})",
                      "field 'gradient': colour key 0 \"color\""},
        MalformedCase{"GradientMode", R"({"gradient": {"mode": "Smooth"}})", "\"mode\" must be"},
        MalformedCase{"UnknownEase", R"({"ease": "Wobbly"})", "field 'ease'"}),
    Halvorn::Testing::NameOfCase{});

}  // namespace
