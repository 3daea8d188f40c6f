#pragma once
// What an animator plays: parameters, states (one clip, or a 1-D blend of clips by a float
// parameter) and the transitions between them. Plain data; Resolve() checks the names and fills
// in the indices the animator runs on.

#include <memory>
#include <string>
#include <vector>

namespace Engine {

struct AnimationClip;

enum class AnimatorParameterType { Float, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  bool defaultBool = false;
};

// If / IfNot test a bool or a trigger; Greater / Less compare a float with the threshold.
enum class ConditionMode { If, IfNot, Greater, Less };

struct AnimatorCondition {
  ConditionMode mode = ConditionMode::If;
  std::string parameter;
  float threshold = 0;
  int parameterIndex = -1;  // filled by Resolve
};

struct AnimatorTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  // normalized time of the source state, kept within [0, 1]
  float duration = 0;  // seconds of cross-fade
  int fromIndex = -1;  // filled by Resolve; -1 for any state
  int toIndex = -1;

  // No condition and no exit time: it would fire in every update.
  bool AlwaysFires() const { return conditions.empty() && !hasExitTime; }
};

struct BlendMotion {
  std::shared_ptr<const AnimationClip> clip;
  float threshold = 0;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // a single clip, or
  std::string blendParameter;                 // a blend of `blend` by this float parameter
  std::vector<BlendMotion> blend;             // in threshold order
  float speed = 1;
  int blendParameterIndex = -1;  // filled by Resolve
};

struct AnimatorController {
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // any-state ones are tried first, each in order
  std::string entryState;                       // empty: the first state
  int entryIndex = -1;                          // filled by Resolve

  int FindState(const std::string& name) const;
  int FindParameter(const std::string& name) const;
  // Checks every name and fills the indices; an empty text when sound, else what is wrong (an
  // unknown state or parameter, a condition of the wrong kind, transitions that always fire in
  // a cycle).
  std::string Resolve();
};

}  // namespace Engine
