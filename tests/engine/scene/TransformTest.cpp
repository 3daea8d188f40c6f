#include <gtest/gtest.h>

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
  child.SetLocalPosition({0, 0, 1});

  EXPECT_EQ(child.Position(), (Vector3{12, 0, 0}));  // forward of the parent is world right
  EXPECT_EQ(child.Forward(), Vector3::Right());
  EXPECT_EQ(child.LossyScale(), (Vector3{2, 2, 2}));
  EXPECT_EQ(parent.InverseTransformPoint(child.Position()), (Vector3{0, 0, 1}));

  child.SetPosition({10, 4, 0});
  EXPECT_EQ(child.LocalPosition(), (Vector3{0, 2, 0}));
  child.SetRotation(Quaternion::Identity());
  EXPECT_EQ(child.LocalRotation(), Quaternion::Euler(0, -90, 0));
}

TEST_F(Transforms, SetParentKeepsWorldOrLocalPose) {
  struct Case {
    bool worldPositionStays;
    Vector3 expectedWorld;
    Vector3 expectedLocal;
  };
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
  c.SetAsFirstSibling();
  EXPECT_EQ(root.GetChild(0), &c);
  EXPECT_EQ(a.GetSiblingIndex(), 1);
  b.SetSiblingIndex(0);
  EXPECT_EQ(root.GetChild(0), &b);
  a.SetParent(&b);
  EXPECT_EQ(root.ChildCount(), 2);
  EXPECT_EQ(root.Find("b/a"), &a);
  EXPECT_EQ(root.Find("a"), nullptr);
  EXPECT_TRUE(a.IsChildOf(root));
  EXPECT_EQ(&a.Root(), &root);
  a.SetParent(nullptr);
  EXPECT_EQ(a.Parent(), nullptr);
  EXPECT_EQ(scenes.GetActiveScene().RootCount(), 2);
}

TEST_F(Transforms, ParentingIntoOwnHierarchyIsRefused) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  Transform& root = Make("root");
  Transform& child = Make("child");
  child.SetParent(&root);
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
  t.RotateAround(Vector3::Zero(), Vector3::Up(), 90);
  EXPECT_EQ(t.Position(), (Vector3{0, 0, -1}));
  t.Translate({0, 0, 1});  // along its own forward
  EXPECT_EQ(t.Position(), (Vector3{-1, 0, -1}));
}

}  // namespace
