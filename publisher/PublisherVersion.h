#pragma once
// The publisher layer's own version, as it reports it to the services it starts.

namespace Tarnwick::HyperCasual {

inline constexpr const char* PublisherVersion = "1.25.1";

}  // namespace Tarnwick::HyperCasual
