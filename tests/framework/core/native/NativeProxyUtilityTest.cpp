/*
 * Checks the receiver objects that native code addresses by name: one per class and name, created
 * on demand under a common parent, removable, and kept across scene changes. The fixture registers
 * the component types, provides an empty scene and runs frames without a display. Receivers write
 * what happens to them into a list reached through a static pointer, so the tests can compare the
 * order of calls. Posted messages are delivered by a frame, and object counts after a destruction
 * are taken once a frame has run.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/native/NativeMessageRouter.h"
#include "engine/scene/SceneSource.h"
#include "framework/core/native/NativeProxyUtility.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/HeadlessFrames.h"

namespace Halvorn::Native {
namespace {

using Calls = std::vector<std::string>;

// Records its start-up and the native messages it receives.
class Receiver : public Engine::Component {
 public:
  // Static because the components are created for the test, which has no chance to hand them the
  // list. It points into the running fixture, so it is valid only from SetUp to TearDown.
  static inline Calls* calls = nullptr;
  void Awake() override { Record("Awake"); }
  void OnShown(const std::string& argument) { Record("OnShown(" + argument + ")"); }
  void OnClosed() { Record("OnClosed"); }
  // Public but deliberately not registered in SetUp, so the router must refuse to call it.
  void NotCallable(const std::string&) { Record("NotCallable"); }

 private:
  void Record(const std::string& what) {
    // The entry starts with the object's name, giving for example "Banner.OnClosed"; nothing is
    // written while no fixture is active.
    if (calls) calls->push_back(Name() + "." + what);
  }
};
// Differs from its base in type alone, to show that the class is part of the key along with the
// name.
class OtherReceiver : public Receiver {};
class Helper : public Engine::Component {
 public:
  void Awake() override {
    // Goes into the receiver's list so that the start-up order of both components can be compared.
    if (Receiver::calls) Receiver::calls->push_back("Helper.Awake");
  }
};

class NativeProxyUtilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registering a method by name is what lets a message reach it. One takes the message argument
    // and the other does not, so both forms are covered.
    Engine::Types::Register<Receiver>("Tests.Native.Receiver")
        .Method("OnShown", &Receiver::OnShown)
        .Method("OnClosed", &Receiver::OnClosed);
    Engine::Types::Register<OtherReceiver>("Tests.Native.OtherReceiver").Base<Receiver>();
    auto source = std::make_shared<Engine::FunctionSceneSource>();
    // Reports success without adding any object; an empty scene is enough to force a scene change.
    source->Add("Menu", [](Engine::Scene, std::string&) { return true; });
    frames_.Scenes().SetSceneSource(source);
    Receiver::calls = &calls_;
  }
  void TearDown() override {
    // Members are destroyed in reverse order, so calls_ goes before frames_; a receiver still
    // alive by then must not write through the pointer.
    Receiver::calls = nullptr;
    // The proxies and the router's messages are static state and would otherwise carry over into
    // the next test.
    NativeProxyUtility::ResetForTests();
    Engine::NativeMessageRouter::Main().Clear();
  }

  // Counts direct children of the proxy parent only. Asking for the parent creates it if it is
  // gone, so this works after a destruction too.
  static int ObjectsNamed(const std::string& name) {
    int count = 0;
    for (Engine::Transform& t : Children()) count += t.Name() == name ? 1 : 0;
    return count;
  }
  // A vector cannot hold plain references, hence the wrappers.
  static std::vector<std::reference_wrapper<Engine::Transform>> Children() {
    std::vector<std::reference_wrapper<Engine::Transform>> children;
    Engine::Transform& parent = NativeProxyUtility::NativeProxyParent().GetTransform();
    for (int i = 0; i < parent.ChildCount(); ++i) children.emplace_back(*parent.GetChild(i));
    return children;
  }

  Testing::HeadlessFrames frames_;
  Calls calls_;
};

TEST_F(NativeProxyUtilityTest, OneReceiverPerClassAndName) {
  Receiver& first = NativeProxyUtility::GetOrAddNativeProxy<Receiver>("Banner");
  Receiver& again = NativeProxyUtility::GetOrAddNativeProxy<Receiver>("Banner");
  OtherReceiver& other = NativeProxyUtility::GetOrAddNativeProxy<OtherReceiver>("Banner");
  NativeProxyUtility::GetOrAddNativeProxy<Receiver>("Popup");
  EXPECT_EQ(&first, &again);
  EXPECT_NE(static_cast<Receiver*>(&other), &first);
  // One object for each of the two classes, even though the names are equal.
  EXPECT_EQ(ObjectsNamed("Banner"), 2);
  EXPECT_EQ(ObjectsNamed("Popup"), 1);
  EXPECT_EQ(NativeProxyUtility::GetNativeProxy<Receiver>("Banner"), &first);
  EXPECT_EQ(NativeProxyUtility::GetNativeProxy<Receiver>("Nobody"), nullptr);

  Engine::GameObject& parent = NativeProxyUtility::NativeProxyParent();
  EXPECT_EQ(parent.Name(), NativeProxyUtility::NativeProxyParentName);
  EXPECT_EQ(first.GetTransform().Parent(), &parent.GetTransform());
  EXPECT_EQ(first.GetTransform().LocalPosition(), Engine::Vector3());
  EXPECT_TRUE(first.GetGameObject().ActiveInHierarchy());
}

TEST_F(NativeProxyUtilityTest, InitializerSeesAllComponentsBeforeTheirStartUp) {
  std::vector<Engine::Component*> seen;
  Receiver& created = NativeProxyUtility::GetOrAddNativeProxy<Receiver>(
      "Popup",
      [&](Receiver& receiver, const NativeProxyUtility::Components& all) {
        calls_.push_back("initializer");
        EXPECT_EQ(all.at(1), &receiver);
        seen = all;
      },
      {ComponentClass::Of<Helper>()});
  ASSERT_EQ(seen.size(), 3u);  // its transform, the receiver, the helper
  EXPECT_EQ(seen[0], &created.GetTransform());
  EXPECT_NE(dynamic_cast<Helper*>(seen[2]), nullptr);
  // The initializer comes before either Awake, so whatever it sets on the components is in place
  // when they start up.
  EXPECT_EQ(calls_, (Calls{"initializer", "Popup.Awake", "Helper.Awake"}));

  // The receiver exists by now, so neither the initializer nor another Awake may run.
  calls_.clear();
  NativeProxyUtility::GetOrAddNativeProxy<Receiver>("Popup",
                                                    [&](Receiver&, const auto&) { calls_.push_back("again"); });
  EXPECT_TRUE(calls_.empty());
}

TEST_F(NativeProxyUtilityTest, ReceiverDestroyedElsewhereIsCreatedAfresh) {
  Receiver& first = NativeProxyUtility::GetOrAddNativeProxy<Receiver>("Banner");
  Engine::Object::Destroy(first.GetGameObject());
  // No frame has run since the destruction, yet the dying receiver must not be handed out again.
  Receiver& sameFrame = NativeProxyUtility::GetOrAddNativeProxy<Receiver>("Banner");
  EXPECT_NE(&sameFrame, &first);
  // Lets the destruction finish; the replacement must remain registered and be the only child of
  // that name.
  frames_.Run(1);
  EXPECT_EQ(NativeProxyUtility::GetNativeProxy<Receiver>("Banner"), &sameFrame);
  EXPECT_EQ(ObjectsNamed("Banner"), 1);
  Engine::Object::Destroy(sameFrame.GetGameObject());
  frames_.Run(1);
  EXPECT_EQ(NativeProxyUtility::GetNativeProxy<Receiver>("Banner"), nullptr);
  NativeProxyUtility::GetOrAddNativeProxy<Receiver>("Banner");
  EXPECT_EQ(ObjectsNamed("Banner"), 1);
}

TEST_F(NativeProxyUtilityTest, RemoveReportsWhetherALiveReceiverWentAway) {
  EXPECT_FALSE(NativeProxyUtility::RemoveNativeProxy<Receiver>("Never"));
  NativeProxyUtility::GetOrAddNativeProxy<Receiver>("Banner");
  // The name exists but with another class, so nothing is removed and the receiver is still there
  // for the next line.
  EXPECT_FALSE(NativeProxyUtility::RemoveNativeProxy<OtherReceiver>("Banner"));
  EXPECT_TRUE(NativeProxyUtility::RemoveNativeProxy<Receiver>("Banner"));
  // The removal counts at once, before any frame has run.
  EXPECT_FALSE(NativeProxyUtility::RemoveNativeProxy<Receiver>("Banner"));
  frames_.Run(1);
  EXPECT_EQ(ObjectsNamed("Banner"), 0);

  Receiver& killed = NativeProxyUtility::GetOrAddNativeProxy<Receiver>("Popup");
  Engine::Object::Destroy(killed.GetGameObject());
  // The receiver was destroyed elsewhere, so there is no live one left to remove and the answer is
  // false.
  EXPECT_FALSE(NativeProxyUtility::RemoveNativeProxy<Receiver>("Popup"));
}

TEST_F(NativeProxyUtilityTest, ReceiverSurvivesASceneChangeAndGetsRoutedMessages) {
  NativeProxyUtility::GetOrAddNativeProxy<Receiver>("Banner", {ComponentClass::Of<Helper>()});
  NativeProxyUtility::GetOrAddNativeProxy<Receiver>("Banner");
  ASSERT_TRUE(frames_.Scenes().LoadScene("Menu"));
  frames_.Run(1);
  EXPECT_EQ(ObjectsNamed("Banner"), 1);
  calls_.clear();

  // Posting from another thread only queues the messages. After the join the list must still be
  // empty, and the next frame delivers both in the order posted, with the argument dropped for the
  // method that takes none.
  std::thread native([] {
    Engine::NativeMessageRouter::Main().Post("Banner", "OnShown", "{\"id\":7}");
    Engine::NativeMessageRouter::Main().Post("Banner", "OnClosed", "ignored");
  });
  native.join();
  EXPECT_TRUE(calls_.empty());
  frames_.Run(1);
  EXPECT_EQ(calls_, (Calls{"Banner.OnShown({\"id\":7})", "Banner.OnClosed"}));
  // Only methods the type registers as callable are reachable.
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  EXPECT_FALSE(Engine::NativeMessageRouter::Main().Send("Banner", "NotCallable", "x"));
  EXPECT_EQ(diagnostics.Count(Engine::Severity::Warning), 1);
  EXPECT_TRUE(diagnostics.Contains("NotCallable"));
}

TEST_F(NativeProxyUtilityTest, ParentIsMadeAgainWhenDestroyed) {
  Engine::GameObject& parent = NativeProxyUtility::NativeProxyParent();
  EXPECT_EQ(&NativeProxyUtility::NativeProxyParent(), &parent);
  Engine::Object::Destroy(parent);
  Engine::GameObject& fresh = NativeProxyUtility::NativeProxyParent();
  EXPECT_NE(&fresh, &parent);
  frames_.Run(1);
  ASSERT_TRUE(frames_.Scenes().LoadScene("Menu"));
  // The new parent outlives both the end of the old one and a scene change.
  EXPECT_EQ(&NativeProxyUtility::NativeProxyParent(), &fresh);
}

}  // namespace
}  // namespace Halvorn::Native
