#pragma once
// Where the render system sends its work: one pass per camera (target, viewport, clear, view and
// projection, lighting), the draws of that pass in order, then the end of the frame. Backends
// draw; every device can also record what it was asked to draw, so a run on one backend can be
// compared with a run on another.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

namespace Engine {

class Material;
class Mesh;
class Renderer;
class Texture;

struct CameraPass {
  const Camera* camera = nullptr;
  RenderTexture* target = nullptr;  // null: the render target of the screen
  Rect viewport;                    // pixels of the target
  CameraClearFlags clear = CameraClearFlags::SolidColor;
  Color background;
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  Vector3 cameraPosition;
  FogSettings fog;
  Color ambient;
  Vector3 lightDirection{0, -1, 0};  // where the light shines to
  Color lightColor{0, 0, 0, 1};      // black without a light
};

struct DrawCall {
  const Renderer* renderer = nullptr;
  const Mesh* mesh = nullptr;
  int subMesh = 0;
  const Material* material = nullptr;
  glm::mat4 model{1.0f};
  const Texture* texture = nullptr;  // in place of the material's main texture; null keeps it
};

// One recorded draw, by names, comparable across runs and backends.
struct DrawRecord {
  std::string camera;
  std::string renderer;
  std::string material;
  int subMesh = 0;
  friend bool operator==(const DrawRecord&, const DrawRecord&) = default;
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;

  // Size in pixels of the screen's render target.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // The largest texture side the device accepts.
  virtual int MaxTextureSize() const = 0;
  // Megabytes of graphics memory where the driver says, else 0.
  virtual int GraphicsMemoryMegabytes() const { return 0; }
  // The shading level it draws with (33 for OpenGL 3.3); 0 for a device that draws nothing.
  virtual int ShaderLevel() const { return 0; }

  // False when the pass cannot be drawn (an incomplete target): the render system then sends no
  // draws and no EndPass for it.
  virtual bool BeginPass(const CameraPass& pass) = 0;
  virtual void Draw(const DrawCall& draw) = 0;
  virtual void EndPass() = 0;
  virtual void EndFrame() {}
  // Replaces a render texture's pixels with `rgba` (rows top first, tightly packed, the texture's
  // size), as video frames arrive; false when the device cannot (a released texture, another
  // size, or a device that has no such storage).
  virtual bool WritePixels(RenderTexture& /*target*/, std::span<const std::uint8_t> /*rgba*/) { return false; }

  // Recording is off until asked for; the list grows until cleared.
  void SetRecording(bool recording) { recording_ = recording; }
  bool Recording() const { return recording_; }
  const std::vector<DrawRecord>& Recorded() const { return recorded_; }
  void ClearRecorded() { recorded_.clear(); }
  // Called by the render system for each draw it sends.
  void Record(const CameraPass& pass, const DrawCall& draw);

 private:
  bool recording_ = false;
  std::vector<DrawRecord> recorded_;
};

}  // namespace Engine
