#pragma once
// Clips and controllers as data files, and their resource kinds.
//
//   clip (.anim.json):
//     {"name": "Buy", "length": 1, "loop": false,
//      "bindings": [{"path": "Body", "type": "Engine.Transform", "field": "localEulerAngles.y",
//                    "curve": {"keys": [[0, 0], [1, 360]]}}],
//      "events": [{"time": 0, "function": "AnimStartEvent", "stringParameter": "Buy"}]}
//   "length" defaults to the last key's time, "loop" to false, "path" to the object itself.
//
//   controller (.controller.json):
//     {"parameters": [{"name": "Blend", "type": "Float", "default": 0},
//                     {"name": "SwipeLeft", "type": "Trigger"}],
//      "states": [{"name": "Idle", "clip": "Animations/Idle", "speed": 1},
//                 {"name": "Blend", "blend": {"parameter": "Blend",
//                   "motions": [{"clip": "Animations/Off", "threshold": 0}, {"clip": "Animations/On", "threshold":
//                   1}]}}],
//      "entryState": "Idle",
//      "transitions": [{"from": "Idle", "to": "Blend", "conditions": [{"parameter": "SwipeLeft", "mode": "If"}],
//                       "exitTime": 0.9, "duration": 0.25}]}
//   A transition without "from" leaves any state; one with "exitTime" waits for it.
//
// Unknown members, an unregistered type or field, an event method no registered type offers, a
// clip that does not load and a controller that does not resolve (see AnimatorController.h) each
// fail the load with the file and the field at fault.

#include <memory>
#include <string>
#include <string_view>

namespace Engine {

struct AnimationClip;
struct AnimatorController;

// Null with `error` naming the member at fault (the resource loader adds the file's name).
std::shared_ptr<AnimationClip> ReadAnimationClip(std::string_view text, std::string& error);
std::shared_ptr<AnimatorController> ReadAnimatorController(std::string_view text, std::string& error);

// The clip and controller resource kinds, and the Animator component for scene files (after
// RegisterSceneTypes and RegisterMotionTypes).
void RegisterAnimationTypes();

}  // namespace Engine
