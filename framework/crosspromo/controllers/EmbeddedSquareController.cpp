/*
 * Builds a new embedded square on each request from the content creative of the placement's next
 * ready entry, or returns null when no entry is ready.
 */
#include "framework/crosspromo/controllers/EmbeddedSquareController.h"

#include "framework/crosspromo/ads/EmbeddedSquare.h"
#include "framework/crosspromo/queue/AdData.h"

namespace Halvorn::CrossPromo {

std::shared_ptr<IAd> EmbeddedSquareController::GetAdForPlacement(const std::string& placement) {
  const std::shared_ptr<AdData> entry = GetNextReadyElement(placement);
  if (!entry) return nullptr;
  return std::make_shared<EmbeddedSquare>(entry->LocalContentAssetUrl(), true, entry->DisplayedInfo(placement));
}

}  // namespace Halvorn::CrossPromo
