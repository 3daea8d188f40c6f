#pragma once
// Generic sequence and list helpers, among them the dependency sort used by start-up and by the
// data service.

#include <algorithm>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/scene/GameObject.h"

namespace Halvorn {

namespace detail {

template <class T>
concept Hashable = requires(const T& value) {
  { std::hash<T>{}(value) } -> std::convertible_to<std::size_t>;
};

// Membership by hash where the items allow it, else by equality.
template <class T>
class ItemSet {
 public:
  bool Contains(const T& item) const {
    if constexpr (Hashable<T>)
      return set_.count(item) != 0;
    else
      return std::find(set_.begin(), set_.end(), item) != set_.end();
  }
  void Add(const T& item) {
    if constexpr (Hashable<T>)
      set_.insert(item);
    else
      set_.push_back(item);
  }

 private:
  std::conditional_t<Hashable<T>, std::unordered_set<T>, std::vector<T>> set_;
};

// The text form of an item for messages.
template <class T>
std::string ItemText(const T& item) {
  if constexpr (std::is_convertible_v<const T&, std::string>) {
    return std::string(item);
  } else if constexpr (requires {
                         { item.ToString() } -> std::convertible_to<std::string>;
                       }) {
    return item.ToString();
  } else if constexpr (requires {
                         { item->ToString() } -> std::convertible_to<std::string>;
                       }) {
    return item ? std::string(item->ToString()) : std::string("null");
  } else if constexpr (std::is_arithmetic_v<T>) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, item);
    return std::string(buffer, result.ptr);
  } else {
    return "item";
  }
}

}  // namespace detail

class ExtensionMethods {
 public:
  // Every item after all of its dependencies; independent items keep their source order and
  // dependencies missing from `source` are added too. `dependencies(item)` gives an iterable of
  // items. A cycle throws std::runtime_error "Cyclic dependency found on item '<item>'" when
  // `throwOnCycle`, else it is broken where it closes.
  template <class T, class Dependencies>
  static std::vector<T> TopologicalSort(const std::vector<T>& source, Dependencies&& dependencies,
                                        bool throwOnCycle = true) {
    std::vector<T> sorted;
    detail::ItemSet<T> visited;
    detail::ItemSet<T> done;
    std::function<void(const T&)> visit = [&](const T& item) {
      if (visited.Contains(item)) {
        if (throwOnCycle && !done.Contains(item))
          throw std::runtime_error("Cyclic dependency found on item '" + detail::ItemText(item) + "'");
        return;
      }
      visited.Add(item);
      for (const auto& dependency : dependencies(item)) visit(dependency);
      sorted.push_back(item);
      done.Add(item);
    };
    for (const T& item : source) visit(item);
    return sorted;
  }

  template <class T>
  static std::vector<T> Yield(T item) {
    return {std::move(item)};
  }

  // The first element of each key, in order.
  template <class T, class KeySelector>
  static std::vector<T> DistinctBy(const std::vector<T>& source, KeySelector&& keySelector) {
    using Key = std::remove_cvref_t<std::invoke_result_t<KeySelector&, const T&>>;
    std::vector<T> result;
    detail::ItemSet<Key> seen;
    for (const T& item : source) {
      Key key = keySelector(item);
      if (seen.Contains(key)) continue;
      seen.Add(key);
      result.push_back(item);
    }
    return result;
  }

  // The last element; the type's default (null for pointers) for a missing or empty list.
  template <class T>
  static T Last(const std::vector<T>* list) {
    return list && !list->empty() ? list->back() : T{};
  }
  template <class T>
  static T Last(const std::vector<T>& list) {
    return Last(&list);
  }

  // Does nothing when either index is outside the list.
  template <class T>
  static void Swap(std::vector<T>& list, std::ptrdiff_t indexA, std::ptrdiff_t indexB) {
    const auto count = static_cast<std::ptrdiff_t>(list.size());
    if (indexA < 0 || indexB < 0 || indexA >= count || indexB >= count) return;
    std::swap(list[static_cast<std::size_t>(indexA)], list[static_cast<std::size_t>(indexB)]);
  }

  // In place: for n from the count down to 2, swaps position n - 1 with a uniform pick in [0, n).
  template <class T, class Random>
  static void Shuffle(std::vector<T>& list, Random& random) {
    for (std::size_t n = list.size(); n >= 2; --n) {
      std::uniform_int_distribution<std::size_t> pick(0, n - 1);
      std::swap(list[pick(random)], list[n - 1]);
    }
  }
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    thread_local std::mt19937 random{std::random_device{}()};
    Shuffle(list, random);
  }

  // For each child of the component's object in child order: the child's T when it has one (its
  // subtree is not searched further), else the same search on that child. Empty for null.
  template <class T>
  static std::vector<T*> GetFirstComponents(const Engine::Component* component) {
    std::vector<T*> found;
    if (component) CollectFirstComponents(component->GetTransform(), found);
    return found;
  }

 private:
  template <class T>
  static void CollectFirstComponents(const Engine::Transform& parent, std::vector<T*>& found) {
    for (int i = 0; i < parent.ChildCount(); ++i) {
      const Engine::Transform& child = *parent.GetChild(i);
      if (T* component = child.GetComponent<T>())
        found.push_back(component);
      else
        CollectFirstComponents(child, found);
    }
  }
};

}  // namespace Halvorn
