#pragma once
// The name of an ad format ("EmbeddedSquare", "Banner", ...), for messages; the number for a
// value outside the four.

#include <string>

#include "framework/crosspromo/ads/AdUnit.h"

namespace Halvorn::CrossPromo {

std::string AdUnitText(AdUnit adUnit);

}  // namespace Halvorn::CrossPromo
