#pragma once
// A type that scene files write in a form of its own instead of as an object of its fields (a
// keyframe curve, a gradient). Attached to the type's registration; the reader hands the value to
// `read`, reports what it mended as warnings and fails with its error, naming the file, the object
// and the field.
//
//   Types::Register<AnimationCurve>("Engine.AnimationCurve").Attribute(FileForm{&ReadCurve});

#include <string>
#include <vector>

namespace Engine {

class JsonValue;

struct FileForm {
  // Fills the object at `address`; false, with `error` set, when the value is malformed.
  bool (*read)(void* address, const JsonValue& value, std::string& error, std::vector<std::string>& warnings);
};

}  // namespace Engine
