/*
 * Appends the names behind a draw to the device's list while recording is on.
 */
#include "engine/render/RenderDevice.h"

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace Engine {

void RenderDevice::Record(const CameraPass& pass, const DrawCall& draw) {
  if (!recording_) return;
  // Names are copied, so a record outlives its objects; null pointers give empty names.
  recorded_.push_back({pass.camera ? pass.camera->Name() : std::string(),
                       draw.renderer ? draw.renderer->Name() : std::string(),
                       draw.material ? draw.material->Name() : std::string(), draw.subMesh});
}

}  // namespace Engine
