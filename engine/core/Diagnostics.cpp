#include "engine/core/Diagnostics.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <string>

namespace Engine {
namespace {

std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<const Diagnostics::Sink>& SinkSlot() {
  static std::shared_ptr<const Diagnostics::Sink> sink;
  return sink;
}

void WriteStandardError(Severity severity, std::string_view message) {
  const char* prefix = severity == Severity::Error ? "error: " : severity == Severity::Warning ? "warning: " : "";
  std::string line = std::string(prefix) + std::string(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

void Diagnostics::SetSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  SinkSlot() = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
}

void Diagnostics::Report(Severity severity, std::string_view message) {
  std::shared_ptr<const Sink> sink;
  {
    std::lock_guard lock(SinkMutex());
    sink = SinkSlot();
  }
  if (!sink) {
    WriteStandardError(severity, message);
    return;
  }
  try {
    (*sink)(severity, message);
  } catch (...) {
    WriteStandardError(severity, message);
  }
}

void Diagnostics::ReportCurrentException(std::string_view where) {
  Report(Severity::Error, "Exception in " + std::string(where) + ": " + CurrentExceptionText());
}

std::string Diagnostics::CurrentExceptionText() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace Engine
