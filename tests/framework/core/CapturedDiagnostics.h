#pragma once
// Collects what the code under test reports through the engine diagnostics while it lives.

#include <string>
#include <vector>

#include "engine/core/Diagnostics.h"

class CapturedDiagnostics {
 public:
  CapturedDiagnostics() {
    Engine::Diagnostics::SetSink([this](Engine::Severity severity, std::string_view message) {
      (severity == Engine::Severity::Error ? errors : warnings).emplace_back(message);
    });
  }
  ~CapturedDiagnostics() { Engine::Diagnostics::SetSink(nullptr); }
  CapturedDiagnostics(const CapturedDiagnostics&) = delete;
  CapturedDiagnostics& operator=(const CapturedDiagnostics&) = delete;

  std::vector<std::string> warnings;
  std::vector<std::string> errors;
};
