// Feeds arbitrary bytes to the JSON reader. A format error is the only failure allowed; whatever
// it reads must write back to text that reads again to the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/core/json/Json.h"
#include "framework/core/json/JsonException.h"

using Halvorn::Serialization::Json::InvalidJsonFormatException;
using Halvorn::Serialization::Json::Json;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string written;
  try {
    written = Json::GetJsonFromPropertyTree(*Json::GetPropertyTreeFromJson(input));
  } catch (const InvalidJsonFormatException&) {
    return 0;
  }
  // Anything else thrown escapes and ends the run as a crash.
  if (Json::GetJsonFromPropertyTree(*Json::GetPropertyTreeFromJson(written)) != written) std::abort();
  return 0;
}
