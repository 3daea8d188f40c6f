/*
 * Turns control points into an evenly spaced polyline and answers queries on it. The constructor
 * merges repeated points, samples a dense curve, resamples it at one step, then measures
 * distances, builds frames and fills the segment tree, in that order because each stage reads the
 * one before. Distance and time queries go through ResolveDistance and PlaceAt to a vertex index
 * and a fraction, then mix the two neighbouring vertices. Closest-point queries ask the tree for a
 * segment and turn the hit back into a distance along the path.
 */
#include "engine/motion/VertexPath.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Quaternion.h"

namespace Engine {

namespace {

// Consecutive points closer than this are one point.
constexpr float kSamePoint = 1e-5f;
// Dense samples per segment before the even resampling; far finer than any vertex spacing.
constexpr int kSamplesPerMetre = 8;
constexpr int kMinSamplesPerSegment = 16;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Each point is compared with the last one kept, not the last one read, so a run of tiny steps
// still yields a point once it has moved far enough.
std::vector<Vector3> DistinctPoints(const std::vector<Vector3>& points, bool closed) {
  std::vector<Vector3> distinct;
  for (const Vector3& p : points) {
    if (!Finite(p)) continue;
    if (distinct.empty() || (p - distinct.back()).SqrMagnitude() > kSamePoint * kSamePoint) distinct.push_back(p);
  }
  // The caller may repeat the first point at the end; DenseCurve closes the loop by index, so the
  // repeat would add a segment of almost no length.
  if (closed)
    while (distinct.size() > 1 && (distinct.back() - distinct.front()).SqrMagnitude() <= kSamePoint * kSamePoint)
      distinct.pop_back();
  return distinct;
}

// One centripetal Catmull-Rom segment from p1 to p2 (Barry and Goldman's pyramid), at u in 0..1.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float u) {
  // A knot interval is the square root of the distance, so points 4 apart are 2 apart in t. The
  // floor keeps the divisions in mix away from zero.
  auto knot = [](const Vector3& a, const Vector3& b) { return std::max(std::sqrt((b - a).Magnitude()), 1e-4f); };
  const float t0 = 0, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
  const float t = t1 + (t2 - t1) * u;
  auto mix = [](const Vector3& a, const Vector3& b, float ta, float tb, float tt) {
    return a * ((tb - tt) / (tb - ta)) + b * ((tt - ta) / (tb - ta));
  };
  // At u = 0, t equals t1, so a1, a2 and b1 all come out as p1 and so does the result; at u = 1
  // the same happens with p2. The curve therefore passes through its control points.
  const Vector3 a1 = mix(p0, p1, t0, t1, t), a2 = mix(p1, p2, t1, t2, t), a3 = mix(p2, p3, t2, t3, t);
  const Vector3 b1 = mix(a1, a2, t0, t2, t), b2 = mix(a2, a3, t1, t3, t);
  return mix(b1, b2, t1, t2, t);
}

// The curve through the points as a dense polyline; a closed one ends where it starts.
std::vector<Vector3> DenseCurve(const std::vector<Vector3>& p, bool closed) {
  // Needs at least two points, since the open ends read p[1] and p[n - 2]. Four points give three
  // segments when open and four when closed, the last one leading back to p[0].
  const std::size_t n = p.size();
  const std::size_t segments = closed ? n : n - 1;
  // Neighbour lookup that accepts indices outside the list: on a closed path of four points, -1
  // reads point 3 and 5 reads point 1.
  auto at = [&](long i) -> Vector3 {
    if (closed) return p[static_cast<std::size_t>((i % static_cast<long>(n) + static_cast<long>(n)) % n)];
    // Open ends continue straight, mirrored through the end point.
    if (i < 0) return p[0] * 2 - p[1];
    if (i >= static_cast<long>(n)) return p[n - 1] * 2 - p[n - 2];
    return p[static_cast<std::size_t>(i)];
  };
  std::vector<Vector3> dense{p[0]};
  for (std::size_t s = 0; s < segments; ++s) {
    const long i = static_cast<long>(s);
    const Vector3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    // A 1 metre chord would get 8 samples and is raised to 16; a 5 metre chord gets 40. Sampling
    // starts at k = 1 because the segment's first point is already the last one in the list.
    const int samples = std::max(kMinSamplesPerSegment, static_cast<int>(Vector3::Distance(p1, p2) * kSamplesPerMetre));
    for (int k = 1; k <= samples; ++k) dense.push_back(CatmullRom(p0, p1, p2, p3, static_cast<float>(k) / samples));
  }
  return dense;
}

float Wrap(float value, float period) {
  // fmod keeps the sign of its first argument: with a period of 10, -3 stays -3 and is then lifted
  // to 7.
  const float r = std::fmod(value, period);
  return r < 0 ? r + period : r;
}

}  // namespace

