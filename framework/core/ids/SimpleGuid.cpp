/*
 * Makes identifiers in two ways: by random draws from one generator that the whole process shares
 * behind a mutex, and by counting, where a text is incremented like a base-62 number. Counting
 * keeps no state here, so the caller holds the last identifier and passes it back to get the next.
 */
#include "framework/core/ids/SimpleGuid.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <random>
#include <stdexcept>

namespace Halvorn::Utility {

namespace {

// One generator for the process, seeded once: generators seeded from the clock on every call
// repeat their identifiers when called in quick succession.
std::string RandomChars(int length) {
  static std::mutex mutex;
  static std::mt19937_64 generator{[] {
    std::random_device device;
    std::seed_seq seed{static_cast<std::uint64_t>(device()), static_cast<std::uint64_t>(device()),
                       static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
    return std::mt19937_64(seed);
  }()};
  // Both bounds are inclusive, hence size() - 1: indices run from 0 to 61.
  std::uniform_int_distribution<std::size_t> pick(0, SimpleGuid::Chars.size() - 1);
  std::string id;
  id.reserve(static_cast<std::size_t>(length));
  // Drawing changes the shared generator, so the lock is held across the whole loop.
  std::lock_guard lock(mutex);
  for (int i = 0; i < length; ++i) id += SimpleGuid::Chars[pick(generator)];
  return id;
}

}  // namespace

std::string SimpleGuid::NewGuid(int length) { return length > 0 ? RandomChars(length) : std::string(); }

std::string SimpleGuid::FirstGuid(int length) {
  return std::string(static_cast<std::size_t>(std::max(length, 0)), Chars.front());
}

std::string SimpleGuid::NextGuid(std::string_view previousGuid) { return NextGuid(previousGuid, -1); }

std::string SimpleGuid::NextGuid(std::string_view previousGuid, int maxLength) {
  if (previousGuid.empty()) return std::string(1, Chars.front());
  std::string next(previousGuid);
  // The trailing run of "z" is what carries: in "A9zz" the position is 1, "9" becomes "A" and the
  // rest resets, giving "AA00".
  const std::size_t position = next.find_last_not_of(Chars.back());
  if (position != std::string::npos) {
    // A character outside the alphabet counts as the one before the first, so it becomes "0".
    const std::size_t index = Chars.find(next[position]);
    next[position] = index == std::string_view::npos ? Chars.front() : Chars[index + 1];
    for (std::size_t i = position + 1; i < next.size(); ++i) next[i] = Chars.front();
    return next;
  }
  // Reached only when the whole text is "z": "zz" throws for a maxLength of 2 and becomes "000"
  // for 3 or -1.
  if (maxLength >= 1 && next.size() >= static_cast<std::size_t>(maxLength)) {
    throw std::length_error("Unable to create next guid within provided length.");
  }
  return FirstGuid(static_cast<int>(next.size()) + 1);
}

std::string SimpleGuid::NextGuidOfLength(std::string_view previousGuid, int length) {
  if (previousGuid.empty() || previousGuid.size() < static_cast<std::size_t>(std::max(length, 0))) {
    return FirstGuid(length);
  }
  return NextGuid(previousGuid, length);
}

}  // namespace Halvorn::Utility
