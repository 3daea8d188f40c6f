#pragma once
// Small registered types for the object-mapping and configuration tests.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MultiArray.h"
#include "engine/core/TypeRegistry.h"
#include "engine/time/DateTime.h"
#include "framework/core/json/JsonSerializationAttributes.h"
#include "framework/core/json/PropertyTree.h"

namespace MappingTest {

enum class Mode { Idle = 0, Run = 1, Fly = 2 };
enum class Shade { Light = 0, Dark = 1 };  // registered as written by name

struct BaseRecord {
  int baseValue = 7;
};

struct Record : BaseRecord {
  int a = 1;
  std::string b = "x";
  int c = 3;       // non-public, unmarked
  int d = 4;       // non-public, marked to serialize
  int hidden = 5;  // never serialized
};

class Shape {
 public:
  virtual ~Shape() = default;
  virtual float Area() const = 0;
};

struct Circle : Shape {
  float radius = 1;
  float Area() const override { return 3.14159f * radius * radius; }
};

struct Square : Shape {
  float side = 1;
  float Area() const override { return side * side; }
};

struct Holder {
  std::shared_ptr<Shape> shape;
  std::vector<std::shared_ptr<Shape>> shapes;
  std::shared_ptr<Circle> circle;  // concrete declared type: no type recorded
};

struct Modes {
  Mode plain = Mode::Idle;
  Mode named = Mode::Idle;  // marked AsString
  Shade shade = Shade::Light;
};

struct Scalars {
  float f = 0.1f;
  double d = 1e-7;
  bool flag = false;
  char letter = 'A';
  std::int64_t big = 0;
  std::uint8_t byte = 0;
  int quoted = 12;  // marked AsString
  std::string text = "t";
  Engine::DateTime when;
};

struct Point {
  int x = 0;
  friend bool operator<(const Point& l, const Point& r) { return l.x < r.x; }
};

struct Collections {
  std::map<Mode, int> byMode;
  std::map<std::string, Circle> circles;
  std::map<Point, int> byPoint;  // a key type no dictionary form accepts
  Engine::MultiArray<int, 2> grid;
  Engine::MultiArray<std::shared_ptr<Shape>> shapeArray;
  std::vector<int> numbers;
};

// Writes itself as {"v":<value>}.
class Custom : public Halvorn::Serialization::Json::ICustomJsonSerialization {
 public:
  int value = 0;
  std::shared_ptr<Halvorn::PropertyTree> Serialize() const override;
  void Deserialize(const std::shared_ptr<Halvorn::PropertyTree>& tree) override;
};

// A getter/setter property and a free-form subtree.
class WithProperty {
 public:
  int Level() const { return level_; }
  void SetLevel(int level) { level_ = level; }
  std::shared_ptr<Halvorn::PropertyTree> extra;
  Custom custom;

 private:
  int level_ = 2;
};

// A list type of its own: written as an array, unless marked to be written directly (as its fields).
struct Tags : std::vector<std::string> {};
struct DirectTags : std::vector<std::string> {
  std::string owner = "me";
};
struct Tagged {
  Tags tags;
  DirectTags direct;
};

// Idempotent, so each test may call it whatever another test reset.
void RegisterMappingTestTypes();

}  // namespace MappingTest
