#pragma once
// Calls that wait one frame: each runs at the end of the next frame, on the scene host's
// LateFrameTick of the first frame later than the one it was posted in (never in the frame of the
// post, whether that came from a frame's work or from between frames), in the order posted. The
// host is asked for on every post (the framework's own unless one is given), so a restarted
// framework's host is followed. Without a host nothing can wait: the call is dropped with an
// error. Pending calls die with this object. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "framework/core/services/ISceneBehaviourHostService.h"

namespace Tarnwick::HyperCasual {

class EndOfFrameCalls {
 public:
  using Host = Halvorn::Hostix::ISceneBehaviourHostService;
  using HostSource = std::function<std::shared_ptr<Host>()>;

  // `owner` names the waiting object in the error for a missing host.
  explicit EndOfFrameCalls(std::string owner, HostSource hostSource = nullptr);
  ~EndOfFrameCalls();
  EndOfFrameCalls(const EndOfFrameCalls&) = delete;
  EndOfFrameCalls& operator=(const EndOfFrameCalls&) = delete;

  // Null goes back to the framework's host.
  void SetHostSource(HostSource hostSource);
  void Post(std::function<void()> call);
  std::size_t Pending() const { return pending_.size(); }

 private:
  struct Call {
    std::int64_t frame;
    std::function<void()> call;
  };
  void RunDue();

  std::string owner_;
  HostSource hostSource_;
  std::weak_ptr<Host> connectedHost_;
  Engine::ScopedConnection lateFrameTick_;
  std::vector<Call> pending_;
  // Cleared when this object dies, so a run that a call ended stops there.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Tarnwick::HyperCasual
