/*
 * Plays a controller's states, or one clip by itself, on the animated object. Advance moves the
 * playing time on, takes a transition or carries on a fade, blends the clips involved into one
 * pose, and then fires the events that were passed. `current_` is what plays, `next_` what is
 * being faded to, and `left_` what was replaced during the step, kept so that its last events
 * still run. Field bindings are made when a clip is first posed and cached until another clip or
 * controller is set. `plays_` changes whenever playback is redirected, which is how a running step
 * notices that an event handler did so.
 */
#include "engine/motion/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Diagnostics.h"
#include "engine/core/TypeRegistry.h"
#include "engine/motion/animation/AnimationClip.h"
#include "engine/motion/animation/AnimatorController.h"
#include "engine/scene/GameObject.h"

namespace Engine {

namespace {

constexpr int kMaxLoopsPerStep = 8;  // events of a looping clip run for at most this many laps per step

// The clip's own time at a state's normalized time.
float LocalTime(const AnimationClip& clip, float normalized) {
  // A clip without length stays at 0, which also keeps fmod from dividing by zero. At normalized
  // 1.25 a clip of 2 seconds is at 0.5 when it loops and holds at 2 when it does not.
  if (clip.length <= 0) return 0;
  const float time = normalized * clip.length;
  if (!clip.loop) return std::min(time, clip.length);
  return std::fmod(time, clip.length);
}

// A clip as messages name it: its name, and its file when it was read from one.
std::string Named(const AnimationClip& clip) {
  return "clip \"" + clip.name + "\"" + (clip.file.empty() ? "" : " (" + clip.file + ")");
}

// What a clip adds to the length of the state that plays it with weight `share`.
float LengthShare(const AnimationClip& clip, float share) { return share * std::max(clip.length, 0.0f); }

}  // namespace

// Starting from a new Playing drops the times and the clip of whatever played before.
Animator::Playing Animator::StateAt(int state) {
  Playing playing;
  playing.state = state;
  return playing;
}

// A refused controller leaves the present one and its playback untouched, while null is accepted
// and removes it. Resolve has to succeed before the controller is adopted, because the rest of the
// class uses its indices unchecked.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  if (controller) {
    const std::string problem = controller->Resolve();
    if (!problem.empty()) {
      Diagnostics::Error("Animator on \"" + Name() + "\": controller refused: " + problem);
      return;
    }
  }
  controller_ = std::move(controller);
  current_ = {};
  fading_ = false;
  started_ = false;
  ++plays_;
  // Both caches go together: the bound curves index the channels' slots, and they are found by the
  // address of clips that the old controller may have kept alive.
  channels_.clear();
  clipCurves_.clear();
  ResetParameters();
}

// All kinds of parameter are kept as floats, in the controller's order, so one index serves both
// lists. A bool is 1 or 0, and a trigger starts at 0.
void Animator::ResetParameters() {
  values_.clear();
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters)
    values_.push_back(p.type == AnimatorParameterType::Float                   ? p.defaultFloat
                      : p.type == AnimatorParameterType::Bool && p.defaultBool ? 1.0f
                                                                               : 0.0f);
}

// kind: 0 float, 1 bool, 2 trigger.
int Animator::Parameter(std::string_view name, int kind, const char* action) const {
  // The two arrays must stay in the order of the `kind` numbers. Without a controller every name
  // is unknown and is reported like a misspelt one.
  const int index = controller_ ? controller_->FindParameter(std::string(name)) : -1;
  const AnimatorParameterType types[] = {AnimatorParameterType::Float, AnimatorParameterType::Bool,
                                         AnimatorParameterType::Trigger};
  // The type is checked as well as the name, since the float storage would let SetFloat put 0.3
  // into a bool unnoticed.
  if (index < 0 || controller_->parameters[index].type != types[kind]) {
    const char* kinds[] = {"float", "bool", "trigger"};
    Diagnostics::Error(std::string("Animator on \"") + Name() + "\": " + action + ": no " + kinds[kind] +
                       " parameter \"" + std::string(name) + "\"");
    return -1;
  }
  return index;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (const int i = Parameter(name, 0, "SetFloat"); i >= 0) values_[i] = value;
}
float Animator::GetFloat(std::string_view name) const {
  const int i = Parameter(name, 0, "GetFloat");
  return i >= 0 ? values_[i] : 0.0f;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (const int i = Parameter(name, 1, "SetBool"); i >= 0) values_[i] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
  const int i = Parameter(name, 1, "GetBool");
  return i >= 0 && values_[i] != 0;
}
// The trigger stays set across steps until a transition with a condition on it is taken, or until
// it or the whole set is reset.
void Animator::SetTrigger(std::string_view name) {
  if (const int i = Parameter(name, 2, "SetTrigger"); i >= 0) values_[i] = 1;
}
void Animator::ResetTrigger(std::string_view name) {
  if (const int i = Parameter(name, 2, "ResetTrigger"); i >= 0) values_[i] = 0;
}

