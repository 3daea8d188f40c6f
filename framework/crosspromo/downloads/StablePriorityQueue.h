#pragma once
// A min-priority queue of distinct items: the lowest priority comes out first, equal priorities in
// the order the items were added (an item keeps its place in that order when its priority
// changes). Items are compared with ==, ordered with std::less. Not thread-safe.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace Halvorn::CrossPromo::Downloads {

template <class T>
class StablePriorityQueue {
 public:
  // Adds `item`, or, when it is waiting already, changes its priority.
  void Enqueue(const T& item, double priority) {
    if (Contains(item)) {
      UpdatePriority(item, priority);
      return;
    }
    const Key key{priority, next_++};
    order_.emplace(key, item);
    keys_.emplace(item, key);
  }

  // The item of lowest priority, taken out; nothing when empty.
  std::optional<T> Dequeue() {
    if (order_.empty()) return std::nullopt;
    auto first = order_.begin();
    T item = std::move(first->second);
    order_.erase(first);
    keys_.erase(item);
    return item;
  }

  bool Contains(const T& item) const { return keys_.contains(item); }

  // The waiting item's priority; nothing for an item that is not waiting.
  std::optional<double> GetPriority(const T& item) const {
    const auto found = keys_.find(item);
    if (found == keys_.end()) return std::nullopt;
    return found->second.priority;
  }

  // Changes a waiting item's priority; does nothing for another item.
  void UpdatePriority(const T& item, double priority) {
    const auto found = keys_.find(item);
    if (found == keys_.end()) return;
    auto node = order_.extract(found->second);
    node.key().priority = priority;
    found->second = node.key();
    order_.insert(std::move(node));
  }

  std::size_t Count() const { return order_.size(); }
  bool Empty() const { return order_.empty(); }
  void Clear() {
    order_.clear();
    keys_.clear();
  }

  // The waiting items, most urgent first.
  std::vector<T> Items() const {
    std::vector<T> items;
    items.reserve(order_.size());
    for (const auto& [key, item] : order_) items.push_back(item);
    return items;
  }

 private:
  struct Key {
    double priority;
    std::uint64_t sequence;
    friend bool operator<(const Key& a, const Key& b) {
      if (a.priority != b.priority) return a.priority < b.priority;
      return a.sequence < b.sequence;
    }
  };

  std::map<Key, T> order_;
  std::map<T, Key> keys_;
  std::uint64_t next_ = 0;
};

}  // namespace Halvorn::CrossPromo::Downloads