VertexPath::VertexPath(const std::vector<Vector3>& points, bool closed, float spacing) : closed_(closed) {
  const std::vector<Vector3> distinct = DistinctPoints(points, closed);
  if (distinct.size() < 2) {
    vertices_ = distinct;
    closed_ = false;
  } else {
    const std::vector<Vector3> dense = DenseCurve(distinct, closed);
    std::vector<float> along(dense.size(), 0.0f);
    for (std::size_t i = 1; i < dense.size(); ++i) along[i] = along[i - 1] + Vector3::Distance(dense[i - 1], dense[i]);
    const float total = along.back();
    // A spacing that is not finite falls back to half a metre.
    const float wanted = std::max(std::isfinite(spacing) ? spacing : 0.5f, 1e-3f);
    // The count is rounded to a whole number and the step derived from it, so the last vertex
    // lands on the end: 10.2 metres at a spacing of 0.5 give 20 steps of 0.51.
    const std::size_t count = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(total / wanted)));
    step_ = total / static_cast<float>(count);
    // j only moves forward because d grows with v, so the whole resampling is one pass over the
    // dense points.
    std::size_t j = 0;
    for (std::size_t v = 0; v <= count; ++v) {
      const float d = v == count ? total : step_ * static_cast<float>(v);
      while (j + 2 < dense.size() && along[j + 1] < d) ++j;
      const float span = along[j + 1] - along[j];
      const float t = span > 0 ? std::clamp((d - along[j]) / span, 0.0f, 1.0f) : 0.0f;
      vertices_.push_back(Vector3::LerpUnclamped(dense[j], dense[j + 1], t));
    }
    // Copied so that the two ends are equal exactly, not just within rounding.
    if (closed_) vertices_.back() = vertices_.front();
  }
  // Measured again between the final vertices, because their chords cut the curve's corners and
  // are slightly shorter than step_. Length and all queries use these distances.
  distances_.assign(vertices_.size(), 0.0f);
  for (std::size_t i = 1; i < vertices_.size(); ++i)
    distances_[i] = distances_[i - 1] + Vector3::Distance(vertices_[i - 1], vertices_[i]);
  length_ = distances_.empty() ? 0.0f : distances_.back();
  // A path without length keeps one vertex at most, so the queries' vertex count checks also keep
  // them from dividing by a zero step_.
  if (length_ <= 0) {
    vertices_.resize(std::min<std::size_t>(vertices_.size(), 1));
    distances_.resize(vertices_.size());
    length_ = 0;
    step_ = 0;
  }
  // The frames need distances_ and length_, which are final only now.
  BuildFrames();
  tree_.Build(vertices_);
}

void VertexPath::BuildFrames() {
  const std::size_t n = vertices_.size();
  tangents_.assign(n, Vector3::Forward());
  normals_.assign(n, Vector3::Right());
  if (n < 2) return;
  for (std::size_t i = 0; i < n; ++i) {
    Vector3 ahead;
    // Tangents are central differences. On a closed path the last vertex repeats the first, so the
    // neighbours across the seam are 1 and n - 2, and both ends get the same tangent.
    if (closed_ && (i == 0 || i == n - 1))
      ahead = vertices_[1] - vertices_[n - 2];
    else
      ahead = vertices_[std::min(i + 1, n - 1)] - vertices_[i == 0 ? 0 : i - 1];
    if (ahead.SqrMagnitude() > 0) tangents_[i] = ahead.Normalized();
  }
  // The first normal is the flat right-hand side; a path starting straight up or down takes +x.
  Vector3 right = Vector3::Cross(Vector3::Up(), tangents_[0]);
  if (right.SqrMagnitude() < 1e-8f) right = Vector3::Cross(tangents_[0], Vector3::Forward());
  normals_[0] = right.Normalized();
  // Double reflection (Wang, Juttler, Zheng and Liu): each frame reflected onto the next tangent.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Vector3 v1 = vertices_[i + 1] - vertices_[i];
    const float c1 = v1.SqrMagnitude();
    // Coinciding vertices define no mirror plane and would divide by zero, so the frame is carried
    // over.
    if (c1 <= 0) {
      normals_[i + 1] = normals_[i];
      continue;
    }
    // The first reflection swaps the two vertices; the second, below, takes the reflected tangent
    // onto the next vertex's tangent, and the normal follows both.
    const Vector3 rL = normals_[i] - v1 * (2 / c1 * Vector3::Dot(v1, normals_[i]));
    const Vector3 tL = tangents_[i] - v1 * (2 / c1 * Vector3::Dot(v1, tangents_[i]));
    const Vector3 v2 = tangents_[i + 1] - tL;
    const float c2 = v2.SqrMagnitude();
    const Vector3 r = c2 > 0 ? rL - v2 * (2 / c2 * Vector3::Dot(v2, rL)) : rL;
    // Projecting and normalising again stops rounding errors from building up along the path.
    const Vector3 flat = Vector3::ProjectOnPlane(r, tangents_[i + 1]);
    normals_[i + 1] = flat.SqrMagnitude() > 0 ? flat.Normalized() : normals_[i];
  }
  if (!closed_) return;
  // Spread the twist the loop gathered so its last frame is its first again.
  const float twist = Vector3::SignedAngle(normals_[n - 1], normals_[0], tangents_[0]);
  // Each vertex turns by its share of the length: with a twist of 40, the one halfway turns by 20
  // and the last by all 40.
  for (std::size_t i = 1; i < n; ++i) {
    const float share = twist * (distances_[i] / length_);
    normals_[i] = (Quaternion::AngleAxis(share, tangents_[i]) * normals_[i]).Normalized();
  }
  normals_[n - 1] = normals_[0];
}

