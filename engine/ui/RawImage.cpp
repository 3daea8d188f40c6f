/*
 * Draws one texture as a single rectangle, with setters that dirty the vertices only on a real
 * change.
 */
#include "engine/ui/RawImage.h"

#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void RawImage::SetTexture(std::shared_ptr<Texture> texture) {
  // Compares with the texture set in code only; setting null returns to the referenced one.
  if (texture == texture_) return;
  texture_ = std::move(texture);
  SetVerticesDirty();
}

void RawImage::SetUvRect(const Rect& uv) {
  if (uv == uvRect_) return;
  uvRect_ = uv;
  SetVerticesDirty();
}

void RawImage::PopulateMesh(UIVertexList& list) {
  const RectTransform* rect = GetRectTransform();
  if (!rect) return;
  const Rect r = rect->Rect();
  list.BeginPart(MaterialForRendering(), GetTexture());
  list.AddRect(r, uvRect_, DrawColor());
}

}  // namespace Engine
