#pragma once
// The base folder a relative file path is resolved against.

#include <cstdint>

namespace Halvorn::Utility {

enum class TargetDirectory : std::int32_t {
  Global = 0,              // no base: the path is used as given
  DataPath = 1,            // the application's data location
  PersistentDataPath = 2,  // data that lasts across runs
  Cache = 3,               // data the system may delete
  StreamingAssets = 4,     // read-only files shipped with the application
};

}  // namespace Halvorn::Utility
