/*
 * Holds the state common to drawn elements and signals changes in two ways. A change to what is
 * drawn gives the graphic a new vertex version, while enabling, disabling or reparenting tells
 * CanvasBatch that the hierarchy changed. PopulateMesh then supplies the default quad from the
 * rectangle, the material and the tinted colour.
 */
#include "engine/ui/Graphic.h"

#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasBatch.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// One counter serves all graphics, so two of them do not get the same number. Counting starts at
// 1, which leaves 0 for a graphic not yet marked dirty.
std::uint64_t NextVersion() {
  static std::uint64_t version = 0;
  return ++version;
}

}  // namespace

// Made on first use and shared, so a change to it shows on every graphic that draws with it.
const std::shared_ptr<Material>& Graphic::DefaultMaterial() {
  static const std::shared_ptr<Material> material = [] {
    auto m = std::make_shared<Material>(Shader::Of(ShaderKind::UI), "Default UI Material");
    m->SetBlend(BlendMode::Alpha);
    return m;
  }();
  return material;
}

// The copy gets its own version instead of the original's, so the two cannot be mistaken for each
// other by version.
Graphic::Graphic(const Graphic& other)
    : UIBehaviour(other),
      color_(other.color_),
      tint_(other.tint_),
      material_(other.material_),
      materialRef_(other.materialRef_),
      raycastTarget_(other.raycastTarget_),
      vertexVersion_(NextVersion()) {}

void Graphic::SetColor(const Color& color) {
  if (color == color_) return;
  color_ = color;
  SetVerticesDirty();
}

void Graphic::SetTint(const Color& tint) {
  if (tint == tint_) return;
  tint_ = tint;
  SetVerticesDirty();
}

// Null removes only the material set here; GetMaterial then falls back to the one in materialRef_.
void Graphic::SetMaterial(std::shared_ptr<Material> material) {
  if (material == material_) return;
  material_ = std::move(material);
  SetVerticesDirty();
}

std::shared_ptr<Material> Graphic::MaterialForRendering() const {
  const std::shared_ptr<Material>& material = GetMaterial();
  return material ? material : DefaultMaterial();
}

Canvas* Graphic::GetCanvas() const { return GetComponentInParent<Canvas>(); }

void Graphic::SetVerticesDirty() { vertexVersion_ = NextVersion(); }

Color Graphic::DrawColor() const {
  // Alpha is multiplied too: a colour and a tint of alpha 0.5 each draw at 0.25.
  return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a};
}

void Graphic::PopulateMesh(UIVertexList& list) {
  const RectTransform* rect = GetRectTransform();
  if (!rect) return;
  list.BeginPart(MaterialForRendering(), nullptr);
  list.AddRect(rect->Rect(), {0, 0, 1, 1}, DrawColor());
}

void Graphic::OnEnable() {
  SetVerticesDirty();
  CanvasBatch::HierarchyChanged();
}

void Graphic::OnDisable() { CanvasBatch::HierarchyChanged(); }

void Graphic::OnTransformParentChanged() { CanvasBatch::HierarchyChanged(); }

void Graphic::OnRectTransformDimensionsChange() { SetVerticesDirty(); }

}  // namespace Engine
