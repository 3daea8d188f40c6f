#include "framework/crosspromo/controllers/BannerController.h"

namespace Halvorn::CrossPromo {

Engine::Vector2 BannerController::GetSupportedBannerSize() {
  static const Engine::Vector2 size{320.0f, 50.0f};
  return size;
}

}  // namespace Halvorn::CrossPromo
