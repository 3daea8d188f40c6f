/*
 * Defers a load through a one-shot slot connection that compares frame numbers: scheduled in frame
 * 10, it skips frame 10 and runs in 11.
 */
#include "engine/resources/ResourceRequest.h"

#include <cstdint>

#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace Engine {

bool detail::ScheduleResourceLoad(std::function<void()> load) {
  SceneManager* scenes = SceneManager::CurrentOrNull();
  if (!scenes) return false;
  auto connection = std::make_shared<Connection>();
  const std::int64_t frame = Time::FrameCount();
  *connection = scenes->Slots().At(FrameSlot::Motion).Connect([connection, frame, load = std::move(load)] {
    if (Time::FrameCount() <= frame) return;
    // Copied first, so the call does not depend on the connection's captures after Disconnect.
    const std::function<void()> run = load;
    connection->Disconnect();
    run();
  });
  return true;
}

}  // namespace Engine
