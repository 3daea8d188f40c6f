#pragma once
// The built-in shapes, centred on the origin, with normals and texture coordinates:
//   Quad      1 x 1 in the XY plane, facing -Z (towards a camera that looks along +Z)
//   Plane     10 x 10 in the XZ plane, facing +Y, 10 x 10 cells
//   Cube      1 x 1 x 1, each face its own four vertices
//   Sphere    radius 0.5
//   Cylinder  radius 0.5, height 2 along Y, with caps

#include <memory>

#include "engine/render/Mesh.h"

namespace Engine {

enum class PrimitiveType { Sphere, Cylinder, Cube, Plane, Quad };

// A new mesh each call, named after the shape ("Cube", ...), so callers may change it freely.
std::shared_ptr<Mesh> CreatePrimitiveMesh(PrimitiveType type);

}  // namespace Engine
