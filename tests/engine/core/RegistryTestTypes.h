/*
 * Declares small C++ types and describes them to Engine::Types in RegisterTestTypes(), so that the
 * registry can find, create, inspect and call them by name. Interfaces, enums and bases are
 * registered before Circle, which refers to them. The default member values are part of the
 * contract, since tests compare areas, labels and fields of freshly created objects with fixed
 * results.
 */
#pragma once
// A small hierarchy for the type registry tests: two interfaces, a base with data, and a class
// that inherits from several of them so that upcasts move the pointer.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace RegistryTest {

struct IShape {
  virtual ~IShape() = default;
  virtual double Area() const = 0;
};

struct INamed {
  virtual ~INamed() = default;
  virtual std::string Label() const = 0;
};

// As the first base of Circle, its vtable pointer and four doubles push Part and the interfaces
// away from the start of the object. An upcast that left the pointer alone would then give a wrong
// address.
struct Padding {
  virtual ~Padding() = default;
  double padding[4] = {};
};

struct Part {
  virtual ~Part() = default;
  // Not zero, so a test can see that Reset() ran.
  int id = 7;
  std::string tag = "part";
  void Reset() { id = 0; }
};

// The value 3 has no name here, which gives the tests a number that must be written as a number.
enum class Color { Red = 1, Green = 2, Blue = 4 };
// All equals Read | Write, so the combination 1 | 2 = 3 has a name of its own.
enum class Access { None = 0, Read = 1, Write = 2, All = 3 };

struct Circle : Padding, Part, IShape, INamed {
  float radius = 2.0f;
  Color color = Color::Green;
  std::vector<int> counts;
  std::map<std::string, double> weights;
  std::shared_ptr<IShape> inner;

  // With the factor 3 the default radius of 2 gives exactly 12.
  double Area() const override { return 3.0 * radius * radius; }
  std::string Label() const override { return "circle " + tag; }

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  int Sides() const { return 0; }

  void Grow() { radius += 1.0f; }
  void SetVisible(bool visible) { visible_ = visible; }
  void SetCount(int count) { counts.assign(1, count); }
  void Scale(float factor) { radius *= factor; }
  void Rename(const std::string& name) { name_ = name; }
  // Takes a reference, so a call by name has to supply an object; only the tag is copied.
  void Adopt(Part& other) { tag = other.tag; }
  // Stores a bare pointer without owning it; null is accepted and clears it.
  void Follow(IShape* shape) { followed_ = shape; }
  void Fail() { throw std::runtime_error("broken"); }

  std::string name_ = "unnamed";
  bool visible_ = false;
  IShape* followed_ = nullptr;
};

struct Square : IShape {
  double side = 2.0;
  double Area() const override { return side * side; }
};

// Abstract for the registry although C++ could build it.
struct Template : Part {};

// Creatable in C++ but not by name.
struct Singleton : Part {};

// Registered with a factory that fails.
struct Fragile : Part {};

inline void RegisterTestTypes() {
  using Engine::Types;
  // The name shows up after the comma in qualified names, as in "Test.Circle, Tests". The object
  // lives until the function returns, past the last registration.
  Engine::TypeModule module("Tests");
  Types::RegisterInterface<IShape>("Test.IShape");
  Types::RegisterInterface<INamed>("Test.INamed");
  Types::RegisterEnum<Color>("Test.Color")
      .Value("Red", Color::Red)
      .Value("Green", Color::Green)
      .Value("Blue", Color::Blue);
  Types::RegisterEnum<Access>("Test.Access")
      .Flags()
      .Value("None", Access::None)
      .Value("Read", Access::Read)
      .Value("Write", Access::Write)
      .Value("All", Access::All);
  Types::Register<Padding>("Test.Padding");
  Types::Register<Part>("Test.Part")
      .Field("id", &Part::id)
      .Field("tag", &Part::tag)
      .Alias("label")
      .Method("Reset", &Part::Reset);
  Types::Register<Circle>("Test.Circle")
      .Base<Padding>()
      .Base<Part>()
      .Implements<IShape>()
      .Implements<INamed>()
      .FormerName("Test.Round")
      .FormerName("Legacy.Disc")
      .Field("radius", &Circle::radius)
      .Field("color", &Circle::color, Engine::FieldFlags::AsString)
      .Field("counts", &Circle::counts)
      .Field("weights", &Circle::weights)
      .Field("inner", &Circle::inner, Engine::FieldFlags::RecordInstanceType)
      .Property("Name", &Circle::Name, &Circle::SetName)
      .ReadOnlyProperty("Sides", &Circle::Sides)
      .Method("Grow", &Circle::Grow)
      .Method("SetVisible", &Circle::SetVisible)
      .Method("SetCount", &Circle::SetCount)
      .Method("Scale", &Circle::Scale)
      .Method("Rename", &Circle::Rename)
      .Method("Adopt", &Circle::Adopt)
      .Method("Follow", &Circle::Follow)
      .Method("Fail", &Circle::Fail);
  Types::Register<Square>("Test.Square").Implements<IShape>().Field("side", &Square::side);
  Types::Register<Template>("Test.Template").Base<Part>().Abstract();
  Types::Register<Singleton>("Test.Singleton").Base<Part>().NoFactory();
  // The return type is spelled out because a lambda that only throws would otherwise be deduced to
  // return void.
  Types::Register<Fragile>("Test.Fragile").Base<Part>().Factory([]() -> std::shared_ptr<Fragile> {
    throw std::runtime_error("no memory today");
  });
}

}  // namespace RegistryTest
