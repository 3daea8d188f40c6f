#pragma once
// The cross-promotion ad formats.

namespace Halvorn::CrossPromo {

enum class AdUnit { EmbeddedSquare = 0, Banner = 1, Interstitial = 2, Rewarded = 3 };

}  // namespace Halvorn::CrossPromo
