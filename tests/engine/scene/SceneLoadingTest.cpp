/*
 * Loads, unloads and moves scenes through one SceneManager and compares the order of callbacks and
 * events with a shared log. The fixture's source builds each scene in a function, the recorders
 * append their callbacks to the log, and the SceneLoaded handler adds its own entry, so one
 * comparison covers both. Awake and OnEnable come during LoadScene, whereas Start and the updates
 * need a call to Frame. Several tests clear the log after their setup so that just the later
 * entries count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/scene/SceneRecorder.h"
#include "tests/support/CapturedDiagnostics.h"

namespace {

using Engine::GameObject;
using Engine::Handle;
using Engine::LoadSceneMode;
using Engine::Object;
using Engine::Scene;
using SceneTest::Frame;
using SceneTest::Log;
using SceneTest::Recorder;

// Scenes "One" and "Two" each hold one recorded object named after the scene; "Broken" creates an
// object and then fails.
class SceneLoading : public testing::Test {
 protected:
  // Recorders write through this static pointer, so it has to be set before a scene function
  // creates one.
  SceneLoading() {
    Recorder::log = &log;
    source->Add("One", [](Scene, std::string&) {
      SceneTest::MakeRecorded("one");
      return true;
    });
    source->Add("Two", [](Scene, std::string&) {
      SceneTest::MakeRecorded("two");
      return true;
    });
    // The object is created before the failure is reported, so a failed load has something to
    // discard.
    source->Add("Broken", [](Scene, std::string& error) {
      SceneTest::MakeRecorded("partial");
      error = "bad content";
      return false;
    });
    scenes.SetSceneSource(source);
    scenes.SceneLoaded.Connect([this](Scene s, LoadSceneMode) { log.push_back("loaded " + s.Name()); });
  }
  // Runs before the members are destroyed. Recorders skip a null log, so callbacks raised while
  // the SceneManager is torn down are not recorded.
  ~SceneLoading() override { Recorder::log = nullptr; }

  std::vector<std::string> LoadedNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < scenes.SceneCount(); ++i) names.push_back(scenes.GetSceneAt(i).Name());
    return names;
  }

  // Declared before scenes and so destroyed after it, because the SceneLoaded handler pushes into
  // it.
  Log log;
  Engine::SceneManager scenes;
  std::shared_ptr<Engine::FunctionSceneSource> source = std::make_shared<Engine::FunctionSceneSource>();
};

TEST_F(SceneLoading, LoadedEventFollowsCreationCallbacksAndPrecedesStart) {
  ASSERT_TRUE(scenes.LoadScene("One"));
  // Zero fixed steps keep FixedUpdate entries out of the expected log.
  Frame(scenes, 0);
  EXPECT_EQ(log, (Log{"one.Awake", "one.OnEnable", "loaded One", "one.Start", "one.Update", "one.LateUpdate"}));
  EXPECT_EQ(scenes.GetActiveScene().Name(), "One");
}

TEST_F(SceneLoading, SingleReplacesAndDestroysOldSceneBeforeNewAwakes) {
  ASSERT_TRUE(scenes.LoadScene("One"));
  // Has no recorder, so its destruction shows in the handle and not in the log.
  Handle<GameObject> one = &GameObject::Create("plain");
  log.clear();
  ASSERT_TRUE(scenes.LoadScene("Two", LoadSceneMode::Single));
  EXPECT_EQ(log, (Log{"one.OnDisable", "one.OnDestroy", "two.Awake", "two.OnEnable", "loaded Two"}));
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Two"}));
  // The callbacks are already complete after LoadScene, but the handle is required to be empty
  // only once the frame has ended.
  scenes.EndOfFrame();
  EXPECT_FALSE(one);
}

TEST_F(SceneLoading, AdditiveAddsAndKeepsActiveScene) {
  ASSERT_TRUE(scenes.LoadScene("One"));
  ASSERT_TRUE(scenes.LoadScene("Two", LoadSceneMode::Additive));
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(scenes.GetActiveScene().Name(), "One");
  EXPECT_EQ(Object::FindObjectsOfType<Recorder>().size(), 2u);
}

TEST_F(SceneLoading, KeptObjectsSurviveSingleLoads) {
  ASSERT_TRUE(scenes.LoadScene("One"));
  GameObject& kept = GameObject::Create("kept");
  Object::DontDestroyOnLoad(kept);
  Handle<GameObject> handle = &kept;
  // Two single loads in a row replace the ordinary scenes; the kept object lives in a scene of its
  // own that they leave alone.
  ASSERT_TRUE(scenes.LoadScene("Two"));
  ASSERT_TRUE(scenes.LoadScene("One"));
  Frame(scenes);
  ASSERT_TRUE(handle);
  EXPECT_EQ(handle->GetScene().Name(), "DontDestroyOnLoad");
  EXPECT_EQ(GameObject::Find("kept"), handle.Get());
}

TEST_F(SceneLoading, FailedLoadReportsSceneAndLeavesCurrentScenesIntact) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  ASSERT_TRUE(scenes.LoadScene("One"));
  Frame(scenes, 0);
  log.clear();
  // Broken fails while its content is built, Missing because the source has no such name. One logs
  // no OnDisable for either, so a single load must not tear down the old scene before the new one
  // has succeeded.
  for (const char* name : {"Broken", "Missing"}) {
    EXPECT_FALSE(scenes.LoadScene(name, LoadSceneMode::Single)) << name;
    EXPECT_TRUE(diagnostics.Contains(std::string("Scene '") + name + "'")) << name;
  }
  EXPECT_TRUE(diagnostics.Contains("bad content"));
  Frame(scenes, 0);
  EXPECT_EQ(log, (Log{"one.Update", "one.LateUpdate"}));  // the partial object never woke
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"One"}));
  EXPECT_EQ(GameObject::Find("partial"), nullptr);
}

TEST_F(SceneLoading, AsyncLoadCompletesInALaterFrame) {
  auto op = scenes.LoadSceneAsync("Two", LoadSceneMode::Additive);
  bool completed = false;
  op->Completed.Connect([&] { completed = true; });
  // The first frame is spelled out so that IsDone can be checked right after Update. The object
  // still gets its Start and exactly one Update, both in the second frame.
  scenes.Update();
  EXPECT_FALSE(op->IsDone());
  scenes.LateUpdate();
  scenes.EndOfFrame();
  Frame(scenes, 0);
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(op->Succeeded());
  EXPECT_TRUE(completed);
  EXPECT_EQ(log, (Log{"two.Awake", "two.OnEnable", "loaded Two", "two.Start", "two.Update", "two.LateUpdate"}));

  Halvorn::Testing::CapturedDiagnostics diagnostics;
  // An unknown name is refused at the call itself with a null operation, so a caller must test the
  // result before using it.
  EXPECT_EQ(scenes.LoadSceneAsync("Missing"), nullptr);
  EXPECT_TRUE(diagnostics.Contains("Scene 'Missing' cannot be loaded"));
}

TEST_F(SceneLoading, UnloadDestroysTheScenesObjectsButNotTheLastScene) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  ASSERT_TRUE(scenes.LoadScene("One"));
  ASSERT_TRUE(scenes.LoadScene("Two", LoadSceneMode::Additive));
  Scene two = scenes.GetSceneByName("Two");
  Frame(scenes, 0);
  log.clear();
  // The unload waits: two still gets Update and LateUpdate in the first frame, and its OnDisable
  // and OnDestroy come before the second frame's updates, which reach one alone.
  auto op = scenes.UnloadSceneAsync(two);
  Frame(scenes, 0);
  EXPECT_FALSE(op->IsDone());
  Frame(scenes, 0);
  EXPECT_TRUE(op->Succeeded());
  EXPECT_FALSE(two.IsLoaded());
  EXPECT_EQ(log, (Log{"one.Update", "two.Update", "one.LateUpdate", "two.LateUpdate", "two.OnDisable", "two.OnDestroy",
                      "one.Update", "one.LateUpdate"}));
  // One is the last scene left, so the request is refused and the count stays at 1.
  EXPECT_FALSE(scenes.UnloadScene(scenes.GetSceneByName("One")));
  EXPECT_EQ(scenes.SceneCount(), 1);
}

// The entry "before" precedes one.Awake and "after" follows the loaded event of One; loading Two
// adds neither.
TEST_F(SceneLoading, StartHooksRunOnceAroundTheFirstLoad) {
  scenes.BeforeFirstSceneLoad.Connect([this] { log.push_back("before"); });
  scenes.AfterFirstSceneLoad.Connect([this] { log.push_back("after"); });
  ASSERT_TRUE(scenes.LoadScene("One"));
  ASSERT_TRUE(scenes.LoadScene("Two"));
  EXPECT_EQ(log, (Log{"before", "one.Awake", "one.OnEnable", "loaded One", "after", "one.OnDisable", "one.OnDestroy",
                      "two.Awake", "two.OnEnable", "loaded Two"}));
}

TEST_F(SceneLoading, RuntimeScenesHoldMovedObjectsUntilUnloaded) {
  Scene core = scenes.CreateScene("Core");
  GameObject& object = GameObject::Create("service");
  ASSERT_TRUE(scenes.MoveGameObjectToScene(object, core));
  EXPECT_EQ(core.RootCount(), 1);
  EXPECT_EQ(object.GetScene().Name(), "Core");
  ASSERT_TRUE(scenes.LoadScene("One"));  // single mode unloads runtime scenes too
  EXPECT_FALSE(core.IsLoaded());
  EXPECT_FALSE(core.IsValid());
}

}  // namespace
