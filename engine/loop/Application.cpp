/*
 * Keeps the application-wide settings and the quit flag in one function-local static, built on
 * first use. The static methods read and write that object, and Reset overwrites it with a
 * default-constructed one, which also withdraws a pending quit.
 */
#include "engine/loop/Application.h"

#include "engine/device/UrlOpener.h"

namespace Engine {
namespace {

struct ApplicationState {
  int targetFrameRate = Application::kPlatformDefaultFrameRate;
  bool quitRequested = false;
  bool headless = false;
};

ApplicationState& State() {
  static ApplicationState state;
  return state;
}

}  // namespace

int Application::TargetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) {
  // Zero and negative rates are stored as -1.
  State().targetFrameRate = framesPerSecond > 0 ? framesPerSecond : kPlatformDefaultFrameRate;
}
void Application::Quit() { State().quitRequested = true; }
bool Application::QuitRequested() { return State().quitRequested; }
bool Application::IsHeadless() { return State().headless; }
void Application::SetHeadless(bool headless) { State().headless = headless; }
bool Application::OpenUrl(std::string_view url) { return Engine::OpenUrl(url); }
void Application::Reset() { State() = ApplicationState{}; }

}  // namespace Engine
