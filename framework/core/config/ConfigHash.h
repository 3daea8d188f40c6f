#pragma once
// The checksum of the packaged configuration, fixed when the application was built (the build
// generates the definition of HashValue). The loader finds it by type name through the registry,
// so a program built without it reads an empty checksum, which never matches.

#include <string>
#include <string_view>

namespace Halvorn::Data::Config {

class ConfigHash {
 public:
  static constexpr std::string_view FullName = "Halvorn.Data.Config.ConfigHash";
  static constexpr std::string_view HashValueFieldName = "HashValue";
  // MD5 of the packaged "Core/config.json" as 32 lower-case hexadecimal digits.
  static const std::string_view HashValue;
};

// A static text field of a registered type, readable by name through the registry.
struct StaticTextField {
  std::string name;
  std::string value;
};

// Registers ConfigHash with its HashValue field; registering again changes nothing.
void RegisterConfigHashType();

}  // namespace Halvorn::Data::Config
