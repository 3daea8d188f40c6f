/*
 * Turns the names in a controller's data into indices and refuses data that does not fit together.
 * Resolve goes through the states, then the transitions with their conditions, and returns the
 * text of the first problem it meets. It also edits the data, sorting blends and bringing times
 * into range, so it has to run again after states, parameters or transitions change.
 */
#include "engine/motion/animation/AnimatorController.h"

#include <algorithm>
#include <functional>

#include "engine/motion/animation/AnimationClip.h"

namespace Engine {

int AnimatorController::FindState(const std::string& name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(const std::string& name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

namespace {

// A path of transitions that always fire and lead back to where they started; empty when none.
std::string AlwaysFiringCycle(const AnimatorController& controller) {
  const std::size_t count = controller.states.size();
  // Holds, per state, the targets of its always-firing transitions. Indices are used unchecked
  // here, so Resolve must have filled them.
  std::vector<std::vector<int>> next(count);
  for (const AnimatorTransition& t : controller.transitions) {
    if (!t.AlwaysFires()) continue;
    // An any-state transition counts as leaving every state but its target: with three states, one
    // to state 1 gives 0 -> 1 and 2 -> 1.
    for (std::size_t from = 0; from < count; ++from)
      if (t.fromIndex == static_cast<int>(from) || (t.fromIndex < 0 && t.toIndex != static_cast<int>(from)))
        next[from].push_back(t.toIndex);
  }
  std::vector<int> mark(count, 0);  // 0 unseen, 1 on the path, 2 done
  std::vector<int> path;
  std::string found;
  std::function<bool(int)> visit = [&](int state) {
    mark[state] = 1;
    path.push_back(state);
    for (int to : next[state]) {
      // Reaching a state still on the path closes a loop. With the path A, B, C and a transition
      // from C to B the text is "B -> C -> B"; A only leads in and is left out.
      if (mark[to] == 1) {
        auto start = std::find(path.begin(), path.end(), to);
        for (auto it = start; it != path.end(); ++it) found += controller.states[*it].name + " -> ";
        found += controller.states[to].name;
        return true;
      }
      if (mark[to] == 0 && visit(to)) return true;
    }
    path.pop_back();
    mark[state] = 2;
    return false;
  };
  // A loop need not be reachable from the first state, so each unseen one starts a search.
  for (std::size_t s = 0; s < count; ++s)
    if (mark[s] == 0 && visit(static_cast<int>(s))) return found;
  return {};
}

}  // namespace

std::string AnimatorController::Resolve() {
  if (states.empty()) return "a controller needs at least one state";
  // FindState gives the first match, so a repeat shows as a lower index: in A, B, A the third
  // finds 0, not 2.
  for (std::size_t i = 0; i < states.size(); ++i)
    if (FindState(states[i].name) != static_cast<int>(i)) return "two states are named \"" + states[i].name + "\"";
  entryIndex = entryState.empty() ? 0 : FindState(entryState);
  if (entryIndex < 0) return "the entry state \"" + entryState + "\" is not a state";
  for (AnimatorState& state : states) {
    if (state.blend.empty()) {
      if (!state.clip) return "state \"" + state.name + "\" has neither a clip nor a blend";
      continue;
    }
    state.blendParameterIndex = FindParameter(state.blendParameter);
    if (state.blendParameterIndex < 0 || parameters[state.blendParameterIndex].type != AnimatorParameterType::Float)
      return "state \"" + state.name + "\" blends by \"" + state.blendParameter + "\", which is not a float parameter";
    // Stable, so motions with equal thresholds keep their given order.
    std::stable_sort(state.blend.begin(), state.blend.end(),
                     [](const BlendMotion& a, const BlendMotion& b) { return a.threshold < b.threshold; });
    for (const BlendMotion& motion : state.blend)
      if (!motion.clip) return "state \"" + state.name + "\" blends a missing clip";
  }
  for (AnimatorTransition& t : transitions) {
    const std::string what = "the transition " +
                             (t.from.empty() ? std::string("from any state") : "from \"" + t.from + "\"") + " to \"" +
                             t.to + "\"";
    // -1 means any state, so a name that is not found must be refused rather than left as -1.
    t.fromIndex = t.from.empty() ? -1 : FindState(t.from);
    if (!t.from.empty() && t.fromIndex < 0) return what + ": \"" + t.from + "\" is not a state";
    t.toIndex = FindState(t.to);
    if (t.toIndex < 0) return what + ": \"" + t.to + "\" is not a state";
    t.exitTime = std::clamp(t.exitTime, 0.0f, 1.0f);
    t.duration = std::max(t.duration, 0.0f);
    for (AnimatorCondition& c : t.conditions) {
      c.parameterIndex = FindParameter(c.parameter);
      if (c.parameterIndex < 0) return what + ": \"" + c.parameter + "\" is not a parameter";
      const bool isFloat = parameters[c.parameterIndex].type == AnimatorParameterType::Float;
      const bool comparing = c.mode == ConditionMode::Greater || c.mode == ConditionMode::Less;
      if (isFloat != comparing)
        return what + ": \"" + c.parameter + "\" is " +
               (isFloat ? "a float, compared with Greater or Less" : "a bool or trigger, tested with If or IfNot");
    }
  }
  // Comes last because the search indexes its tables with toIndex.
  const std::string cycle = AlwaysFiringCycle(*this);
  if (!cycle.empty()) return "transitions without condition or exit time fire in a cycle: " + cycle;
  return {};
}

}  // namespace Engine
