/*
 * Puts the build checksum into the type registry, where ConfigTools::ExpectedChecksum looks it up
 * by type and field name.
 */
#include "framework/core/config/ConfigHash.h"

#include "engine/core/TypeRegistry.h"

namespace Halvorn::Data::Config {

void RegisterConfigHashType() {
  Engine::Types::Register<ConfigHash>(std::string(ConfigHash::FullName))
      .Attribute(StaticTextField{std::string(ConfigHash::HashValueFieldName), std::string(ConfigHash::HashValue)});
}

}  // namespace Halvorn::Data::Config
