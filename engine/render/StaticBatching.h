#pragma once
// Static batching: the mesh renderers of a hierarchy whose objects stay where they are, drawn as
// one mesh per layer with one sub-mesh per material, so a stage of many pieces costs a draw per
// material instead of one per piece.

namespace Engine {

class GameObject;

class StaticBatching {
 public:
  // Combines the enabled mesh renderers of active objects at and below `root` that have a mesh
  // and materials: their geometry, placed as it is now, goes into a new child of `root` named
  // "Combined Mesh (root: <name>)" per layer, and they are switched off. Objects moved later are
  // not followed. Returns how many renderers were combined.
  static int Combine(GameObject& root);
};

}  // namespace Engine
