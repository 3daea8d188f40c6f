/*
 * Puts a sink into the engine diagnostics that appends reports to a list in order of arrival, and
 * takes it out again on destruction.
 */
#pragma once
// Records what the code under test reports, for the life of the object.

#include <string>
#include <vector>

#include "engine/core/Diagnostics.h"

namespace HalvornTest {

struct ReportedMessage {
  Engine::Severity severity;
  std::string text;
};

class DiagnosticsCapture {
 public:
  DiagnosticsCapture() {
    Engine::Diagnostics::SetSink([this](Engine::Severity severity, std::string_view text) {
      // The view is copied because its text need not outlive the call.
      messages.push_back({severity, std::string(text)});
    });
  }
  ~DiagnosticsCapture() { Engine::Diagnostics::SetSink({}); }
  // The sink holds `this`, so a copy would not receive anything.
  DiagnosticsCapture(const DiagnosticsCapture&) = delete;
  DiagnosticsCapture& operator=(const DiagnosticsCapture&) = delete;

  std::vector<std::string> Texts(Engine::Severity severity) const {
    std::vector<std::string> texts;
    for (const auto& message : messages) {
      if (message.severity == severity) texts.push_back(message.text);
    }
    return texts;
  }

  std::vector<ReportedMessage> messages;
};

}  // namespace HalvornTest
