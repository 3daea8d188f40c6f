/*
 * Drives the frame system one Step at a time; Run and RunFrames are loops around it. Step handles
 * quitting and platform notices, RunFrame does the timed work, and Finish records why the run
 * ended. Calls into the frame system go through Guarded, so an exception costs the rest of that
 * call but not the frame.
 */
#include "engine/loop/MainLoop.h"

#include "engine/core/Diagnostics.h"
#include "engine/input/Input.h"
#include "engine/loop/Application.h"
#include "engine/time/Time.h"

namespace Engine {

// The timer reads settings_.time, not the moved-from parameter, so settings_ must stay declared
// before timer_.
MainLoop::MainLoop(IFrameSystem& frameSystem, IClock& clock, LoopSettings settings, IPlatformHost* host)
    : frameSystem_(frameSystem), settings_(std::move(settings)), host_(host), timer_(clock, settings_.time) {}

template <typename F>
void MainLoop::Guarded(const char* phase, F&& call) {
  try {
    call();
  } catch (...) {
    Diagnostics::ReportCurrentException(phase);
  }
}

bool MainLoop::Step() {
  if (Ended()) return false;
  if (quitRequested_ || Application::QuitRequested()) {
    Finish(LoopEnd::QuitRequested);
    return false;
  }
  events_.Clear();
  if (host_) host_->PollEvents(events_);
  // Notices are delivered even when the same poll also carries a quit request.
  for (const ApplicationNotice& notice : events_.notices) {
    if (notice.kind == ApplicationNoticeKind::Pause) {
      Guarded("ApplicationPause", [&] { frameSystem_.ApplicationPause(notice.value); });
    } else {
      Guarded("ApplicationFocus", [&] { frameSystem_.ApplicationFocus(notice.value); });
    }
  }
  if (events_.quitRequested) {
    Finish(LoopEnd::PlatformQuit);
    return false;
  }
  RunFrame(events_);
  ++framesRun_;

  // The first matching reason wins: a quit outranks the frame limit, which outranks the end
  // condition. A condition that throws leaves end false, so the run continues.
  if (quitRequested_ || Application::QuitRequested()) {
    Finish(LoopEnd::QuitRequested);
  } else if (settings_.frameLimit > 0 && framesRun_ >= settings_.frameLimit) {
    Finish(LoopEnd::FrameLimit);
  } else if (settings_.endCondition) {
    bool end = false;
    Guarded("end condition", [&] { end = settings_.endCondition(); });
    if (end) Finish(LoopEnd::EndCondition);
  }
  return !Ended();
}

void MainLoop::RunFrame(const PlatformEvents& events) {
  const int fixedSteps = timer_.BeginFrame();

  InputState& input = Input::Mutable();
  input.BeginFrame();
  for (const InputEvent& e : events.input) input.Apply(e);
  // Uses the frame number after BeginFrame has advanced it.
  for (const ScriptedInputEvent& e : script_.EventsAt(Time::FrameCount())) input.Apply(e.event);

  for (int i = 0; i < fixedSteps; ++i) {
    timer_.BeginFixedStep();
    Guarded("FixedUpdate", [&] { frameSystem_.FixedUpdate(); });
    // Outside the guard, so the step is closed even if FixedUpdate threw.
    timer_.EndFixedStep();
  }
  Guarded("Update", [&] { frameSystem_.Update(); });
  Guarded("LateUpdate", [&] { frameSystem_.LateUpdate(); });
  Guarded("PreRender", [&] { frameSystem_.PreRender(); });
  Guarded("Render", [&] { frameSystem_.Render(); });
  Guarded("EndOfFrame", [&] { frameSystem_.EndOfFrame(); });
  if (host_) Guarded("Present", [&] { host_->Render(); });
}

std::int64_t MainLoop::RunFrames(std::int64_t count) {
  std::int64_t ran = 0;
  while (ran < count && !Ended()) {
    const std::int64_t before = framesRun_;
    Step();
    // Step can return false after running a frame, so the counter difference is what tells whether
    // one ran.
    ran += framesRun_ - before;
  }
  return ran;
}

std::int64_t MainLoop::Run() {
  const std::int64_t before = framesRun_;
  while (Step()) {
  }
  return framesRun_ - before;
}

void MainLoop::Finish(LoopEnd reason) {
  // Set before the callback, so code called from ApplicationQuit already sees Ended() as true.
  end_ = reason;
  Guarded("ApplicationQuit", [&] { frameSystem_.ApplicationQuit(); });
}

}  // namespace Engine
