/*
 * The constructor installs a sink that appends every report to a vector, and the query methods
 * scan that vector in report order. The sink captures the object's address, which is why copying
 * is deleted and the destructor replaces the sink. Nothing locks the vector, so reports and
 * queries must not overlap on different threads.
 */
#pragma once
// Collects what the engine reports through Diagnostics while it lives, then restores the default.

#include <string>
#include <vector>

#include "engine/core/Diagnostics.h"

namespace Halvorn::Testing {

class CapturedDiagnostics {
 public:
  struct Entry {
    Engine::Severity severity;
    std::string message;
  };

  CapturedDiagnostics() {
    Engine::Diagnostics::SetSink([this](Engine::Severity s, std::string_view m) {
      // The text arrives as a view, so it is copied into an owned string that outlives the report.
      entries_.push_back({s, std::string(m)});
    });
  }
  ~CapturedDiagnostics() { Engine::Diagnostics::SetSink({}); }
  CapturedDiagnostics(const CapturedDiagnostics&) = delete;
  CapturedDiagnostics& operator=(const CapturedDiagnostics&) = delete;

  const std::vector<Entry>& Entries() const { return entries_; }
  int Count(Engine::Severity severity) const {
    int n = 0;
    for (const auto& e : entries_) n += e.severity == severity ? 1 : 0;
    return n;
  }
  int Errors() const { return Count(Engine::Severity::Error); }
  std::vector<std::string> Messages(Engine::Severity severity) const {
    std::vector<std::string> messages;
    for (const auto& e : entries_)
      if (e.severity == severity) messages.push_back(e.message);
    return messages;
  }
  bool Contains(std::string_view text) const {
    for (const auto& e : entries_)
      if (e.message.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  std::vector<Entry> entries_;
};

}  // namespace Halvorn::Testing
