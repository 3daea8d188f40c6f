#pragma once
// Draws the mesh of its object's MeshFilter.

#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Handle.h"

namespace Engine {

class MeshRenderer final : public Renderer {
 public:
  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer& other) : Renderer(other) {}

  const Engine::Mesh* DrawMesh() const override {
    const MeshFilter* filter = filter_.Get();
    if (!filter) {
      filter = GetComponent<MeshFilter>();
      filter_ = const_cast<MeshFilter*>(filter);
    }
    return filter ? filter->SharedMesh().get() : nullptr;
  }

 private:
  // Found once; a handle, so a destroyed filter reads as none and is looked for again.
  mutable Handle<MeshFilter> filter_;
};

}  // namespace Engine
