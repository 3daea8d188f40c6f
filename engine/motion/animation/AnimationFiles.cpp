/*
 * Turns the JSON text of clips and controllers into objects, and registers their resource kinds
 * and the Animator component. Each file-level reader pulls its members through small typed
 * helpers, and a helper that meets a wrong value throws, so no half-filled object gets out.
 * ReadFile catches that throw and hands the caller null and an error text. Reading a controller
 * also loads the clips it names, so the clip kind must be registered by then.
 */
#include "engine/motion/animation/AnimationFiles.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "engine/core/DataFileJson.h"
#include "engine/core/TypeRegistry.h"
#include "engine/motion/AnimationCurve.h"
#include "engine/motion/animation/AnimatedField.h"
#include "engine/motion/animation/AnimationClip.h"
#include "engine/motion/animation/Animator.h"
#include "engine/motion/animation/AnimatorController.h"
#include "engine/render/RenderJson.h"
#include "engine/resources/AssetRef.h"
#include "engine/resources/Resources.h"
#include "engine/scene/FileForm.h"
#include "engine/scene/SceneTypes.h"

namespace Engine {

namespace {

// Reading fails by throwing the text; the entry points turn it into their error.
struct Malformed {
  std::string message;
};

// Callers pass the member at fault, or the enclosing object when the member is absent, so that the
// message points at the right place. It does not return, which is why ParameterType and Mode can
// end with it.
[[noreturn]] void Refuse(const JsonValue& at, const std::string& message) {
  throw Malformed{at.Where() + ": " + message};
}

// Runs before the members of an object are read. Without it a misspelt optional member, say
// "lenght", would silently leave the default in force.
void OnlyMembers(const JsonValue& object, std::initializer_list<std::string_view> allowed, const std::string& what) {
  if (!object.IsObject()) Refuse(object, what + " must be an object");
  for (const auto& [key, value] : object.Members())
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
      Refuse(value, "unknown member \"" + key + "\" of " + what);
}

// The reference points into the parsed document, so it must not be kept beyond the read. Only
// presence is checked here; the type is left to the reader that takes the value.
const JsonValue& Required(const JsonValue& object, const char* key, const std::string& what) {
  const JsonValue* value = object.Find(key);
  if (!value) Refuse(object, what + " needs \"" + key + "\"");
  return *value;
}

// A null pointer stands for an absent member and gives the fallback; a member of the wrong type is
// refused, never defaulted. An empty text passes, even for a required member.
std::string Text(const JsonValue* value, const std::string& what, std::string fallback = {}) {
  if (!value) return fallback;
  if (!value->IsString()) Refuse(*value, what + " must be a text");
  return value->AsString();
}

// The fallback is returned unchecked, and no range is tested here: a caller that needs one, as
// Clip does for "length", tests the result itself.
float Number(const JsonValue* value, const std::string& what, float fallback) {
  if (!value) return fallback;
  if (!value->IsNumber() || !std::isfinite(value->AsNumber())) Refuse(*value, what + " must be a finite number");
  return static_cast<float>(value->AsNumber());
}

bool Flag(const JsonValue* value, const std::string& what, bool fallback) {
  if (!value) return fallback;
  if (!value->IsBool()) Refuse(*value, what + " must be true or false");
  return value->AsBool();
}

// An absent member reads as an empty list. The static vector exists because the result is a
// reference that callers hold through their loops; a local one would be gone by then.
const std::vector<JsonValue>& List(const JsonValue* value, const std::string& what) {
  static const std::vector<JsonValue> none;
  if (!value) return none;
  if (!value->IsArray()) Refuse(*value, what + " must be an array");
  return value->Items();
}

// A clip does not know which object will play it, so the best check at load time is whether any
// registered type has the method. Whether the playing object has such a component shows only when
// Animator fires the event.
bool SomeTypeOffers(const std::string& method) {
  for (const TypeInfo* type : Types::All())
    for (const MethodInfo& m : type->Methods())
      if (m.Name() == method) return true;
  return false;
}

// Goes through the reader attached to the registered curve type, so the curve format is not
// repeated here. The types must be registered before the first clip is read, or the load is
// refused.
AnimationCurve Curve(const JsonValue& value, const std::string& what) {
  const FileForm* form = Types::Of<AnimationCurve>().GetAttribute<FileForm>();
  if (!form) Refuse(value, "curves cannot be read: the motion types are not registered");
  AnimationCurve curve;
  std::string error;
  std::vector<std::string> warnings;
  if (!form->read(&curve, value, error, warnings)) Refuse(value, what + ": " + error);
  return curve;
}

// The name is read ahead of the lists because the messages for bad bindings and events quote it.
AnimationClip Clip(const JsonValue& root) {
  OnlyMembers(root, {"name", "length", "loop", "bindings", "events"}, "a clip");
  AnimationClip clip;
  clip.name = Text(root.Find("name"), "\"name\"");
  clip.loop = Flag(root.Find("loop"), "\"loop\"", false);
  const auto& bindings = List(root.Find("bindings"), "\"bindings\"");
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    const JsonValue& item = bindings[i];
    const std::string what = "binding " + std::to_string(i);
    OnlyMembers(item, {"path", "type", "field", "curve"}, what);
    ClipBinding binding;
    binding.path = Text(item.Find("path"), what + " \"path\"");
    binding.type = Text(&Required(item, "type", what), what + " \"type\"");
    binding.field = Text(&Required(item, "field", what), what + " \"field\"");
    binding.curve = Curve(Required(item, "curve", what), what + " \"curve\"");
    // No object exists yet, so this covers the type and field only. The child path is tried when
    // Animator binds the clip to its object.
    const std::string problem = AnimatedField::Check(binding);
    if (!problem.empty())
      Refuse(item, "clip \"" + clip.name + "\" " + what + " (\"" + binding.path + "\"): " + problem);
    clip.bindings.push_back(std::move(binding));
  }
  const auto& events = List(root.Find("events"), "\"events\"");
  for (std::size_t i = 0; i < events.size(); ++i) {
    const JsonValue& item = events[i];
    const std::string what = "event " + std::to_string(i);
    OnlyMembers(item, {"time", "function", "stringParameter"}, what);
    ClipEvent event;
    event.time = Number(item.Find("time"), what + " \"time\"", 0);
    event.function = Text(&Required(item, "function", what), what + " \"function\"");
    event.stringParameter = Text(item.Find("stringParameter"), what + " \"stringParameter\"");
    if (!SomeTypeOffers(event.function))
      Refuse(item, "clip \"" + clip.name + "\" " + what + ": no registered type offers the method \"" + event.function +
                       "\"");
    clip.events.push_back(std::move(event));
  }
  // Animator fires events in stored order, so they are sorted here, and the stable sort keeps file
  // order for equal times: A at 0.5, B at 0.2 and C at 0.5 run as B, A, C.
  std::stable_sort(clip.events.begin(), clip.events.end(),
                   [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  // Has to follow the bindings loop, since the default comes from their keys: curves ending at 0.4
  // and 1.5 give a length of 1.5, and a clip without keys gets 0.
  clip.length = Number(root.Find("length"), "\"length\"", clip.LastKeyTime());
  // LastKeyTime starts from 0 and cannot be negative, so a negative length was written in the file
  // and Find returns a member here.
  if (clip.length < 0) Refuse(*root.Find("length"), "\"length\" must not be negative");
  return clip;
}

// A malformed clip is caught inside its own load and comes back as null with a text. Refusing
// again here ends the controller's read too, with both the controller's place and the clip's
// message.
std::shared_ptr<const AnimationClip> ClipAt(const JsonValue& value, const std::string& what) {
  const std::string path = Text(&value, what);
  std::string error;
  std::shared_ptr<AnimationClip> clip = Resources::Load<AnimationClip>(path, error);
  if (!clip) Refuse(value, what + " \"" + path + "\" does not load: " + error);
  return clip;
}

// Matched exactly, capitals included: "float" is refused.
AnimatorParameterType ParameterType(const JsonValue& value, const std::string& what) {
  const std::string text = Text(&value, what);
  if (text == "Float") return AnimatorParameterType::Float;
  if (text == "Bool") return AnimatorParameterType::Bool;
  if (text == "Trigger") return AnimatorParameterType::Trigger;
  Refuse(value, what + " must be \"Float\", \"Bool\" or \"Trigger\"");
}

// The parameter is still just a name at this point, so whether the mode suits its type is not
// looked at here.
ConditionMode Mode(const JsonValue& value, const std::string& what) {
  const std::string text = Text(&value, what);
  if (text == "If") return ConditionMode::If;
  if (text == "IfNot") return ConditionMode::IfNot;
  if (text == "Greater") return ConditionMode::Greater;
  if (text == "Less") return ConditionMode::Less;
  Refuse(value, what + " must be \"If\", \"IfNot\", \"Greater\" or \"Less\"");
}

// A state with neither "clip" nor "blend" gets through this function; Controller runs Resolve over
// the whole set afterwards. Motions keep their file order.
AnimatorState State(const JsonValue& item, const std::string& what) {
  OnlyMembers(item, {"name", "clip", "blend", "speed"}, what);
  AnimatorState state;
  state.name = Text(&Required(item, "name", what), what + " \"name\"");
  state.speed = Number(item.Find("speed"), what + " \"speed\"", 1);
  if (const JsonValue* clip = item.Find("clip")) state.clip = ClipAt(*clip, what + " \"clip\"");
  if (const JsonValue* blend = item.Find("blend")) {
    OnlyMembers(*blend, {"parameter", "motions"}, what + " \"blend\"");
    state.blendParameter = Text(&Required(*blend, "parameter", what), what + " blend \"parameter\"");
    const auto& motions = List(&Required(*blend, "motions", what), what + " blend \"motions\"");
    for (std::size_t m = 0; m < motions.size(); ++m) {
      const std::string motion = what + " motion " + std::to_string(m);
      OnlyMembers(motions[m], {"clip", "threshold"}, motion);
      state.blend.push_back({ClipAt(Required(motions[m], "clip", motion), motion + " \"clip\""),
                             Number(motions[m].Find("threshold"), motion + " \"threshold\"", 0)});
    }
  }
  return state;
}

// States, parameters and transitions refer to each other by name, and the names are only copied
// here. A transition may therefore name something listed anywhere in the file.
AnimatorController Controller(const JsonValue& root) {
  OnlyMembers(root, {"parameters", "states", "entryState", "transitions"}, "a controller");
  AnimatorController controller;
  const auto& parameters = List(root.Find("parameters"), "\"parameters\"");
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const JsonValue& item = parameters[i];
    const std::string what = "parameter " + std::to_string(i);
    OnlyMembers(item, {"name", "type", "default"}, what);
    AnimatorParameter p;
    p.name = Text(&Required(item, "name", what), what + " \"name\"");
    p.type = ParameterType(Required(item, "type", what), what + " \"type\"");
    // The form of the default depends on the type, so the type is read first. A trigger takes true
    // or false like a bool, though ResetParameters starts it unset either way.
    if (const JsonValue* d = item.Find("default")) {
      if (p.type == AnimatorParameterType::Float)
        p.defaultFloat = Number(d, what + " \"default\"", 0);
      else
        p.defaultBool = Flag(d, what + " \"default\"", false);
    }
    controller.parameters.push_back(std::move(p));
  }
  const auto& states = List(root.Find("states"), "\"states\"");
  for (std::size_t i = 0; i < states.size(); ++i)
    controller.states.push_back(State(states[i], "state " + std::to_string(i)));
  controller.entryState = Text(root.Find("entryState"), "\"entryState\"");
  const auto& transitions = List(root.Find("transitions"), "\"transitions\"");
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    const JsonValue& item = transitions[i];
    const std::string what = "transition " + std::to_string(i);
    OnlyMembers(item, {"from", "to", "conditions", "exitTime", "duration"}, what);
    AnimatorTransition t;
    // An absent "from" and an empty one come out alike.
    t.from = Text(item.Find("from"), what + " \"from\"");
    t.to = Text(&Required(item, "to", what), what + " \"to\"");
    // Presence alone makes the transition wait, so an "exitTime" of 0 still counts as having one.
    // The fallback of 1 on the next line goes with hasExitTime false, where Animator does not read
    // it.
    t.hasExitTime = item.Find("exitTime") != nullptr;
    t.exitTime = Number(item.Find("exitTime"), what + " \"exitTime\"", 1);
    t.duration = Number(item.Find("duration"), what + " \"duration\"", 0);
    const auto& conditions = List(item.Find("conditions"), what + " \"conditions\"");
    for (std::size_t c = 0; c < conditions.size(); ++c) {
      const std::string condition = what + " condition " + std::to_string(c);
      OnlyMembers(conditions[c], {"parameter", "mode", "threshold"}, condition);
      t.conditions.push_back({Mode(Required(conditions[c], "mode", condition), condition + " \"mode\""),
                              Text(&Required(conditions[c], "parameter", condition), condition + " \"parameter\""),
                              Number(conditions[c].Find("threshold"), condition + " \"threshold\"", 0)});
    }
    controller.transitions.push_back(std::move(t));
  }
  // Comes last because it needs the complete lists. Its problem may involve several members, so
  // the refusal points at the root.
  const std::string problem = controller.Resolve();
  if (!problem.empty()) Refuse(root, problem);
  return controller;
}

// Text that does not parse is reported by ReadJsonObject; Malformed covers what the readers
// refuse. Other exceptions pass through to the caller.
template <typename T, T (*Read)(const JsonValue&)>
std::shared_ptr<T> ReadFile(std::string_view text, const char* what, std::string& error) {
  const std::optional<JsonValue> parsed = ReadJsonObject(text, what, error);
  if (!parsed) return nullptr;
  try {
    return std::make_shared<T>(Read(*parsed));
  } catch (const Malformed& malformed) {
    error = malformed.message;
    return nullptr;
  }
}

// The view borrows the file's bytes and must not outlive them; both loaders below use it up within
// their call.
std::string_view TextOf(const ResourceFile& file) {
  return {reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()};
}

}  // namespace