// Cuts over without a fade and restarts the state even if it is already playing. The replaced
// state is not put in `left_`, so its remaining events do not run. Setting `started_` keeps
// Advance from choosing the entry state instead.
void Animator::Play(std::string_view state) {
  const int index = controller_ ? controller_->FindState(std::string(state)) : -1;
  if (index < 0) {
    Diagnostics::Error("Animator on \"" + Name() + "\": Play: no state \"" + std::string(state) + "\"");
    return;
  }
  current_ = StateAt(index);
  fading_ = false;
  started_ = true;
  ++plays_;
}

void Animator::Play(std::shared_ptr<const AnimationClip> clip) {
  if (!clip) {
    Diagnostics::Error("Animator on \"" + Name() + "\": Play: no clip");
    return;
  }
  // Replaying the same clip object keeps its bindings. The comparison is by identity and has to
  // come before `current_` is overwritten.
  if (clip != current_.clip) {
    channels_.clear();
    clipCurves_.clear();
  }
  current_ = Playing{};
  current_.clip = std::move(clip);
  fading_ = false;
  started_ = true;
  ++plays_;
}

// Empty while a clip plays by itself. During a fade this is still the state being left, as
// `current_` changes only when the fade ends.
std::string Animator::CurrentStateName() const {
  return controller_ && current_.state >= 0 ? controller_->states[current_.state].name : std::string();
}

// The one place that decides which clips a Playing uses and how `weight` is split among them;
// length, looping, pose and events all build on it. With neither a clip nor a state, nothing is
// visited.
template <typename Visit>
void Animator::ForEachClip(const Playing& playing, float weight, Visit&& visit) const {
  if (playing.clip) {
    visit(*playing.clip, weight);
    return;
  }
  if (!controller_ || playing.state < 0) return;
  const AnimatorState& state = controller_->states[playing.state];
  if (state.blend.empty()) {
    visit(*state.clip, weight);
    return;
  }
  // A 1-D blend: the two neighbouring motions share the weight, clamped at the ends.
  const auto& blend = state.blend;
  // Read afresh on each call, so moving the parameter changes the state's length along with its
  // pose.
  const float value = values_[state.blendParameterIndex];
  if (value <= blend.front().threshold) {
    visit(*blend.front().clip, weight);
    return;
  }
  if (value >= blend.back().threshold) {
    visit(*blend.back().clip, weight);
    return;
  }
  for (std::size_t i = 0; i + 1 < blend.size(); ++i) {
    const float low = blend[i].threshold, high = blend[i + 1].threshold;
    if (value < low || value > high) continue;
    // Thresholds 0 and 1 with a value of 0.25 give the first motion 0.75 of the weight and the
    // second 0.25. The comparison avoids dividing by zero when two thresholds are equal.
    const float t = high > low ? (value - low) / (high - low) : 0.0f;
    // A clip without weight is left out altogether, because RunEvents would otherwise fire its
    // events regardless of weight.
    if (t < 1) visit(*blend[i].clip, weight * (1 - t));
    if (t > 0) visit(*blend[i + 1].clip, weight * t);
    return;
  }
}

// The entries point at the clip and at `playing` itself, so `playing` must stay in place while the
// list is used. In return, a later Step shows through the list without rebuilding it.
void Animator::Clips(const Playing& playing, float weight, std::vector<Weighted>& out) const {
  ForEachClip(playing, weight, [&](const AnimationClip& clip, float share) {
    out.push_back({&clip, share, &playing});
  });
}

