/*
 * Finds layout trees whose inputs changed and lays them out again. Update runs in the LayoutGroups
 * slot, compares each controller's stored signature with a fresh one, and collects the roots of
 * those that differ. Rebuild then runs the input and layout passes over a root's tree and stores
 * new signatures, so what the pass itself changed does not count as a change next time.
 */
#include "engine/ui/LayoutSystem.h"

#include <algorithm>
#include <vector>

#include "engine/loop/FrameSlots.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutController.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// The result depends on the order of the values mixed in, so swapping two siblings changes a
// signature too.
void Mix(std::uint64_t& hash, std::uint64_t value) {
  hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
}

// What an element offers to layout, as one number that moves when any of it changes.
void MixElement(std::uint64_t& hash, const RectTransform& rect) {
  const GameObject& object = rect.GetGameObject();
  // The address tells elements apart, so replacing a child by an identical one is still seen.
  Mix(hash, reinterpret_cast<std::uintptr_t>(&rect));
  Mix(hash, object.ActiveInHierarchy() ? 1 : 2);
  Mix(hash, rect.LayoutStamp());
  for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
    const Component& c = object.ComponentAt(i);
    Mix(hash, c.IsActiveAndEnabled() ? 3 : 4);
    if (const auto* graphic = dynamic_cast<const Graphic*>(&c)) Mix(hash, graphic->VertexVersion());
    if (const auto* element = dynamic_cast<const LayoutElement*>(&c)) Mix(hash, element->Version());
    if (const auto* controller = dynamic_cast<const LayoutController*>(&c)) Mix(hash, controller->SettingsVersion());
  }
}

// Covers the controller's element and its direct children only; deeper changes are noticed by the
// controllers nearer to them.
std::uint64_t Signature(const LayoutController& controller) {
  std::uint64_t hash = 0;
  const RectTransform* rect = controller.GetRectTransform();
  if (!rect) return 0;
  MixElement(hash, *rect);
  for (int i = 0; i < rect->ChildCount(); ++i)
    if (const auto* child = dynamic_cast<const RectTransform*>(rect->GetChild(i))) MixElement(hash, *child);
  return hash;
}

const LayoutGroup* EnabledGroup(const Transform& t) {
  const auto* group = t.GetGameObject().GetComponent<LayoutGroup>();
  return group && group->IsActiveAndEnabled() ? group : nullptr;
}

bool HasController(const RectTransform& rect) {
  const GameObject& object = rect.GetGameObject();
  for (std::size_t i = 0; i < object.ComponentCount(); ++i)
    if (const auto* c = dynamic_cast<const LayoutController*>(&object.ComponentAt(i)); c && c->IsActiveAndEnabled())
      return true;
  return false;
}

// The elements under `root` (itself included) with an enabled controller, parents first.
void CollectControlled(RectTransform& root, std::vector<Handle<RectTransform>>& out) {
  // An inactive element ends the descent, so nothing below it is laid out.
  if (!root.GetGameObject().ActiveInHierarchy()) return;
  if (HasController(root)) out.emplace_back(&root);
  // Goes on through elements without a controller, so separate layout trees further down are
  // rebuilt along with this one.
  for (int i = 0; i < root.ChildCount(); ++i)
    if (auto* child = dynamic_cast<RectTransform*>(root.GetChild(i))) CollectControlled(*child, out);
}

template <typename Visit>
void ForEachController(RectTransform& rect, Visit&& visit) {
  // Visits enabled controllers in two rounds, those that are not layout groups first and the
  // groups second, whatever their component order.
  GameObject& object = rect.GetGameObject();
  // Fitters size the element before its group places the children inside it.
  for (int groups = 0; groups < 2; ++groups)
    for (std::size_t i = 0; i < object.ComponentCount(); ++i)
      if (auto* c = dynamic_cast<LayoutController*>(&object.ComponentAt(i));
          c && c->IsActiveAndEnabled() && (dynamic_cast<LayoutGroup*>(c) != nullptr) == (groups == 1))
        visit(*c);
}

}  // namespace

void LayoutController::ForceUpdate() {
  if (RectTransform* rect = GetRectTransform()) LayoutSystem::Rebuild(LayoutSystem::LayoutRoot(*rect));
}

LayoutSystem::LayoutSystem(SceneManager& scenes) : controllers_(scenes) {
  slot_ = scenes.Slots().At(FrameSlot::LayoutGroups).Connect([this] { Update(); });
}

// Climbs while the direct parent has an enabled layout group. The first parent without one ends
// the climb, even if there are groups above it; with none at all, the element is its own root.
RectTransform& LayoutSystem::LayoutRoot(RectTransform& rect) {
  RectTransform* root = &rect;
  for (auto* parent = dynamic_cast<RectTransform*>(root->Parent()); parent && EnabledGroup(*parent);
       parent = dynamic_cast<RectTransform*>(parent->Parent()))
    root = parent;
  return *root;
}

void LayoutSystem::Rebuild(RectTransform& root) {
  std::vector<Handle<RectTransform>> nodes;
  CollectControlled(root, nodes);
  // The horizontal axis finishes both passes before the vertical one starts, so heights can be
  // worked out from final widths, as wrapped text needs.
  for (int axis = 0; axis < 2; ++axis) {
    // The list has parents before children, so walking it backwards gives each group the finished
    // totals of the groups inside it.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
      if (RectTransform* rect = it->Get()) {
        // What the controllers read makes its input first: the children they place (a child with
        // controllers of its own did so in its own turn, being later in the list), then the
        // element itself.
        for (RectTransform* child : LayoutUtility::LaidOutChildren(*rect))
          if (!HasController(*child)) LayoutUtility::CalculateInput(*child, axis);
        LayoutUtility::CalculateInput(*rect, axis);
        ForEachController(*rect, [axis](LayoutController& c) { c.CalculateLayoutInput(axis); });
      }
    for (const Handle<RectTransform>& node : nodes)
      if (RectTransform* rect = node.Get())
        ForEachController(*rect, [axis](LayoutController& c) { c.SetLayout(axis); });
  }
  // Signatures wait until both axes are done over the whole tree, because a later SetLayout can
  // still resize an element hashed earlier. A stale signature would cause another rebuild next
  // frame.
  for (const Handle<RectTransform>& node : nodes)
    if (RectTransform* rect = node.Get())
      ForEachController(*rect, [](LayoutController& c) { c.SetLaidOutSignature(Signature(c)); });
}

void LayoutSystem::Update() {
  std::vector<Handle<RectTransform>> roots;
  // Only gathers roots here and rebuilds after the loop, so layout does not run during the
  // iteration. Several changed controllers under one root add it once.
  controllers_.ForEach([&](LayoutController& controller) {
    RectTransform* rect = controller.GetRectTransform();
    if (!rect || controller.LaidOutSignature() == Signature(controller)) return;
    RectTransform& root = LayoutRoot(*rect);
    if (std::none_of(roots.begin(), roots.end(), [&](const Handle<RectTransform>& r) { return r.Get() == &root; }))
      roots.emplace_back(&root);
  });
  // An earlier rebuild may have affected a later root, so each handle is resolved again and
  // skipped if null.
  for (const Handle<RectTransform>& root : roots)
    if (RectTransform* rect = root.Get()) Rebuild(*rect);
}

}  // namespace Engine
