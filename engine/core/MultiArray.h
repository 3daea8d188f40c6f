#pragma once
// A fixed-size array of one or more dimensions, elements stored with the last index running
// fastest. Unlike a list its length is set when it is made (or reshaped as a whole), which is what
// serialization and configuration patches rely on to tell the two apart.

#include <array>
#include <cstddef>
#include <functional>
#include <numeric>
#include <type_traits>
#include <vector>

namespace Engine {

template <class T, std::size_t Rank = 1>
class MultiArray {
  static_assert(Rank >= 1, "A MultiArray has at least one dimension.");
  static_assert(!std::is_same_v<T, bool>, "MultiArray<bool> has no addressable elements; use char.");

 public:
  using Lengths = std::array<std::size_t, Rank>;

  MultiArray() { lengths_.fill(0); }
  explicit MultiArray(const Lengths& lengths) : lengths_(lengths), elements_(Count(lengths)) {}
  // A one-dimensional array holding `values`.
  MultiArray(std::initializer_list<T> values) requires(Rank == 1) : lengths_{values.size()}, elements_(values) {}

  static constexpr std::size_t RankCount() { return Rank; }
  const Lengths& GetLengths() const { return lengths_; }
  std::size_t Length(std::size_t dimension) const { return lengths_[dimension]; }
  std::size_t Size() const { return elements_.size(); }

  template <class... I>
  T& operator()(I... indices) {
    static_assert(sizeof...(I) == Rank, "Give one index per dimension.");
    return elements_[Flat({static_cast<std::size_t>(indices)...})];
  }
  template <class... I>
  const T& operator()(I... indices) const {
    static_assert(sizeof...(I) == Rank, "Give one index per dimension.");
    return elements_[Flat({static_cast<std::size_t>(indices)...})];
  }
  // Elements in storage order.
  T& At(std::size_t flatIndex) { return elements_[flatIndex]; }
  const T& At(std::size_t flatIndex) const { return elements_[flatIndex]; }

  // Replaces the contents by default elements of the given lengths.
  void Reshape(const Lengths& lengths) {
    lengths_ = lengths;
    elements_.assign(Count(lengths), T{});
  }

  friend bool operator==(const MultiArray&, const MultiArray&) = default;

 private:
  static std::size_t Count(const Lengths& lengths) {
    return std::accumulate(lengths.begin(), lengths.end(), std::size_t{1}, std::multiplies<>());
  }
  std::size_t Flat(const Lengths& indices) const {
    std::size_t flat = 0;
    for (std::size_t d = 0; d < Rank; ++d) flat = flat * lengths_[d] + indices[d];
    return flat;
  }

  Lengths lengths_;
  std::vector<T> elements_;
};

}  // namespace Engine
