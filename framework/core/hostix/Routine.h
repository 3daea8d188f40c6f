#pragma once
// A resumable routine: a coroutine that a RoutineRunner resumes once per frame. Inside one,
// `co_yield NextFrame{}` waits for the next frame and `co_yield other` runs another routine to its
// end before going on (in the frame that routine ends). A Routine is a shared handle: copies name
// the same routine, which is how a caller stops it or recognises it in a completion callback.
//
//   Routine Blink(Handle<GameObject> target, int times) {   // parameters by value: they live in
//     for (int i = 0; i < times; ++i) {                      // the routine's own frame
//       if (target) target->SetActive(!target->ActiveSelf());
//       co_yield NextFrame{};
//     }
//   }

#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

namespace Halvorn::Hostix {

struct NextFrame {};

class Routine {
 public:
  struct promise_type;

  // What one resumption ended with.
  enum class Step {
    Yielded,   // waits for the next frame
    Nested,    // waits for the routine TakeNested() returns
    Finished,  // ran to its end (or was already done)
    Failed,    // an exception left its body; FailureText() tells which
  };

  Routine() = default;  // no routine
  explicit operator bool() const { return frame_ != nullptr; }
  bool Done() const;

  // Runs the body to its next yield or its end. Never throws.
  Step Resume();
  // The routine yielded by the last resumption that gave Step::Nested.
  Routine TakeNested();
  // The exception that ended the body, as text; empty unless it failed.
  std::string FailureText() const;

  friend bool operator==(const Routine& a, const Routine& b) { return a.frame_ == b.frame_; }
  std::size_t Hash() const { return std::hash<const void*>()(frame_.get()); }

 private:
  struct Frame;
  explicit Routine(std::shared_ptr<Frame> frame) : frame_(std::move(frame)) {}

  std::shared_ptr<Frame> frame_;
};

struct Routine::Frame {
  explicit Frame(std::coroutine_handle<promise_type> h) : handle(h) {}
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  ~Frame();
  std::coroutine_handle<promise_type> handle;
  bool running = false;  // inside Resume: a routine cannot resume itself
};

struct Routine::promise_type {
  Routine get_return_object() {
    return Routine(std::make_shared<Frame>(std::coroutine_handle<promise_type>::from_promise(*this)));
  }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  std::suspend_always yield_value(NextFrame) noexcept {
    nested.reset();
    return {};
  }
  std::suspend_always yield_value(Routine routine) noexcept {
    nested = std::move(routine.frame_);
    hasNested = true;
    return {};
  }
  void return_void() noexcept {}
  void unhandled_exception() noexcept { failure = std::current_exception(); }

  std::shared_ptr<Frame> nested;
  bool hasNested = false;
  std::exception_ptr failure;
};

struct RoutineHash {
  std::size_t operator()(const Routine& routine) const { return routine.Hash(); }
};

}  // namespace Halvorn::Hostix
