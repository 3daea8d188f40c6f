#pragma once
// Registers the configuration's base types and interfaces with the type registry. Start-up calls
// it before any node type is registered (node types name ConfigNode or SerializedConfigNode as
// their base); calling it again changes nothing.

namespace Halvorn::Config {

void RegisterConfigTypes();

}  // namespace Halvorn::Config