// The weighted mean of the clip lengths: 1 and 3 seconds at shares 0.25 and 0.75 give 2.5, so
// blended motions advance in step.
float Animator::StateLength(const Playing& playing) const {
  float length = 0;
  ForEachClip(playing, 1, [&](const AnimationClip& clip, float share) { length += LengthShare(clip, share); });
  return length;
}

// In a blend, the first clip visited decides for the whole state.
bool Animator::StateLoops(const Playing& playing) const {
  bool loops = false, first = true;
  ForEachClip(playing, 1, [&](const AnimationClip& clip, float) {
    if (first) loops = clip.loop;
    first = false;
  });
  return loops;
}

// Normalized time counts passes through the state and is not wrapped, so 2.25 is a quarter into
// the third lap. A delta of 0.5 at state speed 2 over a length of 4 adds 0.25. The old value is
// kept because exit times and events look at the span covered.
void Animator::Step(Playing& playing, float delta, float length) const {
  const float stateSpeed = playing.state >= 0 ? controller_->states[playing.state].speed : 1.0f;
  playing.previous = playing.normalized;
  // A state without length is done in its first step.
  if (length <= 0)
    playing.normalized = std::max(playing.normalized, 1.0f);
  else
    playing.normalized += delta * stateSpeed / length;
}

bool Animator::Holds(const AnimatorTransition& t) const {
  if (t.hasExitTime) {
    const float e = t.exitTime;
    // With an exit time of 0.9, going from 1.8 to 1.95 moves the floor from 0 to 1 and passes;
    // going on to 2.1 leaves it at 1 and does not. The second test matters for exit times above 1,
    // whose earlier laps would also move the floor. A state that does not loop keeps passing once
    // the time is reached.
    if (StateLoops(current_) && StateLength(current_) > 0) {
      // Each lap passes the exit time once.
      if (!(std::floor(current_.normalized - e) > std::floor(current_.previous - e) && current_.normalized >= e))
        return false;
    } else if (current_.normalized < e) {
      return false;
    }
  }
  // All conditions must hold, so a transition without any depends on its exit time alone, or holds
  // at once.
  for (const AnimatorCondition& c : t.conditions) {
    const float v = values_[c.parameterIndex];
    const bool ok = c.mode == ConditionMode::If        ? v != 0
                    : c.mode == ConditionMode::IfNot   ? v == 0
                    : c.mode == ConditionMode::Greater ? v > c.threshold
                                                       : v < c.threshold;
    if (!ok) return false;
  }
  return true;
}

// Transitions from any state are tried before those of the current state, each group in the
// controller's order, and the first that holds is taken.
bool Animator::TryTransition() {
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimatorTransition& t : controller_->transitions) {
      // A transition from any state does not lead into the state already playing; otherwise it
      // would restart it on every step while its conditions hold. One that names its own state in
      // "from" may do so.
      const bool fromHere = pass == 0 ? t.fromIndex < 0 && t.toIndex != current_.state : t.fromIndex == current_.state;
      if (!fromHere || !Holds(t)) continue;
      // Only the triggers of the transition taken are used up; others stay set for later steps.
      for (const AnimatorCondition& c : t.conditions)
        if (controller_->parameters[c.parameterIndex].type == AnimatorParameterType::Trigger)
          values_[c.parameterIndex] = 0;
      Start(t.toIndex, t.duration);
      return true;
    }
  }
  return false;
}

// Must run before `current_` is overwritten, since it copies the times that RunEvents needs.
void Animator::Leave() {
  left_ = current_;
  hasLeft_ = true;
}

// Without a duration the new state takes over now, but is not stepped until the next Advance. With
// one, the old state stays current and Advance swaps in `next_` when the fade is over.
void Animator::Start(int state, float duration) {
  ++plays_;
  if (duration <= 0) {
    Leave();
    current_ = StateAt(state);
    fading_ = false;
    return;
  }
  next_ = StateAt(state);
  fading_ = true;
  fadeElapsed_ = 0;
  fadeDuration_ = duration;
}

