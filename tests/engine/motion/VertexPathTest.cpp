// The sampled path: lengths and radii of known shapes, endings, the normal's frame, closest-point
// queries against a brute-force search, and degenerate input that must never give NaN.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/motion/SegmentTree.h"
#include "engine/motion/VertexPath.h"

namespace {

using Engine::EndOfPath;
using Engine::Quaternion;
using Engine::Vector3;
using Engine::VertexPath;

// Points run from +z towards +x: index 0 is at (0, 0, radius) from the centre and, with 32 points,
// index 8 is at (radius, 0, 0). The first point is not repeated at the end, so closing the ring is
// left to the path's closed flag. The closest-time test depends on this start and direction.
std::vector<Vector3> Circle(float radius, int points, const Vector3& centre = {}) {
  std::vector<Vector3> result;
  for (int i = 0; i < points; ++i) {
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(points);
    result.push_back(centre + Vector3{radius * std::sin(a), 0, radius * std::cos(a)});
  }
  return result;
}

// The tolerance applies to each axis by itself, not to the distance between the points. These are
// EXPECT checks, so a failing axis does not hide the other two.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what = {}) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(VertexPaths, AStraightHundredMetresIsExactAndEvenlySpaced) {
  // The last argument is the spacing: 100 m at 0.5 m makes 200 segments, and so 201 vertices with
  // both ends counted.
  const VertexPath path({{0, 0, 0}, {0, 0, 50}, {0, 0, 100}}, false, 0.5f);
  EXPECT_FLOAT_EQ(path.Length(), 100);
  ASSERT_EQ(path.Vertices().size(), 201u);
  for (std::size_t i = 1; i < path.Vertices().size(); ++i)
    ASSERT_NEAR(Vector3::Distance(path.Vertices()[i - 1], path.Vertices()[i]), 0.5f, 1e-4f) << i;
  // 37.25 lies halfway between the vertices at 37 and 37.5, so the answer has to be interpolated
  // rather than read from a vertex.
  ExpectNear(path.PointAtDistance(37.25f, EndOfPath::Stop), {0, 0, 37.25f}, 1e-4f);
  ExpectNear(path.DirectionAtDistance(37.25f), {0, 0, 1}, 1e-5f);
}

TEST(VertexPaths, AClosedCircleKeepsItsLengthAndRadius) {
  const float radius = 50;
  const VertexPath path(Circle(radius, 32), true, 0.5f);
  const float circumference = 2 * std::numbers::pi_v<float> * radius;
  // The tolerance is a thousandth of the circumference: about 0.31 on 314.16.
  EXPECT_NEAR(path.Length(), circumference, circumference * 1e-3f);
  // The circle is centred on the origin, so a vertex's magnitude is its distance from the centre.
  // This checks that the curve between the 32 given points neither bulges nor cuts the corners by
  // more than 0.05.
  for (const Vector3& v : path.Vertices()) ASSERT_NEAR(v.Magnitude(), radius, radius * 1e-3f);
  ExpectNear(path.Vertices().back(), path.Vertices().front(), 1e-6f, "a loop ends where it starts");
}

// One query on a path that runs 100 m along z, where the z of a point equals its distance from the
// start.
struct EndingCase {
  std::string name;
  float distance;
  EndOfPath end;
  float expectedZ;
};

class Endings : public testing::TestWithParam<EndingCase> {};

TEST_P(Endings, ADistancePastAnEndStopsOrWraps) {
  const VertexPath path({{0, 0, 0}, {0, 0, 100}}, false, 1);
  const EndingCase& c = GetParam();
  EXPECT_NEAR(path.PointAtDistance(c.distance, c.end).z, c.expectedZ, 1e-3f);
  // Time is the fraction of the length, so distance / 100 must give the same point: -25 becomes
  // -0.25, and under Loop both read z = 75.
  EXPECT_NEAR(path.PointAtTime(c.distance / 100, c.end).z, c.expectedZ, 1e-3f);
}

// Stop clamps to the nearer end, while Loop wraps by whole lengths even though this path is open:
// 1010 is ten lengths and 10 more, and -25 counts back from the end to 75.
INSTANTIATE_TEST_SUITE_P(VertexPaths, Endings,
                         testing::Values(EndingCase{"StopBeforeTheStart", -20, EndOfPath::Stop, 0},
                                         EndingCase{"StopPastTheEnd", 130, EndOfPath::Stop, 100},
                                         EndingCase{"StopInside", 40, EndOfPath::Stop, 40},
                                         EndingCase{"LoopQuarterBackReadsThreeQuarters", -25, EndOfPath::Loop, 75},
                                         EndingCase{"LoopPastTheEnd", 130, EndOfPath::Loop, 30},
                                         EndingCase{"LoopSeveralTimesAround", 1010, EndOfPath::Loop, 10}),
                         [](const auto& info) { return info.param.name; });

