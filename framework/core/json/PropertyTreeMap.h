#pragma once
// An insertion-ordered map from text keys (exact, case-sensitive comparison) to values: the storage
// of one property-tree node. Removing an entry and adding it again moves it to the end. Small maps
// are searched linearly; larger ones keep an open-addressing index of entry positions, so building
// a large array or object stays linear.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Halvorn {

template <typename V>
class PropertyTreeMap {
 public:
  struct Entry {
    std::string key;
    V value;
  };
  using const_iterator = typename std::vector<Entry>::const_iterator;

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  const V* Find(std::string_view key) const {
    const std::size_t position = Position(key);
    return position == kMissing ? nullptr : &entries_[position].value;
  }
  bool Contains(std::string_view key) const { return Position(key) != kMissing; }

  // The caller makes sure the key is not present yet.
  void Add(std::string key, V value) {
    if (entries_.empty()) entries_.reserve(kFirstCapacity);
    entries_.push_back(Entry{std::move(key), std::move(value)});
    if (index_) {
      if (entries_.size() * 2 > index_->size()) {
        RebuildIndex();
      } else {
        Insert(entries_.size() - 1);
      }
    } else if (entries_.size() > kLinearLimit) {
      RebuildIndex();
    }
  }

  // Moves the entries, in order, into a map allocated to their exact number, and leaves this map
  // empty with its capacity kept: one map can then gather the entries of many nodes in turn without
  // each node's storage growing step by step.
  PropertyTreeMap MoveOutExact() {
    PropertyTreeMap exact;
    exact.entries_.reserve(entries_.size());
    std::move(entries_.begin(), entries_.end(), std::back_inserter(exact.entries_));
    if (exact.entries_.size() > kLinearLimit) exact.RebuildIndex();
    Clear();
    return exact;
  }

  // Removes every entry and keeps the capacity.
  void Clear() {
    entries_.clear();
    index_.reset();
  }

  bool Remove(std::string_view key) {
    const std::size_t position = Position(key);
    if (position == kMissing) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    if (entries_.size() > kLinearLimit) {
      RebuildIndex();
    } else {
      index_.reset();
    }
    return true;
  }

 private:
  static constexpr std::size_t kLinearLimit = 8;
  static constexpr std::size_t kFirstCapacity = 4;  // most nodes are small: skip the 1, 2 steps
  static constexpr std::size_t kMissing = static_cast<std::size_t>(-1);

  static std::size_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

  std::size_t Position(std::string_view key) const {
    if (!index_) {
      for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].key == key) return i;
      }
      return kMissing;
    }
    const std::vector<std::uint32_t>& index = *index_;
    const std::size_t mask = index.size() - 1;
    for (std::size_t slot = Hash(key) & mask;; slot = (slot + 1) & mask) {
      const std::uint32_t stored = index[slot];
      if (stored == 0) return kMissing;
      if (entries_[stored - 1].key == key) return stored - 1;
    }
  }

  // Slots hold position + 1; 0 marks a free slot.
  void Insert(std::size_t position) {
    std::vector<std::uint32_t>& index = *index_;
    const std::size_t mask = index.size() - 1;
    std::size_t slot = Hash(entries_[position].key) & mask;
    while (index[slot] != 0) slot = (slot + 1) & mask;
    index[slot] = static_cast<std::uint32_t>(position + 1);
  }

  void RebuildIndex() {
    std::size_t capacity = 16;
    while (capacity < entries_.size() * 4) capacity *= 2;
    if (!index_) index_ = std::make_unique<std::vector<std::uint32_t>>();
    index_->assign(capacity, 0);
    for (std::size_t i = 0; i < entries_.size(); ++i) Insert(i);
  }

  std::vector<Entry> entries_;
  // Held apart so that the many small maps stay small: a tree node then fits the allocator's
  // smallest size classes.
  std::unique_ptr<std::vector<std::uint32_t>> index_;
};

}  // namespace Halvorn