// Gives an index, not a reference, because binding a further clip can move the list's elements. A
// binding that fails is reported and skipped; as the result is cached, it is neither retried nor
// reported on each step.
int Animator::CurvesOf(const AnimationClip& clip) {
  for (std::size_t i = 0; i < clipCurves_.size(); ++i)
    if (clipCurves_[i].first == &clip) return static_cast<int>(i);
  std::vector<BoundCurve> curves;
  for (const ClipBinding& binding : clip.bindings) {
    std::string error;
    std::optional<AnimatedField> field = AnimatedField::Bind(GetGameObject(), binding, error);
    if (!field) {
      Diagnostics::Error("Animator on \"" + Name() + "\": " + Named(clip) + " binding \"" + binding.path + "\" " +
                         binding.type + "." + binding.field + ": " + error);
      continue;
    }
    const int slot = field->Slot();
    // Bindings of localPosition.x and localPosition.y share one channel of three slots. If its
    // base is 0, they use slots 0 and 1, and the next channel starts at 3.
    auto same = std::find_if(channels_.begin(), channels_.end(),
                             [&](const Channel& known) { return known.field.SameTarget(*field); });
    if (same == channels_.end()) {
      const int base = channels_.empty() ? 0 : channels_.back().base + channels_.back().field.Slots();
      same = channels_.insert(channels_.end(), Channel{std::move(*field), base});
    }
    curves.push_back({same->base + slot, &binding.curve, {}});
  }
  clipCurves_.emplace_back(&clip, std::move(curves));
  return static_cast<int>(clipCurves_.size() - 1);
}

void Animator::WritePose(std::vector<Weighted>& clips) {
  for (Weighted& w : clips) w.curves = CurvesOf(*w.clip);  // binds first, so the sums cover every slot
  const std::size_t slots = channels_.empty() ? 0 : channels_.back().base + channels_.back().field.Slots();
  // One buffer holds the sums in its first half and the weights in its second.
  pose_.assign(2 * slots, 0.0f);
  float* sums = pose_.data();
  float* weights = sums + slots;
  for (const Weighted& w : clips) {
    const float time = LocalTime(*w.clip, w.playing->normalized);
    for (BoundCurve& bound : clipCurves_[w.curves].second) {
      // The last piece of the curve is remembered, so a lookup is needed only when the time moves
      // out of it.
      if (!bound.piece.Holds(time)) bound.piece = bound.curve->PieceAt(time);
      const float value = bound.piece.Holds(time) ? bound.piece.At(time) : bound.curve->Evaluate(time);
      // Write divides by the summed weight. Values 2 and 6 at weights 0.75 and 0.25 give 3, but if
      // only the second clip has a curve for the slot, it counts in full and gives 6.
      sums[bound.slot] += w.weight * value;
      weights[bound.slot] += w.weight;
    }
  }
  for (const Channel& channel : channels_) channel.field.Write(sums + channel.base, weights + channel.base);
}

// False means that a handler stopped this playback, and the caller must not go on to further
// events.
bool Animator::RunEvents(const std::vector<Weighted>& clips) {
  if (std::none_of(clips.begin(), clips.end(), [](const Weighted& w) { return !w.clip->events.empty(); })) return true;
  const Handle<Animator> self(this);
  const unsigned plays = plays_;
  // The handle is tested first, as a handler may have destroyed this component and the other tests
  // touch it.
  auto stillRunning = [&] {
    return self && !IsDestroyRequested() && !GetGameObject().IsDestroyRequested() && IsActiveAndEnabled() &&
           plays == plays_;
  };
  auto fire = [&](const AnimationClip& clip, const ClipEvent& event) {
    bool found = false;
    GameObject& object = GetGameObject();
    // The count is read again on each turn because a handler can add or remove components.
    for (std::size_t i = 0; i < object.ComponentCount() && stillRunning(); ++i) {
      Component& component = object.ComponentAt(i);
      const TypeInfo* type = Types::Find(typeid(component));
      const MethodInfo* method = type ? type->FindMethod(event.function) : nullptr;
      if (!method) continue;
      found = true;
      const MethodArgument argument =
          method->Argument() == ArgumentKind::String ? MethodArgument(event.stringParameter) : MethodArgument();
      // The type was looked up by the component's dynamic type, so the call gets the address of
      // the complete object rather than that of its Component base.
      type->InvokeMethod(dynamic_cast<void*>(&component), event.function, argument);
    }
    if (!found)
      Diagnostics::Error("Animator on \"" + Name() + "\": " + Named(clip) + " event \"" + event.function +
                         "\": no component of the object registers it");
    return stillRunning();
  };
  for (const Weighted& w : clips) {
    const AnimationClip& clip = *w.clip;
    const Playing& playing = *w.playing;
    if (clip.events.empty()) continue;
    const bool fresh = playing.fresh;
    // A clip without length has no span to pass through, so all its events fire once, on its first
    // run.
    if (clip.length <= 0) {
      if (!fresh) continue;
      for (const ClipEvent& event : clip.events)
        if (!fire(clip, event)) return false;
      continue;
    }
    const float from = playing.previous * clip.length, to = playing.normalized * clip.length;
    // The start of the span is left out and the end included, so an event exactly between two
    // steps fires once. The first run includes its start too, or an event at 0 would be missed.
    auto passed = [&](float time) { return (fresh ? time >= from : time > from) && time <= to; };
    if (!clip.loop) {
      for (const ClipEvent& event : clip.events)
        if (passed(event.time) && !fire(clip, event)) return false;
      continue;
    }
    // For a length of 2 and a step from 1.5 to 4.5, laps 0 to 2 are looked at. An event at 1 falls
    // at 1, 3 and 5, and only 3 is inside. The cap on the last lap bounds the work of a very long
    // step.
    const int firstLap = static_cast<int>(std::floor(from / clip.length));
    const int lastLap = std::min(static_cast<int>(std::floor(to / clip.length)), firstLap + kMaxLoopsPerStep);
    for (int lap = firstLap; lap <= lastLap; ++lap)
      for (const ClipEvent& event : clip.events)
        if (passed(event.time + static_cast<float>(lap) * clip.length) && !fire(clip, event)) return false;
  }
  return true;
}

