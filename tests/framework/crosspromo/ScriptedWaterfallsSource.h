#pragma once
// A waterfall source for tests: it keeps the service's controller lookup while initialized, so a
// test hands in the entries it wants, and journals its start and stop.

#include <string>
#include <vector>

#include "framework/crosspromo/waterfall/IWaterfallsSource.h"

namespace Halvorn::Testing {

class ScriptedWaterfallsSource final : public CrossPromo::IWaterfallsSource {
 public:
  static constexpr const char* TypeName = "Tests.ScriptedWaterfallsSource";

  // Shared by the instances of one test; Reset() between tests.
  static inline CrossPromo::GetAdControllerFunction controllers;
  static inline std::vector<std::string> journal;

  static void Reset() {
    controllers = nullptr;
    journal.clear();
  }

  void Initialize(CrossPromo::GetAdControllerFunction getAdController) override {
    controllers = std::move(getAdController);
    journal.push_back("initialize");
  }
  void Deinitialize() override {
    controllers = nullptr;
    journal.push_back("deinitialize");
  }
};

}  // namespace Halvorn::Testing
