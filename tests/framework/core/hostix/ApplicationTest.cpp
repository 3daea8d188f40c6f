/*
 * Checks that the application paths and batch flag are cached once: they are empty before caching,
 * come from the engine paths at the first CacheRuntimeValues call, and stay as they were when
 * those paths change and the call is repeated.
 */
#include <gtest/gtest.h>

#include "engine/files/ApplicationPaths.h"
#include "framework/core/hostix/Application.h"

namespace {

using Halvorn::Hostix::Application;

TEST(Application, KeepsTheFirstCachedValues) {
  Application::ResetForTests();
  EXPECT_FALSE(Application::IsCached());
  EXPECT_EQ(Application::PersistentDataPath(), "");

  Engine::Paths::Set({"/content", "/persistent", "/cache"});
  Application::CacheRuntimeValues(true);
  Engine::Paths::Set({"/other", "/other", "/other"});
  Application::CacheRuntimeValues();

  EXPECT_TRUE(Application::IsCached());
  EXPECT_EQ(Application::DataPath(), "/content");
  EXPECT_EQ(Application::StreamingAssetsPath(), "/content");
  EXPECT_EQ(Application::PersistentDataPath(), "/persistent");
  EXPECT_EQ(Application::TemporaryCachePath(), "/cache");
  EXPECT_TRUE(Application::IsBatchMode());

  // Both hold process-wide state, which would otherwise leak into later tests.
  Application::ResetForTests();
  Engine::Paths::Reset();
}

}  // namespace
