// Engine systems' own component lists: who joins, who leaves, and when.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SystemList.h"
#include "tests/engine/scene/SceneRecorder.h"

namespace {

using Engine::GameObject;
using Engine::SystemList;

struct Body : Engine::Component {};
// A game subclass that overrides the enable callbacks without calling the base.
struct Car : Body {
  int enables = 0;
  void OnEnable() override { ++enables; }
  void OnDisable() override {}
};
struct Other : Engine::Component {};
// Overrides a contact callback itself, while BumperCar below has it only by inheritance.
struct Bumper : Engine::Component {
  void OnTriggerExit(Engine::Collider&) override {}
};
struct BumperCar : Bumper {};

// Collects through ForEach, so the names come out in visiting order.
std::vector<std::string> Names(SystemList<Body>& list) {
  std::vector<std::string> names;
  list.ForEach([&](Body& b) { names.push_back(b.Name()); });
  return names;
}

class SystemLists : public testing::Test {
 protected:
  Engine::SceneManager scenes;
};

TEST_F(SystemLists, HoldEnabledComponentsOfTheirKindAndSubclassesInJoiningOrder) {
  SystemList<Body> bodies(scenes);
  GameObject::Create("a").AddComponent<Body>();
  Car& car = GameObject::Create("b").AddComponent<Car>();
  GameObject::Create("c").AddComponent<Other>();
  GameObject& inactive = GameObject::Create("d");
  inactive.SetActive(false);
  // Added to an object that is already inactive, so d must stay out until SetActive(true) below.
  inactive.AddComponent<Body>();

  EXPECT_EQ(Names(bodies), (std::vector<std::string>{"a", "b"}));
  // Car's override ran once and does not call the base, so membership cannot depend on the base
  // OnEnable being reached.
  EXPECT_EQ(car.enables, 1);
  car.SetEnabled(false);
  EXPECT_FALSE(bodies.Contains(car));
  car.SetEnabled(true);
  inactive.SetActive(true);
  // Re-enabling puts b back behind a and ahead of d, which joins when its object becomes active.
  EXPECT_EQ(Names(bodies), (std::vector<std::string>{"a", "b", "d"}));
}

TEST_F(SystemLists, AListMadeLaterFindsTheEnabledComponentsAlreadyThere) {
  GameObject::Create("a").AddComponent<Body>();
  // Disabled before the list exists, so the list must skip it when it gathers the components
  // already there.
  GameObject::Create("b").AddComponent<Body>().SetEnabled(false);
  SystemList<Body> bodies(scenes);
  EXPECT_EQ(Names(bodies), (std::vector<std::string>{"a"}));
  // A second list of the same kind is fed as well.
  GameObject::Create("c").AddComponent<Car>();
  // This list finds c on construction, whereas the first one got it as it joined; both must end up
  // equal.
  SystemList<Body> second(scenes);
  EXPECT_EQ(Names(second), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(Names(bodies), (std::vector<std::string>{"a", "c"}));
}

TEST_F(SystemLists, ADestroyRequestRemovesAtOnceAndChangesDuringAVisitAreSafe) {
  SystemList<Body> bodies(scenes);
  std::vector<Body*> made;
  for (const char* name : {"a", "b", "c", "d"}) made.push_back(&GameObject::Create(name).AddComponent<Body>());
  std::vector<std::string> visited;
  // While a is visited, c is destroyed and e is created. The visit goes on to b and d: c has
  // already left, and e is a member but waits for the next visit.
  bodies.ForEach([&](Body& b) {
    visited.push_back(b.Name());
    if (b.Name() == "a") {
      Engine::Object::Destroy(made[2]->GetGameObject());
      GameObject::Create("e").AddComponent<Body>();
    }
  });
  EXPECT_EQ(visited, (std::vector<std::string>{"a", "b", "d"}));
  EXPECT_EQ(Names(bodies), (std::vector<std::string>{"a", "b", "d", "e"}));
  SceneTest::Frame(scenes);
  // a, b, d and e make 4, so completing the destruction of c at the end of the frame must not take
  // out another entry.
  EXPECT_EQ(bodies.Size(), 4u);
}

TEST_F(SystemLists, ContactHandlersAreKnownFromTheirType) {
  GameObject& object = GameObject::Create("a");
  // The answer depends on the component's type: an overridden or inherited OnTriggerExit counts,
  // while Car's enable callbacks do not.
  EXPECT_TRUE(object.AddComponent<Bumper>().HandlesContacts());
  EXPECT_TRUE(object.AddComponent<BumperCar>().HandlesContacts());
  EXPECT_FALSE(object.AddComponent<Car>().HandlesContacts());
  EXPECT_FALSE(object.GetTransform().HandlesContacts());
}

// First a list goes while the manager lives on, and adding b must not reach it. Then the manager
// goes while a list remains, which must be left empty instead of holding components that are gone.
TEST(SystemListLifetime, EitherSideMayGoFirst) {
  auto scenes = std::make_unique<Engine::SceneManager>();
  auto early = std::make_unique<SystemList<Body>>(*scenes);
  SystemList<Body> late(*scenes);
  GameObject::Create("a").AddComponent<Body>();
  early.reset();
  GameObject::Create("b").AddComponent<Body>();
  EXPECT_EQ(late.Size(), 2u);
  scenes.reset();
  EXPECT_TRUE(late.Empty());
}

}  // namespace
