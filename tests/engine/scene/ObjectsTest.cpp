/*
 * Exercises the life of objects and components: handles, delayed destruction, lookup, cloning and
 * frame callbacks. The static calls on GameObject and Object find the live SceneManager by
 * themselves, so the fixture just has to keep one alive. Destroy only marks its target, and
 * EndOfFrame does the freeing, which is why some tests look at objects between the two. Frame
 * drives the callbacks where a test needs them. The small component types below each bring one
 * trait that a test depends on, such as a base type, a thrown exception or a missing copy
 * constructor.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/scene/SceneRecorder.h"
#include "tests/support/CapturedDiagnostics.h"

namespace {

using Engine::Component;
using Engine::GameObject;
using Engine::Handle;
using Engine::Object;
using Engine::Transform;
using Engine::Vector3;
using SceneTest::Frame;

// Has no callbacks, so it serves both as plain data to look up and clone and as a component that
// the frame lists must leave out.
struct Speed : Component {
  float value = 1;
  Handle<GameObject> target;
};
// A subtype with nothing of its own, used to tell a lookup by base type from one by exact type.
struct FastSpeed : Speed {};
struct Counter : Component {
  int updates = 0;
  void Update() override { ++updates; }
};
// Counts its object's children when it wakes, to show a clone is complete by then.
struct ChildCounter : Component {
  // Starts at -1, which no child count can be, so an Awake that never ran would show.
  int childrenAtAwake = -1;
  void Awake() override { childrenAtAwake = GetTransform().ChildCount(); }
};
struct NotCopyable : Component {
  // Declaring the deleted copy constructor removes the implicit default one, which AddComponent
  // needs here, so it is asked for again.
  NotCopyable() = default;
  NotCopyable(const NotCopyable&) = delete;
};
// A transform with layout data of its own, as a UI rect transform has.
struct WideTransform : Transform {
  float width = 0;
  WideTransform() = default;
  // Members are copied by hand, so a field added to this type must be added here too or clones
  // will lose it. Clone goes through this constructor to produce the full derived type.
  WideTransform(const WideTransform& other) : Transform(other), width(other.width) {}
  std::unique_ptr<Component> Clone() const override { return std::make_unique<WideTransform>(*this); }
};
struct Thrower : Component {
  void Update() override { throw std::runtime_error("boom"); }
};

class Objects : public testing::Test {
 protected:
  // Each test gets its own scene system, which must exist before the first GameObject::Create.
  Engine::SceneManager scenes;
};

TEST_F(Objects, HandlesReadNullOnceTheObjectIsFreedAtTheEndOfTheFrame) {
  GameObject& object = GameObject::Create("x");
  Handle<GameObject> objectHandle = &object;
  Handle<Speed> componentHandle = &object.AddComponent<Speed>();
  // A handle converts to one of a base type and still follows the same component, so it must turn
  // null together with the handle it came from.
  Handle<Component> widened = componentHandle;
  Object::Destroy(object);
  EXPECT_TRUE(objectHandle);  // still there until the frame ends
  EXPECT_TRUE(object.IsDestroyRequested());
  // The object and its component are freed here, so the plain reference dangles from now on and
  // only the handles may be read.
  scenes.EndOfFrame();
  EXPECT_FALSE(objectHandle);
  EXPECT_FALSE(componentHandle);
  EXPECT_EQ(widened, nullptr);
  EXPECT_EQ(scenes.ObjectCount(), 0u);
}

TEST_F(Objects, DestroyingAComponentKeepsItsObject) {
  GameObject& object = GameObject::Create("x");
  Handle<Speed> speed = &object.AddComponent<Speed>();
  Object::Destroy(speed.Get());
  Object::Destroy(&object.GetTransform());  // refused: the transform lives with its object
  scenes.EndOfFrame();
  EXPECT_FALSE(speed);
  // The one component left is the transform, which counts as a component like the others.
  EXPECT_EQ(object.ComponentCount(), 1u);
  EXPECT_EQ(object.GetComponent<Transform>(), &object.GetTransform());
}

TEST_F(Objects, ComponentLookupOnSelfChildrenAndParents) {
  GameObject& root = GameObject::Create("root");
  GameObject& child = GameObject::Create("child");
  GameObject& grandchild = GameObject::Create("grandchild");
  child.GetTransform().SetParent(&root.GetTransform());
  grandchild.GetTransform().SetParent(&child.GetTransform());
  Speed& rootSpeed = root.AddComponent<Speed>();
  FastSpeed& deepSpeed = grandchild.AddComponent<FastSpeed>();
  // This also makes the grandchild inactive in the hierarchy, though its own flag is untouched.
  // The lookups below differ in whether they accept such objects.
  child.SetActive(false);

  EXPECT_EQ(root.GetComponent<FastSpeed>(), nullptr);
  EXPECT_EQ(root.GetComponents<Speed>().size(), 1u);
  EXPECT_EQ(grandchild.GetComponent<Speed>(), &deepSpeed);  // by base type
  EXPECT_EQ(root.GetComponentInChildren<FastSpeed>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<FastSpeed>(true), &deepSpeed);
  // Both the root's Speed and the grandchild's FastSpeed match, since the search is by base type
  // and inactive objects are included.
  EXPECT_EQ(root.GetComponentsInChildren<Speed>(true).size(), 2u);
  EXPECT_EQ(deepSpeed.GetComponentInParent<Speed>(), &rootSpeed);  // skips its inactive object
  EXPECT_EQ(deepSpeed.GetComponentInParent<Speed>(true), &deepSpeed);
  // The child has no Speed of its own, so the search has to climb to the root.
  EXPECT_EQ(child.GetComponentInParent<Speed>(true), &rootSpeed);
}

TEST_F(Objects, FindAcrossLoadedScenesSkipsInactiveAndDestroyed) {
  Engine::Scene second = scenes.CreateScene("Second");
  GameObject& inactive = GameObject::Create("inactive");
  inactive.AddComponent<Speed>();
  inactive.SetActive(false);
  GameObject& dying = GameObject::Create("dying");
  dying.AddComponent<Speed>();
  // EndOfFrame is deliberately not called, so the object still exists and the searches have to
  // skip it by its destroy mark.
  Object::Destroy(dying);
  GameObject& other = GameObject::Create("other");
  Speed& otherSpeed = other.AddComponent<Speed>();
  other.SetTag("Player");
  // Moving the object out of the scene it was created in makes a hit below prove that the other
  // loaded scenes are searched too.
  scenes.MoveGameObjectToScene(other, second);
  GameObject& child = GameObject::Create("child");
  child.GetTransform().SetParent(&other.GetTransform());

  EXPECT_EQ(Object::FindFirstObjectOfType<Speed>(), &otherSpeed);
  // The inactive object's Speed and the moved one make two. The dying one is left out even when
  // inactive objects are asked for.
  EXPECT_EQ(Object::FindObjectsOfType<Speed>(true).size(), 2u);
  EXPECT_EQ(Object::FindFirstObjectOfType<FastSpeed>(), nullptr);
  EXPECT_EQ(GameObject::Find("other"), &other);
  EXPECT_EQ(GameObject::Find("other/child"), &child);
  EXPECT_EQ(GameObject::Find("inactive"), nullptr);
  EXPECT_EQ(GameObject::Find("dying"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Player"), &other);
}

TEST_F(Objects, InstantiateClonesComponentsAndHierarchyBeforeCallbacks) {
  GameObject& original = GameObject::Create("car");
  original.SetLayer(8);
  original.SetTag("Vehicle");
  original.GetTransform().SetPosition({1, 2, 3});
  Speed& speed = original.AddComponent<Speed>();
  speed.value = 7;
  speed.SetEnabled(false);
  original.AddComponent<ChildCounter>();
  GameObject& wheel = GameObject::Create("wheel");
  wheel.GetTransform().SetParent(&original.GetTransform());
  wheel.GetTransform().SetLocalPosition({0, -1, 0});
  wheel.SetActive(false);

  GameObject& clone = Object::Instantiate(original);
  EXPECT_EQ(clone.Name(), "car(Clone)");
  EXPECT_EQ(clone.Layer(), 8);
  EXPECT_EQ(clone.Tag(), "Vehicle");
  EXPECT_EQ(clone.GetTransform().Position(), (Vector3{1, 2, 3}));
  ASSERT_NE(clone.GetComponent<Speed>(), &speed);
  EXPECT_EQ(clone.GetComponent<Speed>()->value, 7);
  EXPECT_FALSE(clone.GetComponent<Speed>()->Enabled());
  // The original got this component before its wheel was attached, so a count of 1 can only come
  // from the clone's own Awake, run once its child was in place.
  EXPECT_EQ(clone.GetComponent<ChildCounter>()->childrenAtAwake, 1);
  ASSERT_EQ(clone.GetTransform().ChildCount(), 1);
  GameObject& clonedWheel = clone.GetTransform().GetChild(0)->GetGameObject();
  EXPECT_EQ(clonedWheel.Name(), "wheel");
  EXPECT_FALSE(clonedWheel.ActiveSelf());
  // The car's position (1, 2, 3) plus the wheel's local (0, -1, 0) gives (1, 1, 3).
  EXPECT_EQ(clonedWheel.GetTransform().Position(), (Vector3{1, 1, 3}));

  Transform& parent = GameObject::Create("parent").GetTransform();
  parent.SetPosition({10, 0, 0});
  // Cloning through a component copies its whole object and returns the matching component of the
  // copy. The local position (1, 2, 3) under a parent at (10, 0, 0) becomes (11, 2, 3) in the
  // world.
  Speed& cloneOfComponent = Object::Instantiate(speed, &parent);
  EXPECT_EQ(cloneOfComponent.value, 7);
  EXPECT_EQ(cloneOfComponent.GetTransform().Parent(), &parent);
  EXPECT_EQ(cloneOfComponent.GetTransform().Position(), (Vector3{11, 2, 3}));  // local pose kept
}

TEST_F(Objects, TransformSubclassesAreKeptByClones) {
  auto transform = std::make_unique<WideTransform>();
  transform->width = 3;
  // Ownership of the transform passes to the new object here, so the local pointer must not be
  // used afterwards.
  GameObject& panel = GameObject::Create("panel", std::move(transform));
  GameObject::Create("label").GetTransform().SetParent(&panel.GetTransform());
  GameObject& clone = Object::Instantiate(panel);
  auto* cloned = dynamic_cast<WideTransform*>(&clone.GetTransform());
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(cloned->width, 3);
  // The cloned transform must be the one found by component lookup too, not a second transform
  // beside it.
  EXPECT_EQ(clone.GetComponent<WideTransform>(), cloned);
  EXPECT_EQ(cloned->ChildCount(), 1);
}

TEST_F(Objects, UncopyableComponentIsReportedAndLeftOutOfClones) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  GameObject& original = GameObject::Create("thing");
  original.AddComponent<NotCopyable>();
  original.AddComponent<Speed>();
  // One component that cannot be copied does not stop the clone: it is reported, and the rest of
  // the object is still copied.
  GameObject& clone = Object::Instantiate(original);
  EXPECT_EQ(clone.GetComponent<NotCopyable>(), nullptr);
  EXPECT_NE(clone.GetComponent<Speed>(), nullptr);
  EXPECT_TRUE(diagnostics.Contains("cannot be cloned"));
}

TEST_F(Objects, ThrowingCallbackIsReportedAndOthersStillRun) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  GameObject::Create("bad").AddComponent<Thrower>();
  Counter& counter = GameObject::Create("good").AddComponent<Counter>();
  Frame(scenes);
  // The exception from the other object must not end the frame before this one is updated.
  EXPECT_EQ(counter.updates, 1);
  EXPECT_TRUE(diagnostics.Contains("Update of 'bad'"));
  EXPECT_TRUE(diagnostics.Contains("boom"));
}

TEST_F(Objects, OnlyComponentsWithAFrameCallbackAreVisited) {
  GameObject& object = GameObject::Create("x");
  object.AddComponent<Speed>();
  Counter& counter = object.AddComponent<Counter>();
  Frame(scenes);
  // The object carries two components besides its transform, but only Counter overrides Update, so
  // the list holds one entry.
  EXPECT_EQ(scenes.GetLifecycle().ListedCount(Engine::FramePhase::Update), 1u);
  EXPECT_EQ(scenes.GetLifecycle().ListedCount(Engine::FramePhase::LateUpdate), 0u);
  counter.SetEnabled(false);
  Frame(scenes);
  EXPECT_EQ(counter.updates, 1);
  // Disabling takes the component off the list rather than having it skipped at each visit.
  EXPECT_EQ(scenes.GetLifecycle().ListedCount(Engine::FramePhase::Update), 0u);
}

// Uses no fixture on purpose: with no SceneManager alive, creating an object must throw.
TEST(SceneSystem, StaticHelpersNeedALiveSceneSystem) { EXPECT_THROW(GameObject::Create("orphan"), std::logic_error); }

}  // namespace
