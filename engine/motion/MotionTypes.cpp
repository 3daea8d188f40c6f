/*
 * Registers the motion types and reads curves and gradients from JSON. RegisterMotionTypes
 * attaches a ReadForm wrapper to each of the two, which runs ReadCurve or ReadGradient and turns a
 * thrown Malformed into an error text and a false result. The readers check every member, sort the
 * keys, collect warnings and build a local result. They assign it to the caller's object as their
 * last step, so a refused file leaves that object as it was.
 */
#include "engine/motion/MotionTypes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DataFileJson.h"
#include "engine/core/TypeRegistry.h"
#include "engine/motion/AnimationCurve.h"
#include "engine/motion/Ease.h"
#include "engine/motion/Gradient.h"
#include "engine/motion/RoadMeshBuilder.h"
#include "engine/motion/SplinePath.h"
#include "engine/scene/FileForm.h"
#include "engine/scene/SceneTypes.h"

namespace Engine {

namespace {

// Reading fails by throwing this text; the form's entry points turn it into their error.
struct Malformed {
  std::string message;
};

// Has to stay noreturn: Wrap and ReadColor end in it without returning a value.
[[noreturn]] void Refuse(std::string message) { throw Malformed{std::move(message)}; }

// Refuses names outside the list, so a misspelt optional member is an error instead of silently
// taking its default. `what` only names the place in the message.
void OnlyMembers(const JsonValue& object, std::initializer_list<std::string_view> allowed, const std::string& what) {
  for (const auto& [key, value] : object.Members()) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
      Refuse("unknown member \"" + key + "\" of " + what);
  }
}

// A null value is an absent member, so a missing number and one of the wrong type give the same
// error.
float Finite(const JsonValue* value, const std::string& what) {
  if (!value || !value->IsNumber()) Refuse(what + " must be a number");
  const auto number = static_cast<float>(value->AsNumber());
  // Checked after narrowing: 1e300 is finite as a double but too large for a float. The message
  // quotes the number as the file wrote it.
  if (!std::isfinite(number)) Refuse(what + " must be a finite number, not " + value->NumberText());
  return number;
}

// A number, or "Infinity" / "-Infinity" for a step; nothing when absent.
std::optional<float> Tangent(const JsonValue* value, const std::string& what) {
  if (!value) return std::nullopt;
  // JSON has no literal for infinity, so a step is written as a string; an infinite number is
  // refused by Finite.
  if (value->IsString()) {
    if (value->AsString() == "Infinity") return INFINITY;
    if (value->AsString() == "-Infinity") return -INFINITY;
    Refuse(what + " must be a number, \"Infinity\" or \"-Infinity\"");
  }
  return Finite(value, what);
}

WrapMode Wrap(const JsonValue* value, const std::string& what) {
  // Only an absent mode falls back to Clamp. A value that is not a string, or an unknown word,
  // drops through to the refusal.
  if (!value) return WrapMode::Clamp;
  if (value->IsString()) {
    if (value->AsString() == "Clamp") return WrapMode::Clamp;
    if (value->AsString() == "Loop") return WrapMode::Loop;
    if (value->AsString() == "PingPong") return WrapMode::PingPong;
  }
  Refuse(what + " must be \"Clamp\", \"Loop\" or \"PingPong\"");
}

// Sorts by time, warning when the file had them out of order; two at one time fail.
template <typename Key>
void SortKeys(std::vector<Key>& keys, const std::string& what, std::vector<std::string>& warnings) {
  auto earlier = [](const Key& a, const Key& b) { return a.time < b.time; };
  if (!std::is_sorted(keys.begin(), keys.end(), earlier)) {
    // Wrong order is repaired and only warned about, as the intended curve is still clear; equal
    // times are not, as they leave two values for one moment.
    warnings.push_back(what + " are not in time order; sorted");
    std::stable_sort(keys.begin(), keys.end(), earlier);
  }
  // Once sorted, equal times are neighbours, so comparing each key with the one before finds them
  // all. Times 0, 1, 1 pass the order check without a warning and are refused here.
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (keys[i].time == keys[i - 1].time) Refuse(what + ": two keys at time " + std::to_string(keys[i].time));
  }
}

