// Rectangles, boxes, planes and rays: the edge rules that hit tests and casts rely on.

#include <gtest/gtest.h>

#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace {

using Engine::Bounds;
using Engine::Plane;
using Engine::Ray;
using Engine::Rect;
using Engine::Vector2;
using Engine::Vector3;

// Leaving out the maximum edge means that two rectangles side by side never both contain a point
// on their shared border.
TEST(Rects, ContainIncludesTheMinimumEdgeOnlyAndNegativeSizesNormalise) {
  const Rect r(0, 0, 10, 5);
  struct Case {
    Vector2 point;
    bool inside;
  };
  for (const Case& c : {Case{{0, 0}, true}, Case{{9.99f, 4.99f}, true}, Case{{10, 2}, false}, Case{{5, 5}, false},
                        Case{{-0.01f, 1}, false}}) {
    EXPECT_EQ(r.Contains(c.point), c.inside) << c.point.x << "," << c.point.y;
  }
  // Covers the same area as r, written from the opposite corner, so its minimum is 0,0 and not the
  // 10,5 it was given.
  const Rect flipped(10, 5, -10, -5);
  EXPECT_EQ(flipped.Min(), (Vector2{0, 0}));
  EXPECT_TRUE(flipped.Contains({1, 1}));
  // The second rectangle starts at 9,4, so the two share a corner area of one by one.
  EXPECT_TRUE(r.Overlaps(Rect(9, 4, 5, 5)));
  EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));  // touching edges
  // Takes corners, not a size: 4 - 1 gives width 3 and 6 - 2 gives height 4.
  EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
  EXPECT_EQ(r.Center(), (Vector2{5, 2.5f}));
}

TEST(BoundsBoxes, GrowContainIntersectAndMeetRays) {
  // The second argument is the full size; extents are half of it and lose the sign, so -2 becomes
  // 1.
  Bounds box({0, 0, 0}, {2, -2, 2});
  EXPECT_EQ(box.extents, (Vector3{1, 1, 1}));
  // Grows just the side that needs it: x now runs from -1 to 3, with the centre moved to 1.
  box.Encapsulate(Vector3{3, 0, 0});
  EXPECT_EQ(box.Min(), (Vector3{-1, -1, -1}));
  EXPECT_EQ(box.Max(), (Vector3{3, 1, 1}));
  // Unlike Rect, a box includes its maximum faces.
  EXPECT_TRUE(box.Contains({3, 1, 1}));
  EXPECT_FALSE(box.Contains({3.01f, 0, 0}));
  // This box spans x from 3 to 5 and meets the first at x = 3, so touching counts as intersecting.
  // The next one starts at 4 and misses.
  EXPECT_TRUE(box.Intersects(Bounds({4, 0, 0}, {2, 2, 2})));
  EXPECT_FALSE(box.Intersects(Bounds({5, 0, 0}, {2, 2, 2})));
  EXPECT_EQ(box.ClosestPoint({10, 0, -10}), (Vector3{3, 0, -1}));

  struct RayCase {
    const char* name;
    Ray ray;
    bool hits;
    float distance;
  };
  // From x = -5 the near face at -1 is 4 away. A start inside gives distance 0, and a ray along x
  // at y = 2 passes above the top face at 1.
  for (const RayCase& c : {RayCase{"fromOutside", Ray({-5, 0, 0}, {1, 0, 0}), true, 4},
                           RayCase{"fromInside", Ray({0, 0, 0}, {0, 1, 0}), true, 0},
                           RayCase{"pointingAway", Ray({-5, 0, 0}, {-1, 0, 0}), false, 0},
                           RayCase{"parallelOutside", Ray({-5, 2, 0}, {1, 0, 0}), false, 0}}) {
    float distance = -1;
    EXPECT_EQ(box.IntersectRay(c.ray, distance), c.hits) << c.name;
    if (c.hits) {
      EXPECT_FLOAT_EQ(distance, c.distance) << c.name;
    }
  }
}

TEST(Planes, SidesDistancesAndRaycasts) {
  // The normal is given with length 2 and must be normalised, or the distance of 3 below would
  // come out doubled.
  const Plane ground(Vector3{0, 2, 0}, Vector3{0, 1, 0});
  EXPECT_EQ(ground.normal, Vector3::Up());
  EXPECT_FLOAT_EQ(ground.GetDistanceToPoint({5, 4, 5}), 3);
  EXPECT_FALSE(ground.GetSide({0, 0, 0}));
  EXPECT_EQ(ground.ClosestPointOnPlane({2, 7, 3}), (Vector3{2, 1, 3}));

  float enter = 0;
  EXPECT_TRUE(ground.Raycast(Ray({0, 5, 0}, {0, -1, 0}), enter));
  EXPECT_FLOAT_EQ(enter, 4);
  EXPECT_FALSE(ground.Raycast(Ray({0, 5, 0}, {0, 1, 0}), enter));
  // A miss still writes the distance: negative when the plane lies behind the ray, zero when the
  // ray runs parallel to it.
  EXPECT_LT(enter, 0);
  EXPECT_FALSE(ground.Raycast(Ray({0, 5, 0}, {1, 0, 0}), enter));
  EXPECT_EQ(enter, 0);

  // The order of the points sets the side: the edges towards +z and +x, crossed in that order,
  // point up.
  const Plane fromPoints(Vector3{0, 0, 0}, Vector3{0, 0, 1}, Vector3{1, 0, 0});
  EXPECT_EQ(fromPoints.normal, Vector3::Up());
}

TEST(SmallVectors, TwoAndFourComponents) {
  EXPECT_FLOAT_EQ(Vector2(3, 4).Magnitude(), 5);
  EXPECT_EQ(Vector2(0, 0).Normalized(), Vector2::Zero());
  EXPECT_FLOAT_EQ(Vector2::Angle({1, 0}, {0, 1}), 90);
  EXPECT_EQ(Vector2::MoveTowards({0, 0}, {10, 0}, 3), (Vector2{3, 0}));
  EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 2}, 2), (Vector2{2, 2}));
  EXPECT_EQ(Engine::Vector4::Lerp({0, 0, 0, 0}, {1, 2, 3, 4}, 0.5f), (Engine::Vector4{0.5f, 1, 1.5f, 2}));
}

}  // namespace
