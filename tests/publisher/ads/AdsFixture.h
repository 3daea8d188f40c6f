#pragma once
// Ad tests over the publisher fixture: frames on the manual clock (a quarter second each), a
// started scene host for the waits, and a record of events stamped with the frame they came in
// ("close @3", "display level_end @2").

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "framework/core/hostix/SceneBehaviourHostService.h"
#include "framework/core/threads/ThreadUtility.h"
#include "tests/publisher/PublisherFixture.h"
#include "tests/support/EventRecorder.h"

namespace Tarnwick::HyperCasual::Testing {

class AdsTest : public PublisherTest {
 protected:
  using Host = Halvorn::Hostix::ISceneBehaviourHostService;

  AdsTest() {
    Halvorn::Utility::ThreadUtility::ResetForTests();
    Halvorn::Utility::ThreadUtility::SetMainThreadId();
    static_cast<Halvorn::ICoreServiceBase&>(*host_).Initialize();
  }
  ~AdsTest() override {
    static_cast<Halvorn::ICoreServiceBase&>(*host_).Deinitialize();
    Halvorn::Utility::ThreadUtility::ResetForTests();
  }

  std::function<std::shared_ptr<Host>()> HostSource() const {
    return [host = host_]() -> std::shared_ptr<Host> { return host; };
  }
  static std::int64_t Frame() { return Engine::Time::FrameCount(); }

  // Records each raise as its name, its arguments and "@frame".
  template <class Event>
  void Stamp(Event& event, const std::string& name) {
    events_.Record(event, name, [](const auto&... args) {
      std::ostringstream out;
      ((out << Text(args) << ' '), ...);
      out << '@' << Engine::Time::FrameCount();
      return out.str();
    });
  }
  const std::vector<std::string>& Seen() const { return events_.Seen(); }

  std::shared_ptr<Halvorn::Hostix::SceneBehaviourHostService> host_ =
      std::make_shared<Halvorn::Hostix::SceneBehaviourHostService>();
  Halvorn::Testing::EventRecorder events_;

 private:
  template <class T>
  static std::string Text(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string>)
      return std::string(value);
    else
      return std::to_string(value);
  }
};

}  // namespace Tarnwick::HyperCasual::Testing
