#pragma once
// Meshes from glTF 2.0 files (".gltf" with embedded buffers, ".glb"), read with tinygltf. The
// file's first mesh becomes one Mesh, each triangle primitive a sub-mesh. glTF's right-handed
// space is mirrored along Z into the engine's left-handed one and each triangle's winding is
// reversed, so an asset keeps its look and its counter-clockwise fronts become clockwise ones. Files may come from
// downloads, so buffers in other files are not read, and an index past the vertex count, a non-finite position or an
// accessor that does not fit its buffer is an error naming the file.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/render/Mesh.h"

namespace Engine {

std::shared_ptr<Mesh> ReadGltfMesh(std::span<const std::uint8_t> bytes, bool binary, const std::string& name,
                                   std::string& error);

// The resource kind for Mesh: ".glb", ".gltf".
void RegisterGltfMeshKind();

}  // namespace Engine
