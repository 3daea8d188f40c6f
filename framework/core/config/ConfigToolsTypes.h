#pragma once
// Registers the configuration loading's types: the build checksum of the packaged configuration
// and the remote patch handler with its section. Start-up calls it before anything loads the
// configuration (the logger's creation does); calling it again changes nothing.

namespace Halvorn::Config {

void RegisterConfigToolsTypes();

}  // namespace Halvorn::Config