// A key with a note of which tangents the file gave. The Keyframe alone cannot tell, since 0 is
// also a valid tangent.
struct ReadKey {
  Keyframe key;
  // A copy of the key's time at the top level, where SortKeys expects it for each key type.
  float time = 0;  // for sorting
  bool hasIn = false;
  bool hasOut = false;
};

// Accepts an object or a short array: [0.5, 2] is time and value, [0.5, 2, 0, 1] adds the in and
// out tangents. Three items are refused, as the array form takes both tangents or neither, while
// the object form may give just one.
ReadKey Key(const JsonValue& item, const std::string& what) {
  ReadKey read;
  std::optional<float> in, out;
  if (item.IsObject()) {
    OnlyMembers(item, {"time", "value", "inTangent", "outTangent"}, what);
    read.key.time = Finite(item.Find("time"), what + " \"time\"");
    read.key.value = Finite(item.Find("value"), what + " \"value\"");
    in = Tangent(item.Find("inTangent"), what + " \"inTangent\"");
    out = Tangent(item.Find("outTangent"), what + " \"outTangent\"");
  } else if (item.IsArray() && (item.Items().size() == 2 || item.Items().size() == 4)) {
    read.key.time = Finite(&item.Items()[0], what + " time");
    read.key.value = Finite(&item.Items()[1], what + " value");
    if (item.Items().size() == 4) {
      in = Tangent(&item.Items()[2], what + " in-tangent");
      out = Tangent(&item.Items()[3], what + " out-tangent");
    }
  } else {
    Refuse(what + " must be an object or an array of time, value and optionally both tangents");
  }
  read.hasIn = in.has_value();
  read.hasOut = out.has_value();
  // The 0 is a placeholder for a missing tangent; ReadCurve replaces it.
  read.key.inTangent = in.value_or(0);
  read.key.outTangent = out.value_or(0);
  read.time = read.key.time;
  return read;
}

// Works in two passes, because a missing tangent depends on the neighbouring keys: first all keys
// are read and sorted, then the gaps are filled on the finished curve.
void ReadCurve(AnimationCurve& curve, const JsonValue& value, std::vector<std::string>& warnings) {
  if (!value.IsObject()) Refuse("a curve is an object with \"keys\"");
  OnlyMembers(value, {"keys", "preWrapMode", "postWrapMode"}, "a curve");
  const JsonValue* keys = value.Find("keys");
  if (!keys || !keys->IsArray()) Refuse("a curve needs \"keys\", an array");
  std::vector<ReadKey> read;
  for (std::size_t i = 0; i < keys->Items().size(); ++i)
    read.push_back(Key(keys->Items()[i], "key " + std::to_string(i)));
  // Messages from Key use the position in the file, so the keys are numbered before this sort.
  SortKeys(read, "the curve's keys", warnings);

  std::vector<Keyframe> frames;
  for (const ReadKey& r : read) frames.push_back(r.key);
  // The frames go in sorted by distinct times, so index i means the same key in `read` and in
  // `result` below.
  AnimationCurve result(std::move(frames));
  // Missing tangents follow the neighbours.
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (read[i].hasIn && read[i].hasOut) continue;
    // Smoothing is done on a copy and only the missing side is taken from it, so a tangent the
    // file gave is kept. For a key with just an inTangent, only the outTangent changes.
    AnimationCurve smooth = result;
    smooth.SmoothTangents(i);
    Keyframe key = result[i];
    if (!read[i].hasIn) key.inTangent = smooth[i].inTangent;
    if (!read[i].hasOut) key.outTangent = smooth[i].outTangent;
    // The key moves to its own time, so the order of the keys does not change during the loop.
    result.MoveKey(i, key);
  }
  result.SetPreWrapMode(Wrap(value.Find("preWrapMode"), "\"preWrapMode\""));
  result.SetPostWrapMode(Wrap(value.Find("postWrapMode"), "\"postWrapMode\""));
  // Comes after the wrap modes, which can still refuse the file.
  curve = std::move(result);
}

