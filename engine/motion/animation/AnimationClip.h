#pragma once
// A clip: curves bound to fields of an object and its children, and events at times. Plain data,
// shared between the animators that play it.
//
// A binding names a child path below the animated object ("" for the object itself, "Panel/Icon"
// below it), a registered type and a field of it, with sub-fields after dots:
//   {"path": "Icon", "type": "Engine.UI.Image", "field": "color.a"}
//   {"path": "", "type": "Engine.Transform", "field": "localPosition.x"}
//   {"path": "Hand", "type": "Engine.GameObject", "field": "active"}
// The leaf is a float or a bool (a bool is true where the curve is at or above 0.5).
// An event calls a method the animated object's components register as callable, with its text
// argument when the method takes one.

#include <string>
#include <vector>

#include "engine/motion/AnimationCurve.h"

namespace Engine {

struct ClipBinding {
  std::string path;
  std::string type;
  std::string field;
  AnimationCurve curve;
};

struct ClipEvent {
  float time = 0;  // seconds from the clip's start
  std::string function;
  std::string stringParameter;
};

struct AnimationClip {
  std::string name;
  std::string file;  // the file it was read from, for messages; empty for a clip made in code
  float length = 0;  // seconds; 0 plays as done at once
  bool loop = false;
  std::vector<ClipBinding> bindings;
  std::vector<ClipEvent> events;  // in time order

  // The time of the last key of any binding.
  float LastKeyTime() const;
};

}  // namespace Engine
