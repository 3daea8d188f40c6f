// Feeds arbitrary bytes to the scene file reader as a scene file (with one prefab available). The
// build may succeed or fail with a message; it must never crash, and a failed build leaves no
// object behind.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Diagnostics.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/scene/EventBindings.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneTypes.h"

namespace {

enum class Kind { Small, Large };
// Used by Probe in three ways: by value in a list, through a shared pointer, and through a list of
// shared pointers.
struct Record {
  int count = 0;
  std::vector<std::string> names;
  Engine::Handle<Engine::GameObject> owner;
};
// Gives the reader one component with many field shapes: number, enum, vector, color, nested
// records, object references and event bindings. Its methods take nothing, an int or a Probe, so
// bindings can name targets with different parameters.
struct Probe : Engine::Component {
  float speed = 0;
  Kind kind = Kind::Small;
  Engine::Vector3 offset;
  Engine::Color tint;
  std::vector<Record> records;
  std::shared_ptr<Record> held = std::make_shared<Record>();
  std::vector<std::shared_ptr<Record>> heldList;
  Engine::Handle<Probe> other;
  std::vector<Engine::Handle<Engine::GameObject>> objects;
  Engine::EventBindings onHit;
  void Ping() {}
  void Take(int) {}
  void Meet(Probe&) {}
};

// The strings are the names a scene file must spell to reach these types and members. kPrefab uses
// "Fuzz.Probe" and "other", so renaming either here means changing it there too.
void Register() {
  Engine::RegisterSceneTypes();
  Engine::Types::RegisterEnum<Kind>("Fuzz.Kind").Value("Small", Kind::Small).Value("Large", Kind::Large);
  Engine::Types::Register<Record>("Fuzz.Record")
      .Field("count", &Record::count)
      .Field("names", &Record::names)
      .Field("owner", &Record::owner);
  Engine::RegisterComponent<Probe>("Fuzz.Probe")
      .Base<Engine::Component>()
      .Field("speed", &Probe::speed)
      .Field("kind", &Probe::kind)
      .Field("offset", &Probe::offset)
      .Field("tint", &Probe::tint)
      .Field("records", &Probe::records)
      .Field("held", &Probe::held)
      .Field("heldList", &Probe::heldList)
      .Field("other", &Probe::other)
      .Field("objects", &Probe::objects)
      .Field("onHit", &Probe::onHit)
      .Method("Ping", &Probe::Ping)
      .Method("Take", &Probe::Take)
      .Method("Meet", &Probe::Meet);
}

// The probe's "other" refers to "r", the id of the very root that carries it, so loading this
// prefab also exercises a reference back to its own object.
const char* kPrefab = R"({"format": "prefab", "version": 1, "root": {"id": "r", "name": "P",
  "components": [{"type": "Fuzz.Probe", "fields": {"other": "r"}}], "children": [{"id": "c", "name": "C"}]}})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A function-local static, so registration runs once per process and not once per input. The
  // empty sink discards the diagnostics that malformed inputs would produce in bulk.
  static const bool registered =
      (Register(), Engine::Diagnostics::SetSink([](Engine::Severity, std::string_view) {}), true);
  (void)registered;
  Engine::SceneManager scenes;
  // Just one path resolves, so an input can reach both the found and the missing prefab case.
  Engine::SceneFileReader reader([](std::string_view path) -> std::optional<std::string> {
    if (path == "Prefabs/P") return std::string(kPrefab);
    return std::nullopt;
  });
  const std::size_t before = scenes.ObjectCount();
  std::string error;
  const bool built = reader.BuildScene("fuzz", std::string_view(reinterpret_cast<const char*>(data), size), error);
  scenes.EndOfFrame();
  // Compared after EndOfFrame, so it is the state at the end of the frame that counts. A failure
  // without a message, or with a different object count than before, aborts and is reported as a
  // crash.
  if (!built && (error.empty() || scenes.ObjectCount() != before)) std::abort();
  // Invoking the bindings runs what the input wired up, so a bad target shows itself here even if
  // reading it went through.
  for (Probe* probe : Engine::Object::FindObjectsOfType<Probe>(true)) probe->onHit.Invoke();
  return 0;
}
