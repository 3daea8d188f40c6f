/*
 * Walker and Stats hold the values that a scene file sets, and Walker's callback and bound methods
 * note what they were given so that a test can read it back. RegisterTypes gives each type its
 * string name, and a field or method is reachable by name just where its chain lists it. The
 * engine's own scene types are registered first, then Mood and Stats, and then Walker, whose
 * fields use them.
 */
#pragma once
// Component types with fields of every kind a scene file can set, registered for the tests.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/scene/EventBindings.h"
#include "engine/scene/SceneTypes.h"

namespace SceneFileTest {

enum class Mood { Calm, Angry };

struct Stats {
  int hp = 0;
  std::vector<float> marks;
  Engine::Handle<Engine::GameObject> coach;
};

struct Walker : Engine::Component {
  float speed = 1;
  int steps = 0;
  bool brave = false;
  std::string title;
  Mood mood = Mood::Calm;
  Engine::Vector3 heading;
  Engine::Color tint;
  std::vector<int> path;
  Stats stats;
  // Starts non-null with hp 3, unlike the default hp of 0, so this object can be told from a
  // freshly default-constructed Stats.
  std::shared_ptr<Stats> spare = std::make_shared<Stats>(Stats{3, {}, {}});
  std::vector<std::shared_ptr<Stats>> reserves;
  Engine::Handle<Engine::GameObject> friendObject;
  Engine::Handle<Walker> partner;
  std::vector<Engine::Handle<Walker>> crowd;
  Engine::EventBindings onArrive;

  // What callbacks and bound methods saw.
  bool partnerKnownAtAwake = false;
  int opened = 0;
  std::string said;
  // The Walker last passed to Greet; it is not owned and nothing here resets it.
  Walker* greeted = nullptr;

  // Samples the handle once, so a partner linked after Awake leaves the flag false.
  void Awake() override { partnerKnownAtAwake = static_cast<bool>(partner); }
  void Open() { ++opened; }
  void Say(const std::string& text) { said = text; }
  void Greet(Walker& other) { greeted = &other; }
  void Secret() {}  // not registered: no binding may reach it
};

struct Sign : Engine::Component {
  std::string text;
};

inline void RegisterTypes() {
  Engine::RegisterSceneTypes();
  Engine::Types::RegisterEnum<Mood>("Test.Mood").Value("Calm", Mood::Calm).Value("Angry", Mood::Angry);
  Engine::Types::Register<Stats>("Test.Stats")
      .Field("hp", &Stats::hp)
      .Field("marks", &Stats::marks)
      .Field("coach", &Stats::coach);
  // The fields that record results, from partnerKnownAtAwake to greeted, stay out of this chain.
  Engine::RegisterComponent<Walker>("Test.Walker")
      .Base<Engine::Component>()
      .Field("speed", &Walker::speed)
      .Field("steps", &Walker::steps)
      .Field("brave", &Walker::brave)
      .Field("title", &Walker::title)
      .Field("mood", &Walker::mood)
      .Field("heading", &Walker::heading)
      .Field("tint", &Walker::tint)
      .Field("path", &Walker::path)
      .Field("stats", &Walker::stats)
      .Field("spare", &Walker::spare)
      .Field("reserves", &Walker::reserves)
      .Field("friendObject", &Walker::friendObject)
      .Field("partner", &Walker::partner)
      .Field("crowd", &Walker::crowd)
      .Field("onArrive", &Walker::onArrive)
      .Method("Open", &Walker::Open)
      .Method("Say", &Walker::Say)
      .Method("Greet", &Walker::Greet);
  Engine::RegisterComponent<Sign>("Test.Sign")
      .Base<Engine::Component>()
      .Field("text", &Sign::text)
      .FormerName("Test.OldSign");
}

}  // namespace SceneFileTest