TEST(VertexPaths, AHundredMetreLoopAtTenMetresPerSecondAdvancesTwoThousandthsPerFixedStep) {
  // The radius is chosen to give a circumference of 100, about 15.9.
  const VertexPath loop(Circle(100 / (2 * std::numbers::pi_v<float>), 32), true, 0.25f);
  const float loopTime = loop.Length() / 10;
  // A lap takes 100 / 10 = 10 s, so a step of 0.02 s covers 0.02 / 10 = 0.002 of it. The tolerance
  // is relative, so the sampled length may be off by about a thousandth before this fails.
  EXPECT_NEAR(0.02f / loopTime, 0.002f, 0.002f * 1e-3f);
}

struct NormalCase {
  std::string name;
  std::vector<Vector3> points;
  Vector3 normal;  // at the middle of the path
  Vector3 up;      // the normal turned +90 degrees about the heading
};

class Normals : public testing::TestWithParam<NormalCase> {};

// Samples the middle of the path, checks the normal there, then turns it a quarter turn about the
// heading to check its sign and handedness. For a heading of +z, the normal +x must turn to +y; a
// normal on the left would turn to -y.
TEST_P(Normals, TheNormalIsTheRightHandSideAndTurnsUpAboutTheHeading) {
  const NormalCase& c = GetParam();
  const VertexPath path(c.points, false, 0.5f);
  const float middle = path.Length() / 2;
  const Vector3 normal = path.NormalAtDistance(middle, EndOfPath::Stop);
  const Vector3 heading = path.DirectionAtDistance(middle, EndOfPath::Stop);
  ExpectNear(normal, c.normal, 1e-3f, "normal");
  ExpectNear(Quaternion::AngleAxis(90, heading) * normal, c.up, 1e-3f, "turned");
  EXPECT_NEAR(Vector3::Dot(normal, heading), 0, 1e-4f);
}

const float kHalf = std::sqrt(0.5f);

// The expected up is the cross product heading x normal: climbing along (0, kHalf, kHalf) with
// normal (1, 0, 0) gives (0, kHalf, -kHalf). In the quarter-turn case the straight lines between
// the points measure 270, so the middle, near 135, lies far beyond the corner at 30, where the
// path runs along +x.
INSTANTIATE_TEST_SUITE_P(
    VertexPaths, Normals,
    testing::Values(NormalCase{"FlatHeadingForward", {{0, 0, 0}, {0, 0, 20}}, {1, 0, 0}, {0, 1, 0}},
                    NormalCase{"FlatHeadingBack", {{0, 0, 0}, {0, 0, -20}}, {-1, 0, 0}, {0, 1, 0}},
                    NormalCase{"FlatHeadingRight", {{0, 0, 0}, {20, 0, 0}}, {0, 0, -1}, {0, 1, 0}},
                    NormalCase{"ClimbingAtFortyFive", {{0, 0, 0}, {0, 20, 20}}, {1, 0, 0}, {0, kHalf, -kHalf}},
                    NormalCase{"AcrossABankedSlope", {{0, 0, 0}, {20, 20, 0}}, {0, 0, -1}, {-kHalf, kHalf, 0}},
                    NormalCase{
                        "AfterAQuarterTurnRight",
                        {{0, 0, 0}, {0, 0, 30}, {30, 0, 30}, {60, 0, 30}, {120, 0, 30}, {180, 0, 30}, {240, 0, 30}},
                        {0, 0, -1},
                        {0, 1, 0}}),
    [](const auto& info) { return info.param.name; });

