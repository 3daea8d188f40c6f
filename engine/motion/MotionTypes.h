#pragma once
// Registers the motion library's types for scene files: the Ease enumeration by name, and
// AnimationCurve and Gradient in their file forms:
//
//   curve:    {"keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": "Infinity"},
//                       [1, 2], [2, 0, -1, -1]],
//              "preWrapMode": "Clamp", "postWrapMode": "Loop"}
//   gradient: {"colorKeys": [{"color": [1, 0, 0], "time": 0}], "alphaKeys": [{"alpha": 1, "time": 0}],
//              "mode": "Blend"}
//
// A key is an object or an array of time, value and optionally both tangents; a tangent missing
// is made smooth, "Infinity" or "-Infinity" makes a step. Keys out of time order are sorted, with
// a warning; numbers that are not finite, two keys at one time and unknown members fail.

namespace Engine {

void RegisterMotionTypes();

}  // namespace Engine
