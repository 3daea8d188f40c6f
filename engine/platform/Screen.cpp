/*
 * Keeps the window, render and display sizes, the density and the full-screen choice in one shared
 * state that the static methods read and write. The platform layer feeds in window and display
 * facts, and SetResolution may lay a render size over the window's. A stored 0 for a render or
 * display side means the window's side is used at the time of the question, so those answers
 * follow a resize.
 */
#include "engine/platform/Screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Diagnostics.h"

namespace Engine {
namespace {

struct ScreenState {
  int windowWidth = Screen::kDefaultWidth;
  int windowHeight = Screen::kDefaultHeight;
  int renderWidth = 0;  // 0: the window's size
  int renderHeight = 0;
  int displayWidth = 0;  // 0: the window's size
  int displayHeight = 0;
  bool fullScreen = true;
  float dpi = 0;
};

// Built on first use, so Screen can be asked during static initialization too.
ScreenState& State() {
  static ScreenState state;
  return state;
}

// Spells out NaN and the infinities, so the refusal message reads the same on each platform.
std::string Text(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "infinity" : "-infinity";
  return std::to_string(v);
}

}  // namespace

int Screen::Width() { return State().renderWidth > 0 ? State().renderWidth : State().windowWidth; }
int Screen::Height() { return State().renderHeight > 0 ? State().renderHeight : State().windowHeight; }
float Screen::Dpi() { return State().dpi; }
int Screen::WindowWidth() { return State().windowWidth; }
int Screen::WindowHeight() { return State().windowHeight; }
int Screen::DisplayWidth() { return State().displayWidth > 0 ? State().displayWidth : State().windowWidth; }
int Screen::DisplayHeight() { return State().displayHeight > 0 ? State().displayHeight : State().windowHeight; }
bool Screen::FullScreen() { return State().fullScreen; }

bool Screen::SetResolution(double width, double height, bool fullScreen) {
  // Rounding comes before the range test: 0.5 rounds to 1 and passes, 0.4 rounds to 0 and is
  // refused. Testing for finite first also keeps the casts below defined.
  const auto fits = [](double v) { return std::isfinite(v) && std::round(v) >= 1 && std::round(v) <= kMaxResolution; };
  if (!fits(width) || !fits(height)) {
    Diagnostics::Error("Screen resolution " + Text(width) + " x " + Text(height) + " refused: each side must be 1 to " +
                       std::to_string(kMaxResolution) + " pixels; it stays " + std::to_string(Width()) + " x " +
                       std::to_string(Height()));
    return false;
  }
  State().renderWidth = static_cast<int>(std::round(width));
  State().renderHeight = static_cast<int>(std::round(height));
  State().fullScreen = fullScreen;
  return true;
}

Vector2 Screen::WindowToRenderPoint(const Vector2& p) {
  // With a window 1080 wide and a render width of 540, x = 200 becomes 100.
  return {p.x * static_cast<float>(Width()) / static_cast<float>(WindowWidth()),
          p.y * static_cast<float>(Height()) / static_cast<float>(WindowHeight())};
}

void Screen::SetSize(int width, int height) {
  // At least 1, because WindowToRenderPoint divides by these.
  State().windowWidth = std::max(width, 1);
  State().windowHeight = std::max(height, 1);
}

// NaN fails the comparison too and is stored as 0, the unknown density.
void Screen::SetDpi(float dpi) { State().dpi = dpi > 0 ? dpi : 0; }

void Screen::SetDisplaySize(int width, int height) {
  State().displayWidth = std::max(width, 0);
  State().displayHeight = std::max(height, 0);
}

void Screen::Reset() { State() = ScreenState{}; }

}  // namespace Engine
