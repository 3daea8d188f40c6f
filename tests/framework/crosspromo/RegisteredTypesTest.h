#pragma once
// A test over a fresh type registry holding the framework's service types and the cross-promotion
// types, with captured log lines; the registry is emptied again afterwards.

#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"
#include "framework/core/reflection/ReflectionUtility.h"
#include "framework/core/services/ServiceTypes.h"
#include "framework/crosspromo/CrossPromoTypes.h"
#include "tests/support/LogCapture.h"

namespace Halvorn::Testing {

class RegisteredTypesTest : public ::testing::Test {
 protected:
  RegisteredTypesTest() {
    Engine::Types::ResetForTests();
    Utility::ReflectionUtility::ResetForTests();
    RegisterServiceTypes();
    CrossPromo::RegisterCrossPromoTypes();
  }
  ~RegisteredTypesTest() override {
    Engine::Types::ResetForTests();
    Utility::ReflectionUtility::ResetForTests();
  }

  LogCapture log_;
};

}  // namespace Halvorn::Testing
