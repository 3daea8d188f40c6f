#pragma once
// Registration of the UI toolkit's types, so that scene files can make rect transforms, canvases,
// graphics, buttons and the event system:
//   "transform": {"type": "Engine.RectTransform", "fields": {"anchorMin": [0, 0], "sizeDelta": [200, 80]}}
//   {"type": "Engine.UI.Image", "fields": {"color": [1, 0, 0, 1], "type": "Filled", "fillAmount": 0.25}}
// Call once at start-up, after RegisterSceneTypes and RegisterRenderTypes.

namespace Engine {

void RegisterUiTypes();

}  // namespace Engine
