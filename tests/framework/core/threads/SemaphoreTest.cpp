/*
 * Checks a counting lock that signals only at the edges: Locked when the count leaves zero,
 * Unlocked when it returns there.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "framework/core/threads/Semaphore.h"
#include "tests/support/ThrowingExceptions.h"

using Halvorn::Semaphore;

TEST(Semaphore, LocksOnFirstRaiseAndUnlocksOnLastRelease) {
  Semaphore semaphore;
  std::string log;
  semaphore.Locked.Connect([&] { log += "L"; });
  semaphore.Unlocked.Connect([&] { log += "U"; });
  EXPECT_TRUE(semaphore.IsUnlocked());
  semaphore.Raise();
  semaphore.Raise();
  EXPECT_EQ(semaphore.Value(), 2);
  EXPECT_TRUE(semaphore.IsLocked());
  semaphore.Release();
  // The count went 1, 2, 1, so the second raise and the first release signalled nothing.
  EXPECT_EQ(log, "L");
  semaphore.Release();
  EXPECT_EQ(log, "LU");
  EXPECT_TRUE(semaphore.IsUnlocked());
}

TEST(Semaphore, ReleaseOfUnheldSemaphoreIsRefusedAndKeepsZero) {
  const Halvorn::Testing::ThrowingExceptions throwing;
  Semaphore semaphore;
  int unlocked = 0;
  semaphore.Unlocked.Connect([&] { ++unlocked; });
  try {
    semaphore.Release();
    FAIL() << "expected a refusal";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Semaphore exception: Value is 0 when trying to release");
  }
  // A refused release must neither take the count to -1 nor signal Unlocked, since nothing was
  // unlocked.
  EXPECT_EQ(semaphore.Value(), 0);
  EXPECT_EQ(unlocked, 0);
}
