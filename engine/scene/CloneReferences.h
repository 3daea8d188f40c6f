#pragma once
// After a hierarchy is cloned, references held by the clones' registered fields (Handle<T>, lists
// and records of them, event binding targets) that point into the original hierarchy are pointed
// at the matching clones, so a clone refers to itself, not to its original.

#include <unordered_map>

namespace Engine {

class Component;
class Object;

using CloneMap = std::unordered_map<const Object*, Object*>;

void RemapClonedReferences(Component& clone, const CloneMap& clones);

}  // namespace Engine