std::shared_ptr<AnimationClip> ReadAnimationClip(std::string_view text, std::string& error) {
  return ReadFile<AnimationClip, &Clip>(text, "clip", error);
}

std::shared_ptr<AnimatorController> ReadAnimatorController(std::string_view text, std::string& error) {
  return ReadFile<AnimatorController, &Controller>(text, "controller", error);
}

void RegisterAnimationTypes() {
  Resources::RegisterKind<AnimationClip>(
      {"animation clip", {".anim.json"}, [](const ResourceFile& file, std::string& error) {
         // The text reader does not know the file's name, so it is added here for Animator's
         // messages.
         std::shared_ptr<AnimationClip> clip = ReadAnimationClip(TextOf(file), error);
         if (clip) clip->file = file.fileName;
         return clip;
       }});
  Resources::RegisterKind<AnimatorController>(
      {"animator controller", {".controller.json"}, [](const ResourceFile& file, std::string& error) {
         return ReadAnimatorController(TextOf(file), error);
       }});
  TypeModule module("Engine");
  RegisterAssetRef<AnimatorController>();
  Types::RegisterEnum<Animator::UpdateMode>("Engine.AnimatorUpdateMode")
      .Value("Normal", Animator::UpdateMode::Normal)
      .Value("UnscaledTime", Animator::UpdateMode::UnscaledTime);
  // A scene file fills only the controller reference; Animator::Awake turns it into a controller.
  // The cast picks the Play that takes a state name, as the bare name is ambiguous between the
  // overloads. Registered methods can also be called by clip events, so a clip may start a state
  // or set a trigger on its own object's Animator.
  RegisterComponent<Animator>("Engine.Animator")
      .Base<Component>()
      .Field("controller", &Animator::controllerRef_)
      .Property("speed", &Animator::Speed, &Animator::SetSpeed)
      .Property("updateMode", &Animator::GetUpdateMode, &Animator::SetUpdateMode)
      .Method("Play", static_cast<void (Animator::*)(std::string_view)>(&Animator::Play))
      .Method("SetTrigger", &Animator::SetTrigger);
}

}  // namespace Engine
