// Closest-point queries on a 500 m winding road: the path's own tree over its segments against a nanoflann
// k-d tree over the same vertex path (nearest vertex, then projected onto its two adjacent
// segments, so both answer the same query). Allocations in the timed loop are reported per query.

#include <benchmark/benchmark.h>

#include <cmath>
#include <nanoflann.hpp>
#include <random>
#include <vector>

#include "bench/engine/CountedAllocations.h"
#include "engine/motion/SegmentTree.h"
#include "engine/motion/VertexPath.h"

namespace {

// One iteration answers this many queries, so the allocation counters are named for 1000. Changing
// the number means renaming them too.
constexpr int kQueries = 1000;

Engine::VertexPath Road() {
  // 21 points, 25 apart in z, from 0 to 500. At i = 4, z is 100, x is 30 * sin(1.67), about 29.9,
  // and y is 4 * sin(1.11), about 3.6.
  std::vector<Engine::Vector3> points;
  for (int i = 0; i <= 20; ++i) {
    const float z = 25.0f * static_cast<float>(i);
    points.push_back({30 * std::sin(z / 60), 4 * std::sin(z / 90), z});
  }
  return Engine::VertexPath(points, false, 0.5f);
}

// Points around the road, as cars on and beside it would ask.
std::vector<Engine::Vector3> Queries(const Engine::VertexPath& path) {
  // The fixed seed gives both benchmarks the same points. Each lies up to 12 off the road in x and
  // z, but only up to 3 in height.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> along(0, path.Length()), off(-12, 12);
  std::vector<Engine::Vector3> queries;
  for (int i = 0; i < kQueries; ++i)
    queries.push_back(path.PointAtDistance(along(random)) + Engine::Vector3{off(random), off(random) / 4, off(random)});
  return queries;
}

struct VertexCloud {
  // Only a reference, so the path that owns the vertices has to outlive both the cloud and the
  // tree built over it.
  const std::vector<Engine::Vector3>& vertices;
  std::size_t kdtree_get_point_count() const { return vertices.size(); }
  float kdtree_get_pt(std::size_t i, std::size_t dim) const {
    const Engine::Vector3& v = vertices[i];
    return dim == 0 ? v.x : (dim == 1 ? v.y : v.z);
  }
  template <class Box>
  bool kdtree_get_bbox(Box&) const {
    // Returning false tells nanoflann to compute the bounding box from the points itself.
    return false;
  }
};

void BM_SplineClosest_ours(benchmark::State& state) {
  const Engine::VertexPath path = Road();
  const std::vector<Engine::Vector3> queries = Queries(path);
  // Read after the road and the queries are made, so their allocations aren't counted.
  const long long before = Bench::Allocations();
  for (auto _ : state) {
    for (const Engine::Vector3& q : queries) benchmark::DoNotOptimize(path.ClosestPoint(q));
  }
  Bench::ReportAllocations(state, before, "allocs_per_1000_queries");
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_SplineClosest_ours);

void BM_SplineClosest_nanoflann(benchmark::State& state) {
  const Engine::VertexPath path = Road();
  const std::vector<Engine::Vector3> queries = Queries(path);
  const std::vector<Engine::Vector3>& v = path.Vertices();
  VertexCloud cloud{v};
  using Tree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, VertexCloud>, VertexCloud, 3>;
  // Leaves hold up to 10 points. The index is built before timing starts, so only the searches are
  // measured.
  Tree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  tree.buildIndex();
  const long long before = Bench::Allocations();
  for (auto _ : state) {
    for (const Engine::Vector3& q : queries) {
      const float at[3] = {q.x, q.y, q.z};
      unsigned index = 0;
      float distance = 0;
      tree.knnSearch(at, 1, &index, &distance);
      const std::size_t nearest = index;
      float t = 0;
      Engine::Vector3 best = v[nearest];
      // Starting at infinity lets the first projected segment replace the vertex as the best
      // answer.
      float bestDistance = INFINITY;
      // Vertex n joins segments n - 1 and n. At vertex 0 both entries are segment 0, which is
      // merely projected twice. At the last vertex, say 4 of 5, segment 4 would need vertex 5 and
      // is skipped, leaving segment 3.
      for (std::size_t s : {nearest == 0 ? nearest : nearest - 1, nearest}) {
        if (s + 1 >= v.size()) continue;
        const Engine::Vector3 p = Engine::SegmentTree::ProjectOnSegment(v[s], v[s + 1], q, t);
        // Squared lengths order the same way as lengths and save a square root.
        if ((p - q).SqrMagnitude() < bestDistance) {
          bestDistance = (p - q).SqrMagnitude();
          best = p;
        }
      }
      benchmark::DoNotOptimize(best);
    }
  }
  Bench::ReportAllocations(state, before, "allocs_per_1000_queries");
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_SplineClosest_nanoflann);

}  // namespace
