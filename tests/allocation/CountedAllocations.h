#pragma once
// The allocation tests' program replaces the global allocator with one that counts, on every
// thread, while a CountedAllocations lives (one at a time).

namespace Halvorn::Testing {

class CountedAllocations {
 public:
  CountedAllocations();
  ~CountedAllocations();
  CountedAllocations(const CountedAllocations&) = delete;
  CountedAllocations& operator=(const CountedAllocations&) = delete;
  // Ends the count; the allocations made since it began.
  long Stop();
};

}  // namespace Halvorn::Testing
