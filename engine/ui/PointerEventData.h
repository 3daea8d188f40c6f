#pragma once
// One pointer as the event system follows it from press to release, handed to every handler:
// where it is, where it went down, how far it moved since the last frame, and which objects it
// pressed, drags and is over.

#include "engine/math/Vector2.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace Engine {

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;                          // screen pixels from the lower-left corner
  Vector2 pressPosition;                     // where it went down
  Vector2 delta;                             // moved since the last frame
  Handle<GameObject> pointerCurrentRaycast;  // the object of the topmost raycast target under it
  Handle<GameObject> pointerPressRaycast;    // the same, when it went down
  Handle<GameObject> pointerPress;           // what the press went to (null once a drag took it over)
  Handle<GameObject> pointerDrag;            // what drags, once it went down over a drag handler
  Handle<GameObject> pointerEnter;           // what it is over
  bool dragging = false;
  bool eligibleForClick = false;
  bool useDragThreshold = true;
  bool held = false;
  int clickCount = 0;
  float clickTime = 0;  // unscaled seconds of the last click
};

}  // namespace Engine
