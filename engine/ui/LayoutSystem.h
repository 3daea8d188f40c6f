#pragma once
// Layout in the frame: in the LayoutGroups slot each layout tree (a controller and the layout
// groups above it) whose inputs changed since it was last laid out is laid out again, once: a
// child added, removed, moved among its siblings, switched on or off or resized, a text or image
// changed, a layout element or controller setting changed. What the pass itself sets is taken as
// its result, so a fitter that sizes a parent whose group sizes the fitter's element settles in
// one pass a frame and never loops.

#include "engine/core/Event.h"
#include "engine/scene/SystemList.h"

namespace Engine {

class LayoutController;
class RectTransform;
class SceneManager;

class LayoutSystem {
 public:
  explicit LayoutSystem(SceneManager& scenes);
  LayoutSystem(const LayoutSystem&) = delete;
  LayoutSystem& operator=(const LayoutSystem&) = delete;

  void Update();

  // The top of the layout tree `rect` belongs to: the highest ancestor in an unbroken line of
  // layout groups above it.
  static RectTransform& LayoutRoot(RectTransform& rect);
  // Lays out the tree under `root` now: inputs children first (each element's texts before the
  // controllers that read them), then layouts parents first, the horizontal axis before the
  // vertical one.
  static void Rebuild(RectTransform& root);

 private:
  SystemList<LayoutController> controllers_;
  ScopedConnection slot_;
};

}  // namespace Engine
