/*
 * Holds posted calls until a later frame's LateFrameTick. Post stamps each call with the current
 * frame number and connects to the host's tick when the host has changed; RunDue takes out the
 * calls with an older stamp and runs them in posting order. A shared flag stops that run once a
 * call has destroyed this object.
 */
#include "publisher/ads/EndOfFrameCalls.h"

#include <algorithm>
#include <utility>

#include "engine/time/Time.h"
#include "framework/core/Core.h"
#include "framework/core/logging/Log.h"

namespace Tarnwick::HyperCasual {

EndOfFrameCalls::EndOfFrameCalls(std::string owner, HostSource hostSource) : owner_(std::move(owner)) {
  SetHostSource(std::move(hostSource));
}

void EndOfFrameCalls::SetHostSource(HostSource hostSource) {
  hostSource_ = hostSource ? std::move(hostSource) : [] { return Core::SceneBehaviourHost(); };
}

EndOfFrameCalls::~EndOfFrameCalls() { *alive_ = false; }

void EndOfFrameCalls::Post(std::function<void()> call) {
  const std::shared_ptr<Host> host = hostSource_();
  if (!host) {
    Halvorn::Log::ErrorFormat(
        "{0}: there is no scene host to wait a frame on; a call that waits for the end of the "
        "next frame is dropped",
        owner_);
    return;
  }
  if (host != connectedHost_.lock()) {
    connectedHost_ = host;
    lateFrameTick_ = host->LateFrameTick.Connect([this] { RunDue(); });
  }
  pending_.push_back({Engine::Time::FrameCount(), std::move(call)});
}

void EndOfFrameCalls::RunDue() {
  const std::int64_t now = Engine::Time::FrameCount();
  // A call posted in frame 10 stays at frame 10's tick (10 < 10 is false) and runs at frame 11's.
  const auto notDue =
      std::stable_partition(pending_.begin(), pending_.end(), [now](const Call& c) { return c.frame < now; });
  // Moved out before running, so a Post made by a running call cannot disturb the loop.
  std::vector<Call> due(std::make_move_iterator(pending_.begin()), std::make_move_iterator(notDue));
  pending_.erase(pending_.begin(), notDue);
  // A call may post again (that call waits for the next frame) or destroy the owner of this
  // object, which ends the run.
  const std::shared_ptr<bool> alive = alive_;
  for (Call& c : due) {
    if (!*alive) return;
    c.call();
  }
}

}  // namespace Tarnwick::HyperCasual
