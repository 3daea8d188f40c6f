#pragma once
// Heap allocations of the benchmark program, counted by its replaced operator new, so a benchmark
// can report how many its timed loop made.

#include <benchmark/benchmark.h>

namespace Bench {

long long Allocations();
// Sets the counter `name` to the allocations made since `before`, per iteration.
void ReportAllocations(benchmark::State& state, long long before, const char* name);

}  // namespace Bench
