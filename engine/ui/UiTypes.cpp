/*
 * Describes the UI components, their enums and their value types to the type registry, under the
 * names that scene files use. It is one long function run in sequence: each base type registered
 * here comes before the types that name it, and each enum before the components whose properties
 * use it. Property entries go through a getter and a setter, so the component can react to a
 * change, while Field entries bind a member directly and run no setter. The name strings are the
 * file format: renaming one breaks the scenes that use it, while renaming the C++ member does not.
 */
#include "engine/ui/UiTypes.h"

#include "engine/render/Camera.h"
#include "engine/scene/SceneTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/StandaloneInputModule.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"

namespace Engine {

// Binding a private member as a Field needs access to it, which is why WorldText declares this
// function a friend. A new component with private reference members needs the same.
void RegisterUiTypes() {
  // This local lives until the function returns, so all the registrations below happen during its
  // lifetime.
  TypeModule module("Engine");
  // Registered through RegisterTransform, not RegisterComponent, because it takes the place of an
  // object's transform: scene files give it under "transform". The two sibling methods become
  // callable by name.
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
  // Abstract, as are Graphic and Selectable below: they exist to be named as bases and to carry
  // shared entries, while scenes use the concrete types built on them.
  Types::Register<UIBehaviour>("Engine.UI.UIBehaviour").Base<Component>().Abstract();

  // Only the names listed here can be given for a mode, so a new enumerator also needs a line of
  // its own.
  Types::RegisterEnum<RenderMode>("Engine.RenderMode")
      .Value("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay)
      .Value("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera);
  // The camera is bound straight to its member, so setting it from a scene file runs no setter;
  // the mode, order and distance do go through theirs.
  RegisterComponent<Canvas>("Engine.Canvas")
      .Base<Component>()
      .Property("renderMode", &Canvas::RenderMode, &Canvas::SetRenderMode)
      .Property("sortingOrder", &Canvas::SortingOrder, &Canvas::SetSortingOrder)
      .Property("planeDistance", &Canvas::PlaneDistance, &Canvas::SetPlaneDistance)
      .Field("worldCamera", &Canvas::worldCamera_);

  Types::RegisterEnum<ScaleMode>("Engine.UI.ScaleMode")
      .Value("ConstantPixelSize", ScaleMode::ConstantPixelSize)
      .Value("ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize);
  // This scaleFactor is the scaler's own setting. The canvas has a separate factor, which
  // UiSystem::Layout overwrites with the result of ScaleFor on every layout, so it is not offered
  // as a canvas property.
  RegisterComponent<CanvasScaler>("Engine.UI.CanvasScaler")
      .Base<UIBehaviour>()
      .Property("uiScaleMode", &CanvasScaler::UiScaleMode, &CanvasScaler::SetUiScaleMode)
      .Property("referenceResolution", &CanvasScaler::ReferenceResolution, &CanvasScaler::SetReferenceResolution)
      .Property("matchWidthOrHeight", &CanvasScaler::MatchWidthOrHeight, &CanvasScaler::SetMatchWidthOrHeight)
      .Property("scaleFactor", &CanvasScaler::ScaleFactor, &CanvasScaler::SetScaleFactor)
      .Property("referencePixelsPerUnit", &CanvasScaler::ReferencePixelsPerUnit,
                &CanvasScaler::SetReferencePixelsPerUnit);
  // These four asset types stand behind the material, sprite, texture and font fields of the
  // graphics and texts below. A field that refers to another kind of asset needs its own line
  // here.
  RegisterAssetRef<Texture2D>();
  RegisterAssetRef<FontAsset>();
  RegisterAssetRef<Sprite>();
  RegisterAssetRef<Material>();
  // Colour, raycast target and material are given once here and reach Image, RawImage and Text
  // through their base, so an Image in a scene file can set "color" although its own list lacks
  // it.
  Types::Register<Graphic>("Engine.UI.Graphic")
      .Base<UIBehaviour>()
      .Abstract()
      .Property("color", &Graphic::GetColor, &Graphic::SetColor)
      .Property("raycastTarget", &Graphic::RaycastTarget, &Graphic::SetRaycastTarget)
      .Field("material", &Graphic::materialRef_);
  // Enums nested in a class carry the class in their registered name, which keeps a name as common
  // as Type from clashing with others.
  Types::RegisterEnum<Image::Type>("Engine.UI.Image.Type")
      .Value("Simple", Image::Type::Simple)
      .Value("Sliced", Image::Type::Sliced)
      .Value("Filled", Image::Type::Filled);
  Types::RegisterEnum<Image::FillMethod>("Engine.UI.Image.FillMethod")
      .Value("Horizontal", Image::FillMethod::Horizontal)
      .Value("Vertical", Image::FillMethod::Vertical)
      .Value("Radial360", Image::FillMethod::Radial360);
  // The "type" property is the Image::Type, such as "Filled". It sits inside "fields" and so does
  // not collide with the outer "type" key that names the component.
  RegisterComponent<Image>("Engine.UI.Image")
      .Base<Graphic>()
      .Field("sprite", &Image::spriteRef_)
      .Field("texture", &Image::textureRef_)
      .Property("type", &Image::GetType, &Image::SetType)
      .Property("fillMethod", &Image::GetFillMethod, &Image::SetFillMethod)
      .Property("fillAmount", &Image::FillAmount, &Image::SetFillAmount)
      .Property("fillOrigin", &Image::FillOrigin, &Image::SetFillOrigin)
      .Property("fillClockwise", &Image::FillClockwise, &Image::SetFillClockwise)
      .Property("fillCenter", &Image::FillCenter, &Image::SetFillCenter);
  RegisterComponent<RawImage>("Engine.UI.RawImage")
      .Base<Graphic>()
      .Field("texture", &RawImage::textureRef_)
      .Property("uvRect", &RawImage::UvRect, &RawImage::SetUvRect);
  // Text and WorldText share this enum. Files store names, so the order of these lines is free,
  // but AnchorPoint in WorldText.cpp computes with the numeric values and depends on the order in
  // which the enum itself is declared.
  Types::RegisterEnum<TextAnchor>("Engine.TextAnchor")
      .Value("UpperLeft", TextAnchor::UpperLeft)
      .Value("UpperCenter", TextAnchor::UpperCenter)
      .Value("UpperRight", TextAnchor::UpperRight)
      .Value("MiddleLeft", TextAnchor::MiddleLeft)
      .Value("MiddleCenter", TextAnchor::MiddleCenter)
      .Value("MiddleRight", TextAnchor::MiddleRight)
      .Value("LowerLeft", TextAnchor::LowerLeft)
      .Value("LowerCenter", TextAnchor::LowerCenter)
      .Value("LowerRight", TextAnchor::LowerRight);
  // Bold and italic together are a value of their own, not a combination of two names.
  Types::RegisterEnum<FontStyle>("Engine.FontStyle")
      .Value("Normal", FontStyle::Normal)
      .Value("Bold", FontStyle::Bold)
      .Value("Italic", FontStyle::Italic)
      .Value("BoldAndItalic", FontStyle::BoldAndItalic);
  // "Overflow" appears in this enum and in the vertical one; the type of the property being set
  // decides which is meant.
  Types::RegisterEnum<HorizontalWrapMode>("Engine.HorizontalWrapMode")
      .Value("Wrap", HorizontalWrapMode::Wrap)
      .Value("Overflow", HorizontalWrapMode::Overflow);
  Types::RegisterEnum<VerticalWrapMode>("Engine.VerticalWrapMode")
      .Value("Truncate", VerticalWrapMode::Truncate)
      .Value("Overflow", VerticalWrapMode::Overflow);
  // The text can be set in two ways that end in the same setter: as a property, and as a method
  // called by name.
  RegisterComponent<Text>("Engine.UI.Text")
      .Base<Graphic>()
      .Property("text", &Text::GetText, &Text::SetText)
      .Field("font", &Text::fontRef_)
      .Property("fontSize", &Text::FontSize, &Text::SetFontSize)
      .Property("fontStyle", &Text::GetFontStyle, &Text::SetFontStyle)
      .Property("alignment", &Text::Alignment, &Text::SetAlignment)
      .Property("lineSpacing", &Text::LineSpacing, &Text::SetLineSpacing)
      .Property("supportRichText", &Text::SupportRichText, &Text::SetSupportRichText)
      .Property("horizontalOverflow", &Text::HorizontalOverflow, &Text::SetHorizontalOverflow)
      .Property("verticalOverflow", &Text::VerticalOverflow, &Text::SetVerticalOverflow)
      .Property("resizeTextForBestFit", &Text::ResizeTextForBestFit, &Text::SetResizeTextForBestFit)
      .Property("resizeTextMinSize", &Text::ResizeTextMinSize, &Text::SetResizeTextMinSize)
      .Property("resizeTextMaxSize", &Text::ResizeTextMaxSize, &Text::SetResizeTextMaxSize)
      .Method("SetText", &Text::SetText);
  // A plain value, not a component: it has no base and is held inside a Selectable as its "colors"
  // field, so one entry in a file can carry the whole block.
  Types::Register<ColorBlock>("Engine.UI.ColorBlock")
      .Field("normalColor", &ColorBlock::normalColor)
      .Field("highlightedColor", &ColorBlock::highlightedColor)
      .Field("pressedColor", &ColorBlock::pressedColor)
      .Field("selectedColor", &ColorBlock::selectedColor)
      .Field("disabledColor", &ColorBlock::disabledColor)
      .Field("colorMultiplier", &ColorBlock::colorMultiplier);
  Types::Register<Selectable>("Engine.UI.Selectable")
      .Base<UIBehaviour>()
      .Abstract()
      .Property("interactable", &Selectable::Interactable, &Selectable::SetInteractable)
      .Field("colors", &Selectable::colors_)
      .Field("targetGraphic", &Selectable::targetGraphic_);
  // Lets a field such as targetGraphic refer to a graphic in the scene. Graphic is abstract, so
  // what is referred to is one of its concrete kinds, such as an Image or a Text.
  RegisterHandle<Graphic>();
  // The "onClick" entry fills the button's stored bindings directly; Press is callable by name.
  RegisterComponent<Button>("Engine.UI.Button")
      .Base<Selectable>()
      .Field("onClick", &Button::onClickBindings_)
      .Method("Press", &Button::Press);
  RegisterComponent<EventSystem>("Engine.EventSystems.EventSystem")
      .Base<Component>()
      .Property("pixelDragThreshold", &EventSystem::PixelDragThreshold, &EventSystem::SetPixelDragThreshold);
  RegisterComponent<StandaloneInputModule>("Engine.EventSystems.StandaloneInputModule").Base<Component>();
  // In C++ this derives from Renderer, but the base named here is Component. Its font is a Field,
  // so loading one does not run SetFont; WorldText::Awake chooses the material afterwards.
  RegisterComponent<WorldText>("Engine.WorldText")
      .Base<Component>()
      .Property("text", &WorldText::GetText, &WorldText::SetText)
      .Field("font", &WorldText::fontRef_)
      .Property("fontSize", &WorldText::FontSize, &WorldText::SetFontSize)
      .Property("characterSize", &WorldText::CharacterSize, &WorldText::SetCharacterSize)
      .Property("color", &WorldText::GetColor, &WorldText::SetColor)
      .Property("anchor", &WorldText::Anchor, &WorldText::SetAnchor)
      .Property("alignment", &WorldText::Alignment, &WorldText::SetAlignment)
      .Property("lineSpacing", &WorldText::LineSpacing, &WorldText::SetLineSpacing)
      .Property("richText", &WorldText::RichText, &WorldText::SetRichText);
  // It has no settings of its own: its presence and enabled state are what UiSystem::Raycast looks
  // for on a canvas.
  RegisterComponent<GraphicRaycaster>("Engine.UI.GraphicRaycaster").Base<UIBehaviour>();
  RegisterComponent<CanvasGroup>("Engine.CanvasGroup")
      .Base<UIBehaviour>()
      .Property("alpha", &CanvasGroup::Alpha, &CanvasGroup::SetAlpha)
      .Property("interactable", &CanvasGroup::Interactable, &CanvasGroup::SetInteractable)
      .Property("blocksRaycasts", &CanvasGroup::BlocksRaycasts, &CanvasGroup::SetBlocksRaycasts)
      .Property("ignoreParentGroups", &CanvasGroup::IgnoreParentGroups, &CanvasGroup::SetIgnoreParentGroups);
}

}  // namespace Engine