// Finds the nearest point by projecting the query on the segments one after another, then compares
// that with the path's own answer. The path weaves in x while z climbs from 0 to 275.
TEST(VertexPaths, ClosestPointMatchesABruteForceSearchOverTheVertexPath) {
  std::vector<Vector3> points;
  for (int i = 0; i < 12; ++i)
    points.push_back({40 * std::sin(0.9f * static_cast<float>(i)), 3 * std::cos(0.5f * static_cast<float>(i)),
                      25 * static_cast<float>(i)});
  const VertexPath path(points, false, 0.5f);
  // A fixed seed repeats the same generator sequence on each run, so a query number in a failure
  // can be found again.
  std::mt19937 random(7);
  // The box reaches past both ends of the path and well to its sides, so queries whose nearest
  // point is an end are covered too.
  std::uniform_real_distribution<float> x(-80, 80), y(-20, 20), z(-50, 330);
  const auto& v = path.Vertices();
  for (int q = 0; q < 1000; ++q) {
    const Vector3 query{x(random), y(random), z(random)};
    float best = INFINITY;
    Vector3 expected;
    // Written as s + 1 < size because size() - 1 would wrap round to a huge number on an empty
    // list.
    for (std::size_t s = 0; s + 1 < v.size(); ++s) {
      float t = 0;
      const Vector3 p = Engine::SegmentTree::ProjectOnSegment(v[s], v[s + 1], query, t);
      if ((p - query).SqrMagnitude() < best) {
        best = (p - query).SqrMagnitude();
        expected = p;
      }
    }
    const Vector3 found = path.ClosestPoint(query);
    // Squared distances are compared, not points, because two places on the path can be equally
    // near. The tolerance grows with the distance: 0.001 at zero and 0.101 when best is 100.
    ASSERT_NEAR((found - query).SqrMagnitude(), best, 1e-3f * (1 + best)) << "query " << q;
    ASSERT_NEAR(Vector3::Distance(path.PointAtDistance(path.ClosestDistance(query), EndOfPath::Stop), found), 0, 1e-3f)
        << "the closest distance reads back the closest point, query " << q;
  }
}

// The queries lie 30 m outside the circle, straight out from its start, quarter and half points.
// The start is also the end of the loop, so times 0 and 1 name the same place, and the answer
// there must be 0.
TEST(VertexPaths, ClosestTimeOnALoopIsAFractionOfItsLength) {
  const VertexPath loop(Circle(50, 32), true, 0.5f);
  EXPECT_NEAR(loop.ClosestTime({0, 0, 80}), 0, 1e-3f);
  EXPECT_NEAR(loop.ClosestTime({80, 0, 0}), 0.25f, 1e-3f);
  EXPECT_NEAR(loop.ClosestTime({0, 0, -80}), 0.5f, 1e-3f);
}

struct DegenerateCase {
  std::string name;
  std::vector<Vector3> points;
  bool closed;
};

class Degenerate : public testing::TestWithParam<DegenerateCase> {};

// Input with no two distinct usable points has no direction or length to divide by, yet the
// queries must still answer with finite numbers. The values, NaN and infinity among them, are used
// as distances and also as times.
TEST_P(Degenerate, QueriesGiveFiniteAnswersAndALengthOfZero) {
  const DegenerateCase& c = GetParam();
  const VertexPath path(c.points, c.closed);
  EXPECT_EQ(path.Length(), 0);
  for (float d : {0.0f, 5.0f, -3.0f, NAN, INFINITY}) {
    for (EndOfPath end : {EndOfPath::Stop, EndOfPath::Loop}) {
      EXPECT_TRUE(Finite(path.PointAtDistance(d, end)));
      EXPECT_TRUE(Finite(path.DirectionAtDistance(d, end)));
      EXPECT_TRUE(Finite(path.NormalAtTime(d, end)));
    }
  }
  EXPECT_TRUE(Finite(path.ClosestPoint({3, 4, 5})));
  EXPECT_EQ(path.ClosestTime({3, 4, 5}), 0);
}

// In the last case both points carry a non-finite coordinate, so no usable point remains, much as
// with an empty list.
INSTANTIATE_TEST_SUITE_P(VertexPaths, Degenerate,
                         testing::Values(DegenerateCase{"NoPoints", {}, false},
                                         DegenerateCase{"OnePoint", {{1, 2, 3}}, false},
                                         DegenerateCase{"OnePointRepeated", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, true},
                                         DegenerateCase{"OnlyNonFinitePoints", {{NAN, 0, 0}, {0, INFINITY, 0}}, false}),
                         [](const auto& info) { return info.param.name; });

TEST(VertexPaths, RepeatedPointsAndNonFiniteArgumentsAreHarmless) {
  // The repeats at the start and in the middle make zero-length steps, which have no direction to
  // normalise. They must add nothing to the length of 20 and leave no NaN among the normals.
  const VertexPath path({{0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {0, 0, 10}, {0, 0, 20}}, false, 0.5f);
  EXPECT_NEAR(path.Length(), 20, 1e-3f);
  for (const Vector3& n : path.Normals()) ASSERT_TRUE(Finite(n));
  ExpectNear(path.PointAtDistance(NAN), {0, 0, 0}, 1e-6f, "a NaN distance reads as the start");
  // Infinity does not clamp to the far end, as a large finite time would under Stop; it falls back
  // to the start like NaN. The path starts at the origin, hence the zeros.
  ExpectNear(path.PointAtTime(INFINITY), {0, 0, 0}, 1e-6f, "an infinite time reads as the start");
  ExpectNear(path.ClosestPoint({NAN, 0, 0}), {0, 0, 0}, 1e-6f, "a NaN point reads as the start");
}

}  // namespace
