#pragma once
// Something a canvas draws for an element: its colour, the material it is drawn with (the UI
// material unless one is set), whether the pointer can hit it, and the vertices it makes in
// PopulateMesh. A graphic that changes what it draws calls SetVerticesDirty(); the canvas then
// asks it again in the next CanvasBatching slot. Moving the element needs no call: the canvas
// sees the transform's change stamp.
//
// Subclasses that override OnEnable, OnDisable or the transform notices call the base version.

#include <cstdint>
#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Material.h"
#include "engine/resources/AssetRef.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIVertexList.h"

namespace Engine {

class Canvas;
class Material;
class Texture;

class Graphic : public UIBehaviour {
 public:
  // The material UI graphics are drawn with by default ("UI/Default", alpha-blended).
  static const std::shared_ptr<Material>& DefaultMaterial();

  Color GetColor() const { return color_; }
  void SetColor(const Color& color);
  // A colour the graphic's own colour is multiplied by: the state tint a button gives its graphic.
  Color Tint() const { return tint_; }
  void SetTint(const Color& tint);
  // The material set on the graphic (or named by a scene file); null draws with the default one.
  const std::shared_ptr<Material>& GetMaterial() const { return material_ ? material_ : materialRef_.Shared(); }
  void SetMaterial(std::shared_ptr<Material> material);
  // What it is drawn with: the material set, else the graphic's default.
  virtual std::shared_ptr<Material> MaterialForRendering() const;

  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool target) { raycastTarget_ = target; }
  // Beyond the rectangle test: whether a point of the element's own space hits it.
  virtual bool IsRaycastLocationValid(const Vector2& /*localPoint*/) const { return true; }

  // The nearest canvas above (or on) the element; null outside any canvas.
  Canvas* GetCanvas() const;

  void SetVerticesDirty();
  // True when what the graphic drew last no longer holds although nothing was set on it (a text
  // whose font atlas moved its glyphs): the canvas then asks it again.
  virtual bool VerticesStale() const { return false; }
  void SetAllDirty() { SetVerticesDirty(); }
  std::uint64_t VertexVersion() const { return vertexVersion_; }

  // Fills `list` with what the graphic draws, in its own space (colours already include the
  // tint; the canvas applies groups' alpha). The default is one quad over the rectangle.
  virtual void PopulateMesh(UIVertexList& list);

  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override;
  void OnRectTransformDimensionsChange() override;

 protected:
  Graphic() = default;
  Graphic(const Graphic& other);
  // The colour each vertex gets: colour times tint.
  Color DrawColor() const;

 private:
  friend void RegisterUiTypes();
  Color color_{1, 1, 1, 1};
  Color tint_{1, 1, 1, 1};
  std::shared_ptr<Material> material_;
  AssetRef<Material> materialRef_;
  bool raycastTarget_ = true;
  std::uint64_t vertexVersion_ = 0;
};

}  // namespace Engine
