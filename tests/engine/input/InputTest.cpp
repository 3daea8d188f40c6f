/*
 * Checks input from raw events up to parsed scripts. InputState takes events through Apply, and
 * BeginFrame separates one frame's press and release flags from the next, while held keys and
 * pointers carry over. Key names are read back to codes, and InputScript::Parse turns text lines
 * into events sorted by frame or fills an error message that names the line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/input/InputState.h"
#include "engine/input/KeyCode.h"

namespace Engine {
namespace {

InputEvent Down(KeyCode k) { return InputEvent::Key(InputEventType::KeyDown, k); }
InputEvent Up(KeyCode k) { return InputEvent::Key(InputEventType::KeyUp, k); }

// Key flags after a frame's events: went down, held, went up.
TEST(InputState, KeyFlagsPerFrame) {
  struct Case {
    const char* name;
    std::vector<InputEvent> before;  // events of the previous frame
    std::vector<InputEvent> frame;
    bool down, held, up;
  };
  // Down and up record that a change happened during the frame, held is the state at its end. A
  // tap within one frame therefore gives down and up without held, and a release followed by a
  // press gives all three.
  const std::vector<Case> cases = {
      {"pressed", {}, {Down(KeyCode::A)}, true, true, false},
      {"stillHeld", {Down(KeyCode::A)}, {}, false, true, false},
      {"repeatIsNotAPress", {Down(KeyCode::A)}, {Down(KeyCode::A)}, false, true, false},
      {"released", {Down(KeyCode::A)}, {Up(KeyCode::A)}, false, false, true},
      {"tappedWithinOneFrame", {}, {Down(KeyCode::A), Up(KeyCode::A)}, true, false, true},
      {"releasedAndPressedAgain", {Down(KeyCode::A)}, {Up(KeyCode::A), Down(KeyCode::A)}, true, true, true},
      {"upWithoutDownIsIgnored", {}, {Up(KeyCode::A)}, false, false, false},
      {"otherKeyOnly", {}, {Down(KeyCode::B)}, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InputState state;
    state.BeginFrame();
    for (const auto& e : c.before) state.Apply(e);
    // The second BeginFrame drops the flags raised by the earlier events but keeps the held state,
    // which is what separates stillHeld from pressed.
    state.BeginFrame();
    for (const auto& e : c.frame) state.Apply(e);
    EXPECT_EQ(state.GetKeyDown(KeyCode::A), c.down);
    EXPECT_EQ(state.GetKey(KeyCode::A), c.held);
    EXPECT_EQ(state.GetKeyUp(KeyCode::A), c.up);
  }
}

TEST(InputState, PointersAreTrackedByIdWithTheirLastPosition) {
  InputState state;
  // A move for an unknown id starts tracking that pointer, so the Pointer(0) dereferenced below is
  // not null.
  state.Apply(InputEvent::Pointer(InputEventType::PointerMove, 0, {5, 5}));  // hover, not pressed
  EXPECT_FALSE(state.GetPointer(0));
  EXPECT_TRUE(state.Pointer(0)->moved);

  state.BeginFrame();
  state.Apply(InputEvent::Pointer(InputEventType::PointerDown, 0, {10, 10}));
  state.Apply(InputEvent::Pointer(InputEventType::PointerDown, 1, {50, 60}));
  EXPECT_TRUE(state.GetPointerDown(0) && state.GetPointerDown(1));
  // The press lands at 10,10 after the hover at 5,5, yet a changed position in a press does not
  // count as a move.
  EXPECT_FALSE(state.Pointer(0)->moved);

  state.BeginFrame();
  state.Apply(InputEvent::Pointer(InputEventType::PointerUp, 1, {55, 65}));
  EXPECT_TRUE(state.GetPointer(0));
  EXPECT_FALSE(state.GetPointerDown(0));
  EXPECT_TRUE(state.GetPointerUp(1));
  EXPECT_FALSE(state.GetPointer(1));
  // The release carries its own position, which replaces the 50,60 of the press.
  EXPECT_EQ(state.Pointer(1)->position, (ScreenPoint{55, 65}));
  // A released pointer stays listed during the frame of its release, so its up flag and last
  // position can still be read.
  EXPECT_EQ(state.Pointers().size(), 2u);
  // An id that was never seen gives a null pointer here, while the flag query below simply answers
  // false.
  EXPECT_EQ(state.Pointer(7), nullptr);
  EXPECT_FALSE(state.GetPointer(7));

  state.Clear();
  EXPECT_FALSE(state.GetPointer(0));
  EXPECT_FALSE(state.GetPointerUp(0));
}

TEST(KeyCodeNames, ReadIgnoringCaseWithBackForEscape) {
  EXPECT_EQ(KeyCodeFromName("back"), KeyCode::Escape);
  EXPECT_EQ(KeyCodeFromName("ESCAPE"), KeyCode::Escape);
  EXPECT_EQ(KeyCodeFromName("alpha1"), KeyCode::Alpha1);
  EXPECT_EQ(KeyCodeFromName("f12"), KeyCode::F12);
  EXPECT_EQ(KeyCodeFromName("None"), std::nullopt);
  EXPECT_EQ(KeyCodeFromName("Hyper"), std::nullopt);
  // Starts at 1 because the name "None" is refused above. The cast relies on key codes being
  // numbered without gaps up to kKeyCodeCount.
  for (std::size_t i = 1; i < kKeyCodeCount; ++i) {
    const auto key = static_cast<KeyCode>(i);
    EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
  }
}

TEST(InputScript, ParsesEventsInFrameOrder) {
  std::string error;
  // The input mixes unsorted frames, comments, a blank line, a carriage return and a last line
  // without a newline.
  const auto script = InputScript::Parse(
      "# drag, then back\n"
      "12 move 0 270 400\n"
      "10 down 0 270.5 480\n"
      "\n"
      "12 key-down back   # same frame, after the move\n"
      "14 up 0 270 400\r\n"
      "20 key-up Escape",
      error);
  // Must stop the test on failure, since the script is dereferenced below.
  ASSERT_TRUE(script) << error;
  const std::vector<ScriptedInputEvent> expected = {
      {10, InputEvent::Pointer(InputEventType::PointerDown, 0, {270.5f, 480})},
      {12, InputEvent::Pointer(InputEventType::PointerMove, 0, {270, 400})},
      {12, InputEvent::Key(InputEventType::KeyDown, KeyCode::Escape)},
      {14, InputEvent::Pointer(InputEventType::PointerUp, 0, {270, 400})},
      {20, InputEvent::Key(InputEventType::KeyUp, KeyCode::Escape)},
  };
  // Sorting moves frame 10 to the front but keeps the written order within frame 12, so the move
  // still comes before the key press.
  EXPECT_EQ(std::vector<ScriptedInputEvent>(script->Events().begin(), script->Events().end()), expected);
  EXPECT_EQ(script->EventsAt(12).size(), 2u);
  EXPECT_TRUE(script->EventsAt(11).empty());
}

TEST(InputScript, AByteOrderMarkIsSkippedAndAnyLineOrderParsesInOneSort) {
  std::string text = "\xEF\xBB\xBF";
  constexpr int kLines = 400000;
  // Frames are written from last to first, the worst order for inserting each event into place:
  // 400000 lines would need about 80 billion moves, while a single sort stays fast.
  for (int frame = kLines; frame >= 1; --frame) text += std::to_string(frame) + " key-down back\n";
  std::string error;
  const auto script = InputScript::Parse(text, error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->Events().size(), static_cast<std::size_t>(kLines));
  EXPECT_EQ(script->Events().front().frame, 1);
  EXPECT_EQ(script->Events().back().frame, kLines);
}

TEST(InputScript, MalformedLineNamesTheLineAndTheProblem) {
  // Each case holds the script text and the exact message expected. In the last one the action has
  // 104 characters, 4 from the escape sequence and 100 letters. The cut keeps 80 of them, so 76
  // letters remain, and the escape character counts as one although it is shown as four.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"0 down 0 1 1", "line 1: frame must be a whole number from 1, got '0'"},
      {"x down 0 1 1", "line 1: frame must be a whole number from 1, got 'x'"},
      {"5", "line 1: missing action after the frame"},
      {"1 down 0 1 1\n5 jump", "line 2: unknown action 'jump'"},
      {"5 down 0 1", "line 1: 'down' needs a pointer id, x and y"},
      {"5 move -1 1 1", "line 1: bad pointer id '-1'"},
      {"5 up 0 1,5 1", "line 1: bad x '1,5'"},
      {"5 up 0 1 nan", "line 1: bad y 'nan'"},
      {"5 key-down Hyper", "line 1: unknown key 'Hyper'"},
      {"5 key-up", "line 1: 'key-up' needs one key name"},
      // Input shown back is cut at 80 characters, with control characters escaped.
      {"5 \x1b[2J" + std::string(100, 'a'), "line 1: unknown action '\\x1B[2J" + std::string(76, 'a') + "'..."},
  };
  for (const auto& [text, message] : cases) {
    std::string error;
    EXPECT_FALSE(InputScript::Parse(text, error)) << text;
    EXPECT_EQ(error, message) << text;
  }
}

}  // namespace
}  // namespace Engine
