#pragma once
// Registers the publisher layer's types: its framework services (found by the start-up by their
// identifying interfaces), and the components that receive native messages. After the
// framework's own registrations.

namespace Tarnwick::HyperCasual {

void RegisterPublisherTypes();

}  // namespace Tarnwick::HyperCasual
