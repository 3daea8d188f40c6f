/*
 * Builds small hierarchies and checks poses, sibling order, change stamps and hierarchy notices
 * against values worked out by hand or recomputed from the local poses. The plain tests share a
 * fixture type that owns a SceneManager, while the table test makes a fresh Tree for each row.
 * That test reads the stamps and fills the world caches, applies the row's action, and then
 * compares what moved, what was reported and whether the cached world values match an uncached
 * computation. NoticeLog writes through a static pointer set by Tree, so one Tree at a time can
 * collect notices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/CapturedDiagnostics.h"

namespace {

using Engine::GameObject;
using Engine::Quaternion;
using Engine::Transform;
using Engine::Vector3;

class Transforms : public testing::Test {
 protected:
  Transform& Make(const char* name) { return GameObject::Create(name).GetTransform(); }
  Engine::SceneManager scenes;
};

TEST_F(Transforms, WorldPoseComposesParentTranslationRotationAndScale) {
  Transform& parent = Make("parent");
  parent.SetPosition({10, 0, 0});
  parent.SetRotation(Quaternion::Euler(0, 90, 0));
  parent.SetLocalScale({2, 2, 2});
  Transform& child = Make("child");
  child.SetParent(&parent, false);
  // Scale comes first, then rotation, then translation: (0, 0, 1) doubles to (0, 0, 2), the 90
  // degree turn about y makes it (2, 0, 0), and the parent's position brings it to (12, 0, 0).
  child.SetLocalPosition({0, 0, 1});

  EXPECT_EQ(child.Position(), (Vector3{12, 0, 0}));  // forward of the parent is world right
  EXPECT_EQ(child.Forward(), Vector3::Right());
  EXPECT_EQ(child.LossyScale(), (Vector3{2, 2, 2}));
  EXPECT_EQ(parent.InverseTransformPoint(child.Position()), (Vector3{0, 0, 1}));

  // The offset from the parent is (0, 4, 0). The turn about y leaves it as it is, and dividing by
  // the scale of 2 gives (0, 2, 0).
  child.SetPosition({10, 4, 0});
  EXPECT_EQ(child.LocalPosition(), (Vector3{0, 2, 0}));
  // A world rotation of identity needs a local one that undoes the parent's 90 degrees.
  child.SetRotation(Quaternion::Identity());
  EXPECT_EQ(child.LocalRotation(), Quaternion::Euler(0, -90, 0));
}

TEST_F(Transforms, SetParentKeepsWorldOrLocalPose) {
  struct Case {
    bool worldPositionStays;
    Vector3 expectedWorld;
    Vector3 expectedLocal;
  };
  // Keeping the world pose leaves world x at 1, so local x becomes 1 - 5 = -4. Keeping the local
  // pose leaves local x at 1, so world x becomes 5 + 1 = 6.
  for (const Case& c : {Case{true, {1, 1, 1}, {-4, 1, 1}}, Case{false, {6, 1, 1}, {1, 1, 1}}}) {
    Transform& parent = Make("parent");
    parent.SetPosition({5, 0, 0});
    Transform& child = Make("child");
    child.SetPosition({1, 1, 1});
    child.SetParent(&parent, c.worldPositionStays);
    EXPECT_EQ(child.Position(), c.expectedWorld) << c.worldPositionStays;
    EXPECT_EQ(child.LocalPosition(), c.expectedLocal) << c.worldPositionStays;
  }
}

TEST_F(Transforms, ChildrenKeepOrderAndMoveBetweenParents) {
  Transform& root = Make("root");
  Transform& a = Make("a");
  Transform& b = Make("b");
  Transform& c = Make("c");
  for (Transform* t : {&a, &b, &c}) t->SetParent(&root);
  // The order goes from a, b, c to c, a, b, which puts a at index 1; moving b to 0 then gives b,
  // c, a.
  c.SetAsFirstSibling();
  EXPECT_EQ(root.GetChild(0), &c);
  EXPECT_EQ(a.GetSiblingIndex(), 1);
  b.SetSiblingIndex(0);
  EXPECT_EQ(root.GetChild(0), &b);
  // Root drops from 3 direct children to 2. Find follows the path "b/a" but does not search deeper
  // levels for a bare name, so "a" is no longer found.
  a.SetParent(&b);
  EXPECT_EQ(root.ChildCount(), 2);
  EXPECT_EQ(root.Find("b/a"), &a);
  EXPECT_EQ(root.Find("a"), nullptr);
  EXPECT_TRUE(a.IsChildOf(root));
  EXPECT_EQ(&a.Root(), &root);
  // A null parent makes a a scene root again, which together with root gives 2.
  a.SetParent(nullptr);
  EXPECT_EQ(a.Parent(), nullptr);
  EXPECT_EQ(scenes.GetActiveScene().RootCount(), 2);
}

TEST_F(Transforms, ParentingIntoOwnHierarchyIsRefused) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  Transform& root = Make("root");
  Transform& child = Make("child");
  child.SetParent(&root);
  // Child is already below root, so accepting this would close a loop. Both links must stay as
  // they were, with exactly one warning.
  root.SetParent(&child);
  EXPECT_EQ(root.Parent(), nullptr);
  EXPECT_EQ(child.Parent(), &root);
  EXPECT_EQ(diagnostics.Count(Engine::Severity::Warning), 1);
}

TEST_F(Transforms, ReparentingUnderAnInactiveParentDisablesTheChild) {
  Transform& parent = Make("parent");
  parent.GetGameObject().SetActive(false);
  Transform& child = Make("child");
  EXPECT_TRUE(child.GetGameObject().ActiveInHierarchy());
  child.SetParent(&parent);
  // The inactive parent switches the child off in the hierarchy, but the child's own flag is kept.
  EXPECT_FALSE(child.GetGameObject().ActiveInHierarchy());
  EXPECT_TRUE(child.GetGameObject().ActiveSelf());
}

TEST_F(Transforms, LookAtAndRotateAround) {
  Transform& t = Make("t");
  t.SetPosition({0, 0, 0});
  t.LookAt({0, 0, -5});
  EXPECT_EQ(t.Forward(), Vector3::Back());
  EXPECT_EQ(t.Up(), Vector3::Up());
  t.SetPosition({1, 0, 0});
  // A quarter turn about up carries (1, 0, 0) to (0, 0, -1) and also turns the object itself, so
  // its forward goes from -z to -x. That is why the Translate below ends at x = -1.
  t.RotateAround(Vector3::Zero(), Vector3::Up(), 90);
  EXPECT_EQ(t.Position(), (Vector3{0, 0, -1}));
  t.Translate({0, 0, 1});  // along its own forward
  EXPECT_EQ(t.Position(), (Vector3{-1, 0, -1}));
}

// --- Change stamps, hierarchy notices and the world cache.

// Logs the hierarchy notices its object gets.
struct NoticeLog : Engine::Component {
  // Has to point at a log before an object with this component is reparented or reordered, since
  // the callbacks write through it without a check.
  static inline std::vector<std::string>* log = nullptr;
  void OnTransformParentChanged() override { log->push_back(Name() + ".Parent"); }
  void OnTransformChildrenChanged() override { log->push_back(Name() + ".Children"); }
  void OnTransformSiblingOrderChanged() override { log->push_back(Name() + ".Sibling"); }
};

// The world pose computed from scratch, without any cache.
glm::mat4 UncachedWorld(const Transform& t) {
  // Multiplied so that scale acts first and translation last, with the parent's matrix on the
  // left; the recursion ends at the root.
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.LocalPosition().Glm()) *
                          glm::mat4_cast(t.LocalRotation().Glm()) * glm::scale(glm::mat4(1.0f), t.LocalScale().Glm());
  return t.Parent() ? UncachedWorld(*t.Parent()) * local : local;
}
// Multiplies rotations alone from the root down, so the shear that an uneven parent scale causes
// cannot distort the result, as it could if the rotation were taken out of the matrix.
Quaternion UncachedRotation(const Transform& t) {
  return t.Parent() ? UncachedRotation(*t.Parent()) * t.LocalRotation() : t.LocalRotation();
}

// root > a > b, and a second root r2 with child c; every object logs its notices.
struct Tree {
  Engine::SceneManager scenes;
  std::vector<std::string> log;
  std::map<std::string, Transform*> t;

  Tree() {
    // Set before the SetParent calls below, which already raise notices.
    NoticeLog::log = &log;
    for (const char* name : {"root", "a", "b", "r2", "c"}) {
      GameObject& o = GameObject::Create(name);
      o.AddComponent<NoticeLog>();
      t[name] = &o.GetTransform();
    }
    t["root"]->SetPosition({1, 2, 3});
    t["root"]->SetRotation(Quaternion::Euler(0, 30, 0));
    t["a"]->SetParent(t["root"], false);
    t["a"]->SetLocalPosition({0, 1, 0});
    // An uneven scale above the rotated b gives b a sheared world matrix, a case that position,
    // rotation and scale alone cannot express.
    t["a"]->SetLocalScale({2, 1, 1});
    t["b"]->SetParent(t["a"], false);
    t["b"]->SetLocalRotation(Quaternion::Euler(10, 0, 45));
    t["b"]->SetLocalPosition({1, 0, 1});
    t["c"]->SetParent(t["r2"], false);
    t["r2"]->SetLocalPosition({-5, 0, 0});
    // Drops the notices raised while building, so a row sees just those of its own action.
    log.clear();
  }
  ~Tree() { NoticeLog::log = nullptr; }
};

struct ChangeCase {
  const char* name;
  std::function<void(Tree&)> act;
  std::set<std::string> changed;       // whose own ChangeStamp moves
  std::set<std::string> movedInWorld;  // whose WorldChangeStamp moves
  // Compared as a sequence, so the order of the notices matters too.
  std::vector<std::string> notices;
};

// GoogleTest finds this overload when it prints a parameter, so a failure shows the row's name
// instead of raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class TransformChanges : public testing::TestWithParam<ChangeCase> {};

TEST_P(TransformChanges, BumpStampsRaiseNoticesAndKeepWorldValuesExact) {
  Tree tree;
  std::map<std::string, std::uint64_t> own, world;
  // With the caches filled first, a missed invalidation leaves a stale value that the comparison
  // below catches; a first read after the action would hide it.
  for (auto& [name, t] : tree.t) {
    own[name] = t->ChangeStamp();
    world[name] = t->WorldChangeStamp();
    (void)t->Position();  // the caches are filled before the change
  }
  GetParam().act(tree);

  std::set<std::string> changed, moved;
  // Dereferences each pointer still in the map, so an action that destroys an object must also
  // erase its entry.
  for (auto& [name, t] : tree.t) {
    if (t->ChangeStamp() != own[name]) changed.insert(name);
    if (t->WorldChangeStamp() != world[name]) moved.insert(name);
    const glm::mat4 expected = UncachedWorld(*t);
    // GLM stores matrices by column, so the fourth column is the translation.
    EXPECT_EQ(t->Position(), Vector3(glm::vec3(expected[3]))) << name;
    EXPECT_EQ(t->Rotation(), UncachedRotation(*t)) << name;
    for (int column = 0; column < 4; ++column)
      for (int row = 0; row < 4; ++row)
        EXPECT_NEAR(t->LocalToWorldMatrix()[column][row], expected[column][row], 1e-4f) << name;
  }
  EXPECT_EQ(changed, GetParam().changed);
  EXPECT_EQ(moved, GetParam().movedInWorld);
  EXPECT_EQ(tree.log, GetParam().notices);
}

// A reparent moves the world stamps of the whole moved subtree even when the world pose is kept.
// In that row b gets a Parent notice although its direct parent is still a, and the old parent is
// told before the new one. Moving to the root has no new parent, so just the old one is told.
INSTANTIATE_TEST_SUITE_P(
    Table, TransformChanges,
    testing::Values(
        ChangeCase{"RootPositionMovesItsSubtree",
                   [](Tree& t) {
                     // Only root's local pose is written, so a and b keep their own stamps and
                     // move in world terms alone.
                     t.t["root"]->SetPosition({0, 0, 9});
                   },
                   {"root"},
                   {"root", "a", "b"},
                   {}},
        ChangeCase{"LocalRotationOfTheMiddle",
                   [](Tree& t) { t.t["a"]->SetLocalRotation(Quaternion::Euler(0, 0, 90)); },
                   {"a"},
                   {"a", "b"},
                   {}},
        ChangeCase{"WorldScaleOfALeaf",
                   [](Tree& t) {
                     // The world scale is reached by writing b's local scale, so no ancestor's
                     // stamp moves.
                     t.t["b"]->SetLossyScale({4, 4, 4});
                   },
                   {"b"},
                   {"b"},
                   {}},
        ChangeCase{"ReparentKeepingWorldPose",
                   [](Tree& t) { t.t["a"]->SetParent(t.t["r2"]); },
                   {"a"},
                   {"a", "b"},
                   {"a.Parent", "b.Parent", "root.Children", "r2.Children"}},
        ChangeCase{"ReparentKeepingLocalPose",
                   [](Tree& t) { t.t["b"]->SetParent(t.t["c"], false); },
                   {"b"},
                   {"b"},
                   {"b.Parent", "a.Children", "c.Children"}},
        ChangeCase{
            "ToTheRoot", [](Tree& t) { t.t["b"]->SetParent(nullptr); }, {"b"}, {"b"}, {"b.Parent", "a.Children"}},
        ChangeCase{"SiblingMove",
                   [](Tree& t) {
                     // Puts c behind a, so there is a place to move from. The stamps were read
                     // before this call, so the expected sets cover the reparent and the reorder,
                     // while the notices cover the reorder alone.
                     t.t["c"]->SetParent(t.t["root"], false);
                     t.log.clear();
                     t.t["c"]->SetAsFirstSibling();
                   },
                   {"c"},
                   {"c"},
                   {"c.Sibling", "root.Children"}},
        ChangeCase{"SiblingMoveToItsOwnPlaceIsNoChange", [](Tree& t) { t.t["c"]->SetSiblingIndex(0); }, {}, {}, {}},
        ChangeCase{"RefusedReparentChangesNothing",
                   [](Tree& t) {
                     // Catches the warning that the refusal raises, since b is a descendant of
                     // root.
                     Halvorn::Testing::CapturedDiagnostics quiet;
                     t.t["root"]->SetParent(t.t["b"]);
                   },
                   {},
                   {},
                   {}},
        ChangeCase{"ChildCreatedUnderAParent",
                   [](Tree& t) { Engine::Object::Instantiate(t.t["c"]->GetGameObject(), t.t["a"]); },
                   {},
                   {},
                   {"a.Children"}},
        ChangeCase{"DestroyedChildLeavesItsParent",
                   [](Tree& t) {
                     Engine::Object::Destroy(t.t["c"]->GetGameObject());
                     // Destroy is a request that is completed at the end of the frame, so the
                     // frame has to end before the checks.
                     t.scenes.EndOfFrame();
                     // The Transform is gone by now, and the checks after the action would
                     // otherwise follow its pointer.
                     t.t.erase("c");
                   },
                   {},
                   {},
                   {"r2.Children"}}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST_F(Transforms, AZeroScaleAxisKeepsInversesAndPointsFinite) {
  Transform& parent = Make("parent");
  parent.SetLocalScale({1, 1, 0});
  parent.SetPosition({0, 0, 5});
  Transform& child = Make("child");
  child.SetParent(&parent, false);
  child.SetLocalPosition({1, 2, 3});

  // Less the parent's position this is (4, 5, 1). A scale of 0 cannot be undone, so z comes out as
  // 0 and not as infinity.
  const Vector3 local = parent.InverseTransformPoint({4, 5, 6});
  EXPECT_EQ(local, (Vector3{4, 5, 0}));
  for (const Vector3& v : {child.Position(), child.InverseTransformPoint({1, 1, 1}),
                           child.InverseTransformVector({0, 0, 1}), child.LossyScale()})
    for (float component : {v.x, v.y, v.z}) EXPECT_TRUE(std::isfinite(component));
  // Less the parent's position this is (3, 3, -2). The z part is lost, so the child ends up at
  // world z 5 and not at the requested 3.
  child.SetPosition({3, 3, 3});  // through the parent's inverse
  EXPECT_EQ(child.LocalPosition(), (Vector3{3, 3, 0}));
  // On z the world scale is 0 whatever the local one is, so 0 is stored there instead of the
  // result of 1 / 0.
  child.SetLossyScale({1, 1, 1});
  EXPECT_EQ(child.LocalScale(), (Vector3{1, 1, 0}));
}

TEST_F(Transforms, DrawPoseIsForDrawingOnlyAndATrueMoveClearsIt) {
  Transform& body = Make("body");
  Transform& wheel = Make("wheel");
  wheel.SetParent(&body, false);
  wheel.SetLocalPosition({1, 0, 0});
  body.SetPosition({10, 0, 0});

  // The draw pose reaches children through the draw matrices: the wheel is drawn at 9 + 1 = 10,
  // while its true position stays at 10 + 1 = 11.
  body.SetDrawPose({9, 0, 0}, Quaternion::Identity());
  EXPECT_EQ(body.Position(), (Vector3{10, 0, 0}));
  EXPECT_EQ(Vector3(glm::vec3(body.DrawMatrix()[3])), (Vector3{9, 0, 0}));
  EXPECT_EQ(Vector3(glm::vec3(wheel.DrawMatrix()[3])), (Vector3{10, 0, 0}));
  EXPECT_EQ(wheel.Position(), (Vector3{11, 0, 0}));

  // The wheel's draw matrix must follow the cleared pose as well: 12 + 1 = 13, where a stale one
  // would still give 10.
  body.SetPosition({12, 0, 0});
  EXPECT_FALSE(body.HasDrawPose());
  EXPECT_EQ(Vector3(glm::vec3(wheel.DrawMatrix()[3])), (Vector3{13, 0, 0}));
}

}  // namespace