// Alpha is 1 when left out, in both forms. The components need only be finite; values above 1 or
// below 0 are accepted.
Color ReadColor(const JsonValue* value, const std::string& what) {
  if (value && value->IsArray() && (value->Items().size() == 3 || value->Items().size() == 4)) {
    const auto& c = value->Items();
    return {Finite(&c[0], what + " red"), Finite(&c[1], what + " green"), Finite(&c[2], what + " blue"),
            c.size() == 4 ? Finite(&c[3], what + " alpha") : 1.0f};
  }
  if (value && value->IsObject()) {
    OnlyMembers(*value, {"r", "g", "b", "a"}, what);
    const JsonValue* a = value->Find("a");
    return {Finite(value->Find("r"), what + " \"r\""), Finite(value->Find("g"), what + " \"g\""),
            Finite(value->Find("b"), what + " \"b\""), a ? Finite(a, what + " \"a\"") : 1.0f};
  }
  Refuse(what + " must be [r, g, b], [r, g, b, a] or an object of them");
}

void ReadGradient(Gradient& gradient, const JsonValue& value, std::vector<std::string>& warnings) {
  if (!value.IsObject()) Refuse("a gradient is an object with \"colorKeys\" and \"alphaKeys\"");
  OnlyMembers(value, {"colorKeys", "alphaKeys", "mode"}, "a gradient");
  // An absent list reads as an empty one. The static gives that case something that outlives the
  // call, since the lambda returns a reference.
  auto items = [&](const char* name) -> const std::vector<JsonValue>& {
    static const std::vector<JsonValue> none;
    const JsonValue* list = value.Find(name);
    if (!list) return none;
    if (!list->IsArray()) Refuse(std::string("\"") + name + "\" must be an array");
    return list->Items();
  };
  std::vector<GradientColorKey> colors;
  for (std::size_t i = 0; i < items("colorKeys").size(); ++i) {
    const JsonValue& key = items("colorKeys")[i];
    const std::string what = "colour key " + std::to_string(i);
    if (!key.IsObject()) Refuse(what + " must be an object with \"color\" and \"time\"");
    OnlyMembers(key, {"color", "time"}, what);
    // A braced list is evaluated left to right, so a key with a bad colour and a bad time is
    // reported for its colour.
    colors.push_back({ReadColor(key.Find("color"), what + " \"color\""), Finite(key.Find("time"), what + " \"time\"")});
  }
  std::vector<GradientAlphaKey> alphas;
  for (std::size_t i = 0; i < items("alphaKeys").size(); ++i) {
    const JsonValue& key = items("alphaKeys")[i];
    const std::string what = "alpha key " + std::to_string(i);
    if (!key.IsObject()) Refuse(what + " must be an object with \"alpha\" and \"time\"");
    OnlyMembers(key, {"alpha", "time"}, what);
    alphas.push_back({Finite(key.Find("alpha"), what + " \"alpha\""), Finite(key.Find("time"), what + " \"time\"")});
  }
  // Gradient sorts its keys itself but says nothing about order and accepts equal times; sorting
  // here adds the warning and the refusal for files.
  SortKeys(colors, "the gradient's colour keys", warnings);
  SortKeys(alphas, "the gradient's alpha keys", warnings);
  GradientMode mode = GradientMode::Blend;
  // Only an absent mode means Blend by default; anything present must be exactly one of the two
  // words.
  if (const JsonValue* m = value.Find("mode")) {
    if (m->IsString() && m->AsString() == "Fixed") {
      mode = GradientMode::Fixed;
    } else if (!m->IsString() || m->AsString() != "Blend") {
      Refuse("\"mode\" must be \"Blend\" or \"Fixed\"");
    }
  }
  gradient = Gradient(std::move(colors), std::move(alphas), mode);
}

