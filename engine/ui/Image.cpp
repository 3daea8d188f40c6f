/*
 * Turns an image's settings into UI vertices. The setters return early where a value is unchanged,
 * and otherwise store it and mark the vertices dirty. PopulateMesh resolves what to draw into
 * drawing_, opens a part with the material and texture, and hands over to the routine for the
 * image type. Those routines and At read drawing_, so it must be filled before they run.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Diagnostics.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// The angle in [0, 360) of degrees.
float Wrap(float degrees) {
  // fmod keeps the sign of its input, so -90 stays -90 here and the next line makes it 270.
  float d = std::fmod(degrees, 360.0f);
  return d < 0 ? d + 360 : d;
}

}  // namespace

// A sprite set in code wins over the referenced one, so setting null brings the reference back
// rather than clearing the image.
const std::shared_ptr<Sprite>& Image::Sprite() const { return sprite_ ? sprite_ : spriteRef_.Shared(); }

void Image::SetSprite(std::shared_ptr<Engine::Sprite> sprite) {
  if (sprite == sprite_) return;
  sprite_ = std::move(sprite);
  // Lets Sliced warn again, once, about the new sprite's borders.
  warnedBorders_ = false;
  SetVerticesDirty();
}

// A sprite whose borders do not fit gets a left border of 1e9, which is wider than any ordinary
// rectangle, so Sliced fails its fit test and draws the image whole.
ImageSource Image::Drawn() const {
  const std::shared_ptr<Engine::Sprite>& sprite = Sprite();
  if (!sprite) return {DrawnTexture(), source_.uv, source_.border, source_.name};
  // Borders that do not fit the sprite itself cannot slice it.
  return {sprite->GetTexture(), sprite->UvRect(), sprite->BordersFit() ? sprite->Border() : Vector4{1e9f, 0, 0, 0},
          sprite->Name()};
}

void Image::SetSource(ImageSource source) {
  source_ = std::move(source);
  warnedBorders_ = false;
  SetVerticesDirty();
}

void Image::SetType(Image::Type type) {
  if (type == type_) return;
  type_ = type;
  SetVerticesDirty();
}

void Image::SetFillMethod(Image::FillMethod method) {
  if (method == fillMethod_) return;
  fillMethod_ = method;
  SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
  // NaN has to go before the comparison below: clamp would pass it through, and as it equals
  // nothing, each call would dirty the vertices.
  amount = std::isnan(amount) ? 0 : std::clamp(amount, 0.0f, 1.0f);
  if (amount == fillAmount_) return;
  fillAmount_ = amount;
  SetVerticesDirty();
}

void Image::SetFillOrigin(int origin) {
  // Stored as given: FilledRadial clamps it to 0..3, while FilledLinear takes any value but 1 as
  // left or bottom.
  if (origin == fillOrigin_) return;
  fillOrigin_ = origin;
  SetVerticesDirty();
}

void Image::SetFillClockwise(bool clockwise) {
  if (clockwise == fillClockwise_) return;
  fillClockwise_ = clockwise;
  SetVerticesDirty();
}

void Image::SetFillCenter(bool fill) {
  if (fill == fillCenter_) return;
  fillCenter_ = fill;
  SetVerticesDirty();
}

const std::shared_ptr<Texture2D>& Image::DrawnTexture() const {
  return source_.texture ? source_.texture : textureRef_.Shared();
}

// Interpolates texture coordinates by where the point lies in the full rectangle. With r.x 10 and
// width 200, x = 60 gives fx 0.25; a uv starting at 0.5 and 0.5 wide then gives 0.625. An empty
// side uses 0 instead of dividing by zero.
UIVertex Image::At(const Rect& r, const Color& c, float x, float y) const {
  const float fx = r.width != 0 ? (x - r.x) / r.width : 0;
  const float fy = r.height != 0 ? (y - r.y) / r.height : 0;
  return {{x, y, 0}, {drawing_.uv.x + fx * drawing_.uv.width, drawing_.uv.y + fy * drawing_.uv.height}, c};
}

void Image::PopulateMesh(UIVertexList& list) {
  const RectTransform* rect = GetRectTransform();
  if (!rect) return;
  const Rect r = rect->Rect();
  const Color c = DrawColor();
  drawing_ = Drawn();
  list.BeginPart(MaterialForRendering(), drawing_.texture);
  switch (type_) {
    case Image::Type::Simple:
      Simple(list, r, c);
      break;
    case Image::Type::Sliced:
      Sliced(list, r, c);
      break;
    case Image::Type::Filled:
      if (fillMethod_ == Image::FillMethod::Radial360)
        FilledRadial(list, r, c);
      else
        FilledLinear(list, r, c);
      break;
  }
}

void Image::Simple(UIVertexList& list, const Rect& r, const Color& c) const { list.AddRect(r, drawing_.uv, c); }

// Splits the rectangle at its borders into a 3 by 3 grid; corners keep their size while the edges
// and the centre stretch.
void Image::Sliced(UIVertexList& list, const Rect& r, const Color& c) {
  const Vector4& b = drawing_.border;  // left, bottom, right, top
  // Opposite borders must fit together: 20 and 20 in a width of 30 would make the inner grid lines
  // cross.
  const bool fits = b.x + b.z <= r.width && b.y + b.w <= r.height;
  const Texture2D* texture = drawing_.texture.get();
  const float textureWidth = texture ? static_cast<float>(texture->Width()) : 0;
  const float textureHeight = texture ? static_cast<float>(texture->Height()) : 0;
  if (!fits || textureWidth <= 0 || textureHeight <= 0) {
    // A missing texture also falls back to Simple, but only misfitting borders are reported, and
    // once until the sprite or source is replaced.
    if (!fits && !warnedBorders_) {
      Diagnostics::Warning("Image '" + Name() + "': the borders of '" + drawing_.name +
                           "' are wider than its rectangle; it is drawn unsliced");
      warnedBorders_ = true;
    }
    Simple(list, r, c);
    return;
  }
  const float xs[4] = {r.x, r.x + b.x, r.x + r.width - b.z, r.x + r.width};
  const float ys[4] = {r.y, r.y + b.y, r.y + r.height - b.w, r.y + r.height};
  const Rect& uv = drawing_.uv;
  // Borders are pixels and uv is a fraction of the whole texture, hence the division by texture
  // size, not by the uv's width: 16 pixels of 256 move the line in by 0.0625.
  const float us[4] = {uv.x, uv.x + b.x / textureWidth, uv.x + uv.width - b.z / textureWidth, uv.x + uv.width};
  const float vs[4] = {uv.y, uv.y + b.y / textureHeight, uv.y + uv.height - b.w / textureHeight, uv.y + uv.height};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      if (i == 1 && j == 1 && !fillCenter_) continue;
      // A zero border makes two neighbouring grid lines coincide, and its empty quads are left
      // out.
      if (xs[i] == xs[i + 1] || ys[j] == ys[j + 1]) continue;
      auto v = [&](int xi, int yi) { return UIVertex{{xs[xi], ys[yi], 0}, {us[xi], vs[yi]}, c}; };
      list.AddQuad(v(i, j), v(i, j + 1), v(i + 1, j + 1), v(i + 1, j));
    }
}

// Shrinks the rectangle but passes the full one to At, so the picture is cut off rather than
// squeezed. At width 200, amount 0.25 and origin Right, the part is 50 wide, starts 150 in and
// shows the last quarter of the uv.
void Image::FilledLinear(UIVertexList& list, const Rect& r, const Color& c) const {
  Rect part = r;
  if (fillMethod_ == Image::FillMethod::Horizontal) {
    part.width = r.width * fillAmount_;
    if (fillOrigin_ == static_cast<int>(OriginHorizontal::Right)) part.x = r.x + r.width - part.width;
  } else {
    part.height = r.height * fillAmount_;
    if (fillOrigin_ == static_cast<int>(OriginVertical::Top)) part.y = r.y + r.height - part.height;
  }
  if (part.width <= 0 || part.height <= 0) return;
  list.AddQuad(At(r, c, part.x, part.y), At(r, c, part.x, part.y + part.height),
               At(r, c, part.x + part.width, part.y + part.height), At(r, c, part.x + part.width, part.y));
}

// Builds a fan of triangles from the centre to points on the rectangle's edge, covering the swept
// angle.
void Image::FilledRadial(UIVertexList& list, const Rect& r, const Color& c) const {
  if (fillAmount_ <= 0 || r.width <= 0 || r.height <= 0) return;
  const float sweep = fillAmount_ * 360;
  // Directions as angles counter-clockwise from +x; the fill starts at the origin's side.
  static constexpr float kStart[4] = {270, 0, 90, 180};
  const float start = kStart[std::clamp(fillOrigin_, 0, 3)];
  const float direction = fillClockwise_ ? -1.0f : 1.0f;
  const float hw = r.width / 2, hh = r.height / 2;
  const Vector2 centre{r.x + hw, r.y + hh};
  // The point of the rectangle's edge at an angle from the centre.
  auto edge = [&](float degrees) {
    const float a = degrees * kPi / 180;
    const float cx = std::cos(a), cy = std::sin(a);
    // The ray ends at whichever side it meets first, so the smaller distance counts. A ray nearly
    // parallel to a pair of sides never reaches them; infinity drops that pair and avoids dividing
    // by almost zero.
    const float t = std::min(std::fabs(cx) > 1e-6f ? hw / std::fabs(cx) : INFINITY,
                             std::fabs(cy) > 1e-6f ? hh / std::fabs(cy) : INFINITY);
    return Vector2{centre.x + cx * t, centre.y + cy * t};
  };
  // Offsets along the sweep: its start, the corners it passes, its end.
  std::vector<float> offsets{0};
  // The upper right corner's angle; the other three mirror it. Without a point at each corner
  // passed, a triangle would cut straight across it.
  const float cornerAngle = std::atan2(hh, hw) * 180 / kPi;
  for (float corner : {cornerAngle, 180 - cornerAngle, 180 + cornerAngle, 360 - cornerAngle}) {
    // Measures each corner as degrees travelled from the start. In a square filled clockwise from
    // the bottom (270), the corner at 225 gives 45 and the one at 135 gives 135; with amount 0.5
    // (sweep 180) the offsets become 0, 45, 135, 180.
    const float offset = Wrap((corner - start) * direction);
    // Strict bounds, because the start and the end are added on their own and a corner on either
    // would make an empty triangle.
    if (offset > 0 && offset < sweep) offsets.push_back(offset);
  }
  std::sort(offsets.begin(), offsets.end());
  // Goes in after the sort, since every offset kept is smaller. At a full fill it is 360, which
  // closes the fan at its starting point.
  offsets.push_back(sweep);
  const std::uint32_t hub = list.AddVertex(At(r, c, centre.x, centre.y));
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const Vector2 p = edge(start + direction * offsets[i]);
    const std::uint32_t index = list.AddVertex(At(r, c, p.x, p.y));
    // Clockwise on screen whichever way the fill turns.
    if (i > 0) {
      if (fillClockwise_)
        list.AddTriangle(hub, previous, index);
      else
        list.AddTriangle(hub, index, previous);
    }
    previous = index;
  }
}

}  // namespace Engine
