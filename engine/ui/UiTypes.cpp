#include "engine/ui/UiTypes.h"

#include "engine/render/Camera.h"
#include "engine/scene/SceneTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void RegisterUiTypes() {
  TypeModule module("Engine");
  RegisterTransform<RectTransform>("Engine.RectTransform")
      .Base<Transform>()
      .Property("anchorMin", &RectTransform::AnchorMin, &RectTransform::SetAnchorMin)
      .Property("anchorMax", &RectTransform::AnchorMax, &RectTransform::SetAnchorMax)
      .Property("pivot", &RectTransform::Pivot, &RectTransform::SetPivot)
      .Property("sizeDelta", &RectTransform::SizeDelta, &RectTransform::SetSizeDelta)
      .Property("anchoredPosition", &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition)
      .Property("anchoredPosition3D", &RectTransform::AnchoredPosition3D, &RectTransform::SetAnchoredPosition3D)
      .Method("SetAsLastSibling", &RectTransform::SetAsLastSibling)
      .Method("SetAsFirstSibling", &RectTransform::SetAsFirstSibling);
  Types::Register<UIBehaviour>("Engine.UI.UIBehaviour").Base<Component>().Abstract();

  Types::RegisterEnum<RenderMode>("Engine.RenderMode")
      .Value("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay)
      .Value("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera);
  RegisterComponent<Canvas>("Engine.Canvas")
      .Base<Component>()
      .Property("renderMode", &Canvas::RenderMode, &Canvas::SetRenderMode)
      .Property("sortingOrder", &Canvas::SortingOrder, &Canvas::SetSortingOrder)
      .Property("planeDistance", &Canvas::PlaneDistance, &Canvas::SetPlaneDistance)
      .Field("worldCamera", &Canvas::worldCamera_);

  Types::RegisterEnum<ScaleMode>("Engine.UI.ScaleMode")
      .Value("ConstantPixelSize", ScaleMode::ConstantPixelSize)
      .Value("ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize);
  RegisterComponent<CanvasScaler>("Engine.UI.CanvasScaler")
      .Base<UIBehaviour>()
      .Property("uiScaleMode", &CanvasScaler::UiScaleMode, &CanvasScaler::SetUiScaleMode)
      .Property("referenceResolution", &CanvasScaler::ReferenceResolution, &CanvasScaler::SetReferenceResolution)
      .Property("matchWidthOrHeight", &CanvasScaler::MatchWidthOrHeight, &CanvasScaler::SetMatchWidthOrHeight)
      .Property("scaleFactor", &CanvasScaler::ScaleFactor, &CanvasScaler::SetScaleFactor)
      .Property("referencePixelsPerUnit", &CanvasScaler::ReferencePixelsPerUnit,
                &CanvasScaler::SetReferencePixelsPerUnit);
  RegisterComponent<GraphicRaycaster>("Engine.UI.GraphicRaycaster").Base<UIBehaviour>();
  RegisterComponent<CanvasGroup>("Engine.CanvasGroup")
      .Base<UIBehaviour>()
      .Property("alpha", &CanvasGroup::Alpha, &CanvasGroup::SetAlpha)
      .Property("interactable", &CanvasGroup::Interactable, &CanvasGroup::SetInteractable)
      .Property("blocksRaycasts", &CanvasGroup::BlocksRaycasts, &CanvasGroup::SetBlocksRaycasts)
      .Property("ignoreParentGroups", &CanvasGroup::IgnoreParentGroups, &CanvasGroup::SetIgnoreParentGroups);
}

}  // namespace Engine