// Turns a reader into a plain function whose address FileForm can hold; taking the reader as a
// template argument gives each type its own instance. `address` must point to a live T, since the
// cast is unchecked. Warnings collected before a refusal stay in the list, and exceptions other
// than Malformed pass through.
template <typename T, void (*Read)(T&, const JsonValue&, std::vector<std::string>&)>
bool ReadForm(void* address, const JsonValue& value, std::string& error, std::vector<std::string>& warnings) {
  try {
    Read(*static_cast<T*>(address), value, warnings);
    return true;
  } catch (const Malformed& malformed) {
    error = malformed.message;
    return false;
  }
}

}  // namespace

// The ease names are listed by hand, so a new enumerator needs a line here as well to be known by
// name.
void RegisterMotionTypes() {
  Types::RegisterEnum<Ease>("Engine.Ease")
      .Value("Unset", Ease::Unset)
      .Value("Linear", Ease::Linear)
      .Value("InSine", Ease::InSine)
      .Value("OutSine", Ease::OutSine)
      .Value("InOutSine", Ease::InOutSine)
      .Value("InQuad", Ease::InQuad)
      .Value("OutQuad", Ease::OutQuad)
      .Value("InOutQuad", Ease::InOutQuad)
      .Value("InCubic", Ease::InCubic)
      .Value("OutCubic", Ease::OutCubic)
      .Value("InOutCubic", Ease::InOutCubic)
      .Value("InQuart", Ease::InQuart)
      .Value("OutQuart", Ease::OutQuart)
      .Value("InOutQuart", Ease::InOutQuart)
      .Value("InQuint", Ease::InQuint)
      .Value("OutQuint", Ease::OutQuint)
      .Value("InOutQuint", Ease::InOutQuint)
      .Value("InExpo", Ease::InExpo)
      .Value("OutExpo", Ease::OutExpo)
      .Value("InOutExpo", Ease::InOutExpo)
      .Value("InCirc", Ease::InCirc)
      .Value("OutCirc", Ease::OutCirc)
      .Value("InOutCirc", Ease::InOutCirc)
      .Value("InBack", Ease::InBack)
      .Value("OutBack", Ease::OutBack)
      .Value("InOutBack", Ease::InOutBack)
      .Value("InElastic", Ease::InElastic)
      .Value("OutElastic", Ease::OutElastic)
      .Value("InOutElastic", Ease::InOutElastic)
      .Value("InBounce", Ease::InBounce)
      .Value("OutBounce", Ease::OutBounce)
      .Value("InOutBounce", Ease::InOutBounce)
      .Value("Flash", Ease::Flash);
  // The curve and the gradient register no properties; their content is read as a whole by the
  // attached function.
  Types::Register<AnimationCurve>("Engine.AnimationCurve").Attribute(FileForm{&ReadForm<AnimationCurve, &ReadCurve>});
  Types::Register<Gradient>("Engine.Gradient").Attribute(FileForm{&ReadForm<Gradient, &ReadGradient>});
  // The components are registered through getters and setters, so a value set by property name
  // takes the same path as one set from code.
  RegisterComponent<SplinePath>("Engine.SplinePath")
      .Base<Component>()
      .Property("points", &SplinePath::Points, &SplinePath::SetPoints)
      .Property("closed", &SplinePath::Closed, &SplinePath::SetClosed)
      .Property("vertexSpacing", &SplinePath::VertexSpacing, &SplinePath::SetVertexSpacing);
  RegisterComponent<RoadMeshBuilder>("Engine.RoadMeshBuilder")
      .Base<Component>()
      .Property("roadWidth", &RoadMeshBuilder::RoadWidth, &RoadMeshBuilder::SetRoadWidth)
      .Property("thickness", &RoadMeshBuilder::Thickness, &RoadMeshBuilder::SetThickness)
      .Property("textureTiling", &RoadMeshBuilder::TextureTiling, &RoadMeshBuilder::SetTextureTiling);
}

}  // namespace Engine