// A controller already set from code wins over the one named in the scene file.
void Animator::Awake() {
  if (controllerRef_ && !controller_) SetController(controllerRef_.Shared());
}

void Animator::Advance(float deltaSeconds) {
  // The event loops are still walking `clips_` and `leftClips_`, which a nested call would refill.
  if (advancing_) {
    Diagnostics::Error("Animator on \"" + Name() + "\": Advance from inside its own event is refused");
    return;
  }
  if (!started_) {
    started_ = true;
    // The entry state is chosen only if neither a state nor a clip was started beforehand.
    if (controller_ && current_.state < 0 && !current_.clip) current_ = StateAt(controller_->entryIndex);
  }
  if (!current_.clip && (!controller_ || current_.state < 0)) return;
  const float delta = deltaSeconds * speed_;
  hasLeft_ = false;
  // The playing state's clips at full weight serve for its length and, unless a fade or a
  // transition changes the weights, for the pose.
  clips_.clear();
  Clips(current_, 1, clips_);
  float length = 0;
  for (const Weighted& w : clips_) length += LengthShare(*w.clip, w.weight);
  Step(current_, delta, length);
  // Taken before the fade can end below: the step that ends it must rebuild the list too, as its
  // entries still name the old state's clips.
  bool reweigh = fading_;
  // No transition is looked for during a fade, so a trigger set meanwhile waits for it to end.
  if (fading_) {
    Step(next_, delta, StateLength(next_));
    fadeElapsed_ += delta;
    if (fadeElapsed_ >= fadeDuration_) {
      Leave();
      current_ = next_;
      fading_ = false;
    }
  } else if (controller_ && !current_.clip) {
    reweigh = TryTransition();
  }

  if (reweigh) {
    // At 0.05 of a 0.25 second fade the old state weighs 0.8 and the new one 0.2.
    const float fade = fading_ ? std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f) : 0.0f;
    clips_.clear();
    Clips(current_, 1 - fade, clips_);
    if (fading_) Clips(next_, fade, clips_);
  }
  // Comes before the events, so handlers find the object in this step's pose.
  WritePose(clips_);
  // Read after any transition above, whose own change of `plays_` must not count as a handler's.
  const unsigned plays = plays_;
  advancing_ = true;
  // A state left in this step still runs the events of the part it played, before the next one's.
  leftClips_.clear();
  if (hasLeft_) Clips(left_, 1, leftClips_);
  if (RunEvents(leftClips_)) RunEvents(clips_);
  advancing_ = false;
  if (plays != plays_) return;  // a handler started another state: its start is still to come
  // Cleared only now because RunEvents needs the flag to include events at the very start.
  current_.fresh = false;
  next_.fresh = false;
}

}  // namespace Engine
