/*
 * Binds the camera and light components to the names scene data uses, pairing each property with
 * its getter and setter, then registers the effect types in the same call. The strings are the
 * link to saved scenes: renaming one here leaves scene files that use the old name without a
 * match.
 */
#include "engine/render/RenderTypes.h"

#include "engine/render/Camera.h"
#include "engine/render/EffectTypes.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneTypes.h"

namespace Engine {

void RegisterRenderTypes() {
  RegisterComponent<Camera>("Engine.Camera")
      .Base<Component>()
      .Property("fieldOfView", &Camera::FieldOfView, &Camera::SetFieldOfView)
      .Property("nearClipPlane", &Camera::NearClipPlane, &Camera::SetNearClipPlane)
      .Property("farClipPlane", &Camera::FarClipPlane, &Camera::SetFarClipPlane)
      .Property("orthographic", &Camera::Orthographic, &Camera::SetOrthographic)
      .Property("orthographicSize", &Camera::OrthographicSize, &Camera::SetOrthographicSize)
      .Property("depth", &Camera::Depth, &Camera::SetDepth)
      .Property("backgroundColor", &Camera::BackgroundColor, &Camera::SetBackgroundColor)
      .Property("cullingMask", &Camera::CullingMask, &Camera::SetCullingMask)
      .Property("rect", &Camera::Rect, &Camera::SetRect)
      .Method("Render", &Camera::Render);
  // Only these three light properties are reachable by name; a new one needs its own line here.
  RegisterComponent<Light>("Engine.Light")
      .Base<Component>()
      .Property("color", &Light::GetColor, &Light::SetColor)
      .Property("intensity", &Light::Intensity, &Light::SetIntensity);
  RegisterEffectTypes();
}

}  // namespace Engine
