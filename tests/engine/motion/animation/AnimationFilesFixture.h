/*
 * Serves resource loads from a map of file names to text, so tests can load clips and controllers
 * without a disk. The constructor registers the types that the files refer to and resets
 * Resources; a test then calls Files to add its map as a source, and loads by path. The destructor
 * resets Resources again, so sources are not meant to outlive their test.
 */
#pragma once
// The animator fixture with clip and controller files held in memory (by resource path and
// extension) and a receiver component whose animation event methods log their calls.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/motion/MotionTypes.h"
#include "engine/motion/animation/AnimationFiles.h"
#include "engine/resources/Resources.h"
#include "tests/engine/motion/animation/AnimatorFixture.h"

namespace Halvorn::Testing {

class TextFiles final : public Engine::IResourceSource {
 public:
  explicit TextFiles(std::map<std::string, std::string> files) : files_(std::move(files)) {}
  std::optional<Engine::ResourceFile> Find(std::string_view path, std::span<const std::string> extensions, std::size_t,
                                           std::string&) override {
    // Extensions are tried in the order given and the first match wins: "Anim/Off" with
    // ".anim.json" finds the key "Anim/Off.anim.json". No match gives nullopt and leaves the error
    // text untouched.
    for (const std::string& extension : extensions) {
      auto it = files_.find(std::string(path) + extension);
      if (it != files_.end())
        return Engine::ResourceFile{std::string(path), it->first,
                                    std::vector<std::uint8_t>(it->second.begin(), it->second.end())};
    }
    return std::nullopt;
  }

 private:
  std::map<std::string, std::string> files_;
};

struct ClipEventLog : Engine::Component {
  std::vector<std::string> calls;
  void AnimStartEvent(const std::string& what) { calls.push_back("start " + what); }
  void AnimEndEvent(const std::string& what) { calls.push_back("end " + what); }
};

class AnimationFiles : public AnimatorTest {
 protected:
  AnimationFiles() {
    Engine::RegisterMotionTypes();
    Engine::Resources::Reset();
    Engine::RegisterAnimationTypes();
    // Events name their methods by these strings, so a clip file that uses "AnimEndEvent" relies
    // on this registration.
    Engine::RegisterComponent<ClipEventLog>("Test.ClipEventLog")
        .Base<Engine::Component>()
        .Method("AnimStartEvent", &ClipEventLog::AnimStartEvent)
        .Method("AnimEndEvent", &ClipEventLog::AnimEndEvent);
  }
  ~AnimationFiles() override { Engine::Resources::Reset(); }
  void Files(std::map<std::string, std::string> files) {
    Engine::Resources::AddSource(std::make_shared<TextFiles>(std::move(files)));
  }
};

}  // namespace Halvorn::Testing
