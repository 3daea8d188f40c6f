#pragma once
// The scene's global lighting and fog: an ambient colour and linear fog by distance from the
// camera. A camera's PreRender handler may change them for that camera and put them back in its
// PostRender handler. Main thread only.

#include "engine/math/Color.h"

namespace Engine {

struct FogSettings {
  bool enabled = false;
  Color color{0.5f, 0.5f, 0.5f, 1};
  float startDistance = 0;  // metres from the camera where fog begins
  float endDistance = 300;  // metres where it is complete
};

class RenderSettings {
 public:
  static bool Fog();
  static void SetFog(bool enabled);
  static Color FogColor();
  static void SetFogColor(const Color& color);
  static float FogStartDistance();
  static void SetFogStartDistance(float metres);
  static float FogEndDistance();
  static void SetFogEndDistance(float metres);
  static Color AmbientLight();
  static void SetAmbientLight(const Color& color);

  static FogSettings CurrentFog();
  static void Reset();
};

}  // namespace Engine