// On a path of length 10, a distance of 12 reads 2 with Loop and 10 with Stop, while exactly 10
// reads 0 with Loop. Loop also wraps on an open path, where it jumps from the end to the start.
float VertexPath::ResolveDistance(float distance, EndOfPath end) const {
  if (!std::isfinite(distance) || length_ <= 0) return 0;
  if (end == EndOfPath::Loop) return Wrap(distance, length_);
  return std::clamp(distance, 0.0f, length_);
}

VertexPath::Place VertexPath::PlaceAt(float distance, EndOfPath end) const {
  if (vertices_.size() < 2) return {};
  const float d = ResolveDistance(distance, end);
  // Even spacing puts the vertex before any distance at d / step, give or take rounding.
  std::size_t i = std::min(static_cast<std::size_t>(d / step_), vertices_.size() - 2);
  while (i > 0 && distances_[i] > d) --i;
  while (i + 2 < vertices_.size() && distances_[i + 1] < d) ++i;
  // The index is at most the last vertex but one, so index + 1 exists for every caller.
  const float span = distances_[i + 1] - distances_[i];
  return {i, span > 0 ? std::clamp((d - distances_[i]) / span, 0.0f, 1.0f) : 0.0f};
}

Vector3 VertexPath::PointAtDistance(float distance, EndOfPath end) const {
  if (vertices_.empty()) return Vector3::Zero();
  if (vertices_.size() == 1) return vertices_[0];
  const Place p = PlaceAt(distance, end);
  return Vector3::LerpUnclamped(vertices_[p.index], vertices_[p.index + 1], p.t);
}

Vector3 VertexPath::DirectionAtDistance(float distance, EndOfPath end) const {
  if (vertices_.size() < 2) return Vector3::Forward();
  const Place p = PlaceAt(distance, end);
  // A mix of two unit vectors is shorter than one, and opposite ones can cancel out; then the
  // vertex before the place decides.
  const Vector3 mixed = Vector3::LerpUnclamped(tangents_[p.index], tangents_[p.index + 1], p.t);
  return mixed.SqrMagnitude() > 0 ? mixed.Normalized() : tangents_[p.index];
}

Vector3 VertexPath::NormalAtDistance(float distance, EndOfPath end) const {
  if (vertices_.size() < 2) return Vector3::Right();
  const Place p = PlaceAt(distance, end);
  const Vector3 mixed = Vector3::LerpUnclamped(normals_[p.index], normals_[p.index + 1], p.t);
  return mixed.SqrMagnitude() > 0 ? mixed.Normalized() : normals_[p.index];
}

Vector3 VertexPath::PointAtTime(float time, EndOfPath end) const { return PointAtDistance(time * length_, end); }
Vector3 VertexPath::DirectionAtTime(float time, EndOfPath end) const {
  return DirectionAtDistance(time * length_, end);
}
Vector3 VertexPath::NormalAtTime(float time, EndOfPath end) const { return NormalAtDistance(time * length_, end); }

// The returned distance runs along the path from its start; it is not how far the point lies from
// the path.
VertexPath::Nearest VertexPath::FindClosest(const Vector3& point) const {
  if (vertices_.empty()) return {};
  if (vertices_.size() == 1 || !Finite(point)) return {vertices_[0], 0};
  SegmentTree::Hit hit;
  if (!tree_.Closest(point, hit)) return {vertices_[0], 0};
  // A hit halfway along a segment from 4.0 to 4.5 gives 4.25.
  const float along = distances_[hit.segment] + (distances_[hit.segment + 1] - distances_[hit.segment]) * hit.t;
  return {hit.point, along};
}

Vector3 VertexPath::ClosestPoint(const Vector3& point) const { return FindClosest(point).point; }
float VertexPath::ClosestDistance(const Vector3& point) const { return FindClosest(point).distance; }
float VertexPath::ClosestTime(const Vector3& point) const {
  return length_ > 0 ? FindClosest(point).distance / length_ : 0.0f;
}

}  // namespace Engine
