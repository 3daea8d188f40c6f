/*
 * Derives a rectangle from the anchors, pivot, size delta and parent's rectangle on each query,
 * storing only the one last reported. Layout setters go through ChangeLayout, which records the
 * old rectangle, applies the change, restores the anchored position and shifts descendants before
 * noting the subtree. Noted transforms wait in one shared list until UpdateChangedRects compares
 * their rectangles with the reported ones and tells components and listeners. The list and the
 * stamp counter are plain statics without locking, so this must run on one thread at a time.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/UIBehaviour.h"

namespace Engine {

namespace {

// One counter serves all transforms, so a later change gets a higher stamp whichever transform it
// touches.
std::uint64_t& StampCounter() {
  static std::uint64_t counter = 0;
  return counter;
}

std::vector<Handle<RectTransform>>& Pending() {
  static std::vector<Handle<RectTransform>> pending;
  return pending;
}

Rect RectFor(const Rect& parent, const Vector2& anchorMin, const Vector2& anchorMax, const Vector2& pivot,
             const Vector2& sizeDelta) {
  // A 200 wide parent with anchors 0.25 and 0.75 and a size delta of 20 gives 200 * 0.5 + 20 =
  // 120; with pivot 0.5 the rectangle starts at x = -60.
  const Vector2 size{parent.width * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                     parent.height * (anchorMax.y - anchorMin.y) + sizeDelta.y};
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

int Depth(const Transform& t) {
  int depth = 0;
  for (const Transform* p = t.Parent(); p; p = p->Parent()) ++depth;
  return depth;
}

}  // namespace

RectTransform::~RectTransform() = default;

// The notice and report state starts afresh. A copied `noted_` could be true with no entry in the
// pending list, and Note would then never queue the copy.
RectTransform::RectTransform(const RectTransform& other)
    : Transform(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      pivot_(other.pivot_),
      sizeDelta_(other.sizeDelta_) {}

std::unique_ptr<Component> RectTransform::Clone() const { return std::unique_ptr<Component>(new RectTransform(*this)); }

bool RectTransform::Validate(std::string& problem) const {
  const std::pair<const char*, Vector2> values[] = {
      {"anchorMin", anchorMin_}, {"anchorMax", anchorMax_}, {"pivot", pivot_}, {"sizeDelta", sizeDelta_}};
  for (const auto& [name, v] : values)
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
      problem = std::string("field '") + name + "' must be finite";
      return false;
    }
  const Vector3 p = LocalPosition();
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
    problem = "field 'anchoredPosition' must be finite";
    return false;
  }
  return true;
}

Rect RectTransform::ParentRect() const {
  if (const auto* parent = dynamic_cast<const RectTransform*>(Parent())) return parent->Rect();
  return {};
}

Rect RectTransform::Rect() const { return RectFor(ParentRect(), anchorMin_, anchorMax_, pivot_, sizeDelta_); }

Vector2 RectTransform::AnchorReference(const Engine::Rect& parentRect) const {
  // Interpolates between the anchors by the pivot: anchors 0 and 1 with pivot 0.25 under a parent
  // spanning -100..100 give x = -100 + 200 * 0.25 = -50.
  const Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
  return {parentRect.x + parentRect.width * anchor.x, parentRect.y + parentRect.height * anchor.y};
}

Vector2 RectTransform::AnchoredPosition() const {
  const Vector3 local = LocalPosition();
  return Vector2(local.x, local.y) - AnchorReference(ParentRect());
}

void RectTransform::SetAnchoredPosition(const Vector2& position) {
  const Vector2 local = AnchorReference(ParentRect()) + position;
  SetLocalPosition({local.x, local.y, LocalPosition().z});
}

Vector3 RectTransform::AnchoredPosition3D() const {
  const Vector2 a = AnchoredPosition();
  return {a.x, a.y, LocalPosition().z};
}

void RectTransform::SetAnchoredPosition3D(const Vector3& position) {
  const Vector2 local = AnchorReference(ParentRect()) + Vector2(position.x, position.y);
  SetLocalPosition({local.x, local.y, position.z});
}

template <typename Change>
void RectTransform::ChangeLayout(Change&& change) {
  // Both values must be read before `change` runs, since the anchor reference depends on the
  // anchors and pivot being changed.
  const Engine::Rect before = Rect();
  const Vector3 anchored = AnchoredPosition3D();
  change();
  SetAnchoredPosition3D(anchored);
  KeepChildrenAnchored(before);
  NoteSubtree();
}

void RectTransform::KeepChildrenAnchored(const Engine::Rect& before) {
  const Engine::Rect now = Rect();
  if (now == before) return;
  for (int i = 0; i < ChildCount(); ++i) {
    auto* child = dynamic_cast<RectTransform*>(GetChild(i));
    if (!child) continue;
    // The child's own Rect() already sees the parent's new rectangle, so its old one is rebuilt
    // from `before`.
    const Engine::Rect childBefore =
        RectFor(before, child->anchorMin_, child->anchorMax_, child->pivot_, child->sizeDelta_);
    const Vector3 local = child->LocalPosition();
    const Vector2 anchored = Vector2(local.x, local.y) - child->AnchorReference(before);
    // For a child anchored at 1 under a centred parent growing from 200 to 300, the reference goes
    // from 100 to 150 and the child moves by 50.
    const Vector2 moved = child->AnchorReference(now) + anchored;
    child->SetLocalPosition({moved.x, moved.y, local.z});
    child->KeepChildrenAnchored(childBefore);
  }
}

void RectTransform::SetAnchorMin(const Vector2& anchor) {
  if (anchor == anchorMin_) return;
  ChangeLayout([&] { anchorMin_ = anchor; });
}

void RectTransform::SetAnchorMax(const Vector2& anchor) {
  if (anchor == anchorMax_) return;
  ChangeLayout([&] { anchorMax_ = anchor; });
}

void RectTransform::SetPivot(const Vector2& pivot) {
  if (pivot == pivot_) return;
  ChangeLayout([&] { pivot_ = pivot; });
}

void RectTransform::SetSizeDelta(const Vector2& sizeDelta) {
  if (sizeDelta == sizeDelta_) return;
  ChangeLayout([&] { sizeDelta_ = sizeDelta; });
}

Vector2 RectTransform::OffsetMin() const { return AnchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::OffsetMax() const {
  return AnchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::One() - pivot_);
}

// Moves the lower-left corner while the upper-right stays. From size delta 100, pivot 0.5 and
// anchored position 0, an offset of -30 against the current -50 is a change of 20: size delta 80
// and position 10, so OffsetMax is still 50.
void RectTransform::SetOffsetMin(const Vector2& offset) {
  const Vector2 change = offset - OffsetMin();
  SetSizeDelta(sizeDelta_ - change);
  SetAnchoredPosition(AnchoredPosition() + Vector2::Scale(change, Vector2::One() - pivot_));
}

void RectTransform::SetOffsetMax(const Vector2& offset) {
  const Vector2 change = offset - OffsetMax();
  SetSizeDelta(sizeDelta_ + change);
  SetAnchoredPosition(AnchoredPosition() + Vector2::Scale(change, pivot_));
}

// Solves the size formula for the size delta: 150 wide under a 200 wide parent with anchors 0 and
// 1 needs 150 - 200 = -50.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const Engine::Rect parent = ParentRect();
  Vector2 delta = sizeDelta_;
  if (axis == Axis::Horizontal)
    delta.x = size - parent.width * (anchorMax_.x - anchorMin_.x);
  else
    delta.y = size - parent.height * (anchorMax_.y - anchorMin_.y);
  SetSizeDelta(delta);
}

std::array<Vector3, 4> RectTransform::LocalCorners() const {
  const Engine::Rect r = Rect();
  return {Vector3{r.x, r.y, 0}, Vector3{r.x, r.y + r.height, 0}, Vector3{r.x + r.width, r.y + r.height, 0},
          Vector3{r.x + r.width, r.y, 0}};
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
  std::array<Vector3, 4> corners = LocalCorners();
  for (Vector3& c : corners) c = TransformPoint(c);
  return corners;
}

void RectTransform::OnTransformParentChanged() {
  // Makes the next pass raise RectChanged even if the new parent gives the same rectangle.
  structureChanged_ = true;
  NoteSubtree();
}

void RectTransform::OnTransformSiblingOrderChanged() {
  structureChanged_ = true;
  Note();
}

void RectTransform::Note() {
  // The stamp advances on repeated notes too, while `noted_` keeps the transform to one pending
  // entry.
  layoutStamp_ = ++StampCounter();
  if (noted_) return;
  noted_ = true;
  Pending().emplace_back(this);
}

void RectTransform::NoteSubtree() {
  Note();
  for (int i = 0; i < ChildCount(); ++i)
    if (auto* child = dynamic_cast<RectTransform*>(GetChild(i))) child->NoteSubtree();
}

void RectTransform::UpdateChangedRects() {
  // Handlers may change rectangles again; those changes settle within a few rounds, and what
  // still changes after them waits for the next frame.
  for (int round = 0; round < 4 && !Pending().empty(); ++round) {
    std::vector<Handle<RectTransform>> batch;
    // Taking the list out first lets handlers queue more work for the next round without
    // disturbing this loop.
    batch.swap(Pending());
    std::vector<std::pair<int, RectTransform*>> ordered;
    ordered.reserve(batch.size());
    for (const Handle<RectTransform>& handle : batch) {
      RectTransform* t = handle.Get();
      if (!t) continue;
      t->noted_ = false;
      if (!t->GetGameObject().IsDestroyRequested()) ordered.emplace_back(Depth(*t), t);
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Handlers may destroy transforms later in the order, so the raw pointers go back to handles
    // and are resolved again at each turn.
    std::vector<Handle<RectTransform>> handles;
    handles.reserve(ordered.size());
    for (const auto& [depth, t] : ordered) handles.emplace_back(t);
    for (const Handle<RectTransform>& handle : handles) {
      RectTransform* t = handle.Get();
      if (!t || t->GetGameObject().IsDestroyRequested()) continue;
      const Engine::Rect now = t->Rect();
      const bool resized = !t->reportedOnce_ || !(now == t->reported_);
      const bool moved = t->structureChanged_;
      // Recorded before the handlers run, so what they change counts as new in the next round.
      t->reported_ = now;
      t->reportedOnce_ = true;
      t->structureChanged_ = false;
      if (!resized && !moved) continue;
      if (resized) {
        GameObject& object = t->GetGameObject();
        for (std::size_t i = 0; i < object.ComponentCount(); ++i)
          if (auto* ui = dynamic_cast<UIBehaviour*>(&object.ComponentAt(i)); ui && ui->IsActiveAndEnabled())
            ui->OnRectTransformDimensionsChange();
      }
      if (!t->GetGameObject().IsDestroyRequested()) t->RectChanged.Raise(*t);
    }
  }
}

// Resets `noted_` on living transforms; otherwise Note would return early and they could never be
// queued again.
void RectTransform::ForgetPending() {
  for (const Handle<RectTransform>& handle : Pending())
    if (RectTransform* t = handle.Get()) t->noted_ = false;
  Pending().clear();
}

}  // namespace Engine
