#pragma once
// Plays a controller's state machine, or one clip directly, on its object and the children the
// clips bind. The animator system advances every enabled animator once per frame at the motion
// slot, by game time or, with UpdateMode::UnscaledTime, by real time; Advance() does one step by
// hand (tests, or a owner that runs its animators on its own clock while they are disabled).
//
// One step: the playing state (and the one faded to) moves on; a cross-fade that has run its
// duration ends; otherwise at most one transition starts (any-state ones first, each in order; a
// trigger it tests is used up); the pose is written, blending the weights; then the events the
// step passed run in time order. An event whose handler destroys the object or disables the
// animator ends the step: no later event runs.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/motion/AnimationCurve.h"
#include "engine/motion/animation/AnimatedField.h"
#include "engine/resources/AssetRef.h"
#include "engine/scene/Component.h"

namespace Engine {

struct AnimationClip;
struct AnimatorController;
void RegisterAnimationTypes();

class Animator : public Component {
 public:
  enum class UpdateMode { Normal, UnscaledTime };

  // A controller that does not resolve is refused with an error; the animator keeps what it had.
  void SetController(std::shared_ptr<AnimatorController> controller);
  const std::shared_ptr<AnimatorController>& Controller() const { return controller_; }
  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  UpdateMode GetUpdateMode() const { return updateMode_; }
  void SetUpdateMode(UpdateMode mode) { updateMode_ = mode; }

  // Unknown parameter names, and names of another kind, are reported and change nothing.
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  // Starts the state from its beginning, even when it is playing; ends any cross-fade.
  void Play(std::string_view state);
  // Plays the clip from its beginning in place of the controller's states until Play(state).
  void Play(std::shared_ptr<const AnimationClip> clip);
  // The playing state's name ("" for a clip played directly or before the first step).
  std::string CurrentStateName() const;
  // Time in the playing state as a fraction of its length (past 1 once a clip has ended or looped).
  float NormalizedTime() const { return current_.normalized; }
  bool IsInTransition() const { return fading_; }

  // One step; a step asked for by an event handler of this animator is refused with an error.
  void Advance(float deltaSeconds);

  // A controller named in a scene file is taken up here.
  void Awake() override;

 private:
  friend void RegisterAnimationTypes();
  struct Playing {
    int state = -1;
    std::shared_ptr<const AnimationClip> clip;  // a clip played directly
    float normalized = 0;
    float previous = 0;
    bool fresh = true;  // not advanced yet: events at its start are still to run
  };
  struct Weighted {
    const AnimationClip* clip;
    float weight;
    const Playing* playing;
    int curves = -1;  // the clip's entry in clipCurves_, once bound
  };
  struct Channel {
    AnimatedField field;
    int base;  // its first slot in pose_
  };
  struct BoundCurve {
    int slot;
    const AnimationCurve* curve;  // owned by the clip
    AnimationCurve::Piece piece;  // the stretch of the curve the clip's time was last in
  };

  static Playing StateAt(int state);
  float StateLength(const Playing& playing) const;
  bool StateLoops(const Playing& playing) const;
  // Calls visit(clip, weight) for each clip the state plays, with its share of `weight`.
  template <typename Visit>
  void ForEachClip(const Playing& playing, float weight, Visit&& visit) const;
  void Clips(const Playing& playing, float weight, std::vector<Weighted>& out) const;
  void Step(Playing& playing, float delta, float length) const;
  bool Holds(const struct AnimatorTransition& transition) const;
  bool TryTransition();  // whether one started
  void Start(int state, float duration);
  void Leave();  // keeps the playing state as the one left in this step
  int CurvesOf(const AnimationClip& clip);
  void WritePose(std::vector<Weighted>& clips);
  bool RunEvents(const std::vector<Weighted>& clips);
  int Parameter(std::string_view name, int kind, const char* action) const;
  void ResetParameters();

  std::shared_ptr<AnimatorController> controller_;
  float speed_ = 1;
  UpdateMode updateMode_ = UpdateMode::Normal;
  std::vector<float> values_;  // per parameter: the float, or 1 for a set bool or trigger
  Playing current_;
  Playing next_;
  bool fading_ = false;
  float fadeElapsed_ = 0;
  float fadeDuration_ = 0;
  bool started_ = false;
  unsigned plays_ = 0;  // counts state changes, so events of a replaced state stop

  std::vector<Channel> channels_;
  std::vector<std::pair<const AnimationClip*, std::vector<BoundCurve>>> clipCurves_;  // per clip, bound once
  std::vector<float> pose_;      // per slot the weighted sum of the curves, then per slot their weight
  std::vector<Weighted> clips_;  // this step's clips and weights
  Playing left_;                 // the state this step left, when it left one
  bool hasLeft_ = false;
  std::vector<Weighted> leftClips_;
  bool advancing_ = false;
  AssetRef<AnimatorController> controllerRef_;
};

}  // namespace Engine
