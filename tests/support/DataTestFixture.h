#pragma once
// Shared set-up for the user-data tests: the data types registered once, a captured log, and
// the main thread recorded so that worker completions come back through the queue.

#include <gtest/gtest.h>

#include "framework/core/threads/ThreadUtility.h"
#include "framework/data/DataTypes.h"
#include "tests/support/LogCapture.h"

namespace Halvorn::Testing {

class DataTest : public ::testing::Test {
 protected:
  DataTest() {
    Data::RegisterDataTypes();
    Utility::ThreadUtility::ResetForTests();
    Utility::ThreadUtility::SetMainThreadId();
  }
  ~DataTest() override { Utility::ThreadUtility::ResetForTests(); }

  bool Logged(const std::string& message) const {
    for (const auto& m : log_.Messages())
      if (m == message) return true;
    return false;
  }

  LogCapture log_;
};

}  // namespace Halvorn::Testing
