#include "engine/platform/Screen.h"

#include <algorithm>

namespace Engine {
namespace {

struct ScreenState {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  float dpi = 0;
};

ScreenState& State() {
  static ScreenState state;
  return state;
}

}  // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }
float Screen::Dpi() { return State().dpi; }

void Screen::SetSize(int width, int height) {
  State().width = std::max(width, 1);
  State().height = std::max(height, 1);
}

void Screen::SetDpi(float dpi) { State().dpi = dpi > 0 ? dpi : 0; }
void Screen::Reset() { State() = ScreenState{}; }

}  // namespace Engine
