/*
 * Captures the return addresses, turns them into symbol lines and demangles the function in each,
 * falling back to the rawer text when a step fails, so that the frame is not lost.
 */
#include "engine/core/StackTrace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace Engine {
namespace {

constexpr int kMaxFrames = 64;

std::string Demangled(const std::string& mangled) {
  int status = 0;
  // __cxa_demangle allocates the name with malloc, so it is released with free.
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                   &std::free);
  return status == 0 && name ? std::string(name.get()) : mangled;
}

}  // namespace

std::string DemangledTypeName(const std::type_info& type) { return Demangled(type.name()); }

std::string ReadableFrame(std::string_view symbolLine) {
  const auto open = symbolLine.find('(');
  const auto close = symbolLine.find(')', open == std::string_view::npos ? 0 : open);
  if (open == std::string_view::npos || close == std::string_view::npos) return std::string(symbolLine);
  const std::string_view inside = symbolLine.substr(open + 1, close - open - 1);
  const auto plus = inside.rfind('+');
  // Without a '+', plus is npos and substr takes the whole of inside.
  const std::string_view symbol = inside.substr(0, plus);
  // "module(+0x1f)" names no function; the whole line is kept, offset included.
  if (symbol.empty()) return std::string(symbolLine);
  std::string line = Demangled(std::string(symbol));
  if (plus != std::string_view::npos) line += " " + std::string(inside.substr(plus));
  line += " (" + std::string(symbolLine.substr(0, open)) + ")";
  return line;
}

std::string CurrentStackTrace(int skipFrames) {
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  // One malloc block holds both the array and its strings, so a single free releases them.
  std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
  std::string trace;
  // Index 0 is this function's own frame; a negative skipFrames counts as 0.
  for (int i = 1 + (skipFrames > 0 ? skipFrames : 0); i < count; ++i) {
    if (symbols) {
      trace += ReadableFrame(symbols.get()[i]);
    } else {
      char address[32];
      std::snprintf(address, sizeof address, "%p", frames[i]);
      trace += address;
    }
    trace += '\n';
  }
  return trace;
}

}  // namespace Engine
