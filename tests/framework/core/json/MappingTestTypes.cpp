/*
 * Registers the types that the mapping tests serialize and implements the one that writes its own
 * JSON. The names, flags, aliases and attributes given here decide what the expected texts in
 * those tests contain, and fields are written in the order they are registered. A change here
 * therefore changes the test output. RegisterMappingTestTypes has to run before a test maps one of
 * these types.
 */
#include "tests/framework/core/json/MappingTestTypes.h"

#include "framework/core/json/JsonProperty.h"

namespace MappingTest {

using Engine::FieldFlags;
using Engine::Types;
using namespace Halvorn::Serialization::Json;

// Marked as a Number so that 11 is written as `11`; a plain text property would come out in
// quotes.
std::shared_ptr<Halvorn::PropertyTree> Custom::Serialize() const {
  auto tree = std::make_shared<Halvorn::PropertyTree>();
  tree->AddProperty("v", std::make_shared<JsonProperty>(std::to_string(value), JsonObjectType::Number));
  return tree;
}

// Without a "v" key the current value stays. std::stoi throws if the text doesn't start with a
// number or is out of int range, and the tree must not be null.
void Custom::Deserialize(const std::shared_ptr<Halvorn::PropertyTree>& tree) {
  if (auto v = tree->GetProperty("v")) value = std::stoi(v->Value());
}

void RegisterMappingTestTypes() {
  // Declared ahead of the registrations because its name becomes part of the recorded instance
  // types, as in "Test.Circle, Test.Module".
  Engine::TypeModule module("Test.Module");
  Types::RegisterEnum<Mode>("Test.Mode").Value("Idle", Mode::Idle).Value("Run", Mode::Run).Value("Fly", Mode::Fly);
  // The attribute sits on the enum type, so a Shade field is written by name without a flag of its
  // own; Mode needs AsString on the field.
  Types::RegisterEnum<Shade>("Test.Shade")
      .Value("Light", Shade::Light)
      .Value("Dark", Shade::Dark)
      .Attribute(SerializeToJsonAsString{});
  Types::Register<BaseRecord>("Test.BaseRecord").Field("baseValue", &BaseRecord::baseValue);
  // `c` and `d` differ only in the Serialize flag, which lets tests show that a non-public field
  // is skipped unless it is marked.
  Types::Register<Record>("Test.Record")
      .Base<BaseRecord>()
      .Field("a", &Record::a)
      .Field("b", &Record::b)
      .Field("c", &Record::c, FieldFlags::NonPublic)
      .Field("d", &Record::d, FieldFlags::NonPublic | FieldFlags::Serialize)
      .Field("hidden", &Record::hidden, FieldFlags::DontSerialize);
  Types::Register<Shape>("Test.Shape");
  Types::Register<Circle>("Test.Circle").Base<Shape>().Field("radius", &Circle::radius);
  Types::Register<Square>("Test.Square").Base<Shape>().Field("side", &Square::side).FormerName("Test.OldSquare");
  Types::Register<Holder>("Test.Holder")
      .Field("shape", &Holder::shape)
      .Field("shapes", &Holder::shapes)
      .Field("circle", &Holder::circle);
  Types::Register<Modes>("Test.Modes")
      .Field("plain", &Modes::plain)
      .Field("named", &Modes::named, FieldFlags::AsString)
      .Field("shade", &Modes::shade);
  // Alias applies to the field registered just before it, so "label" belongs to `text`; its place
  // in the chain matters.
  Types::Register<Scalars>("Test.Scalars")
      .Field("f", &Scalars::f)
      .Field("d", &Scalars::d)
      .Field("flag", &Scalars::flag)
      .Field("letter", &Scalars::letter)
      .Field("big", &Scalars::big)
      .Field("byte", &Scalars::byte)
      .Field("quoted", &Scalars::quoted, FieldFlags::AsString)
      .Field("text", &Scalars::text)
      .Alias("label")
      .Field("when", &Scalars::when);
  Types::Register<Point>("Test.Point").Field("x", &Point::x);
  Types::Register<Collections>("Test.Collections")
      .Field("byMode", &Collections::byMode)
      .Field("circles", &Collections::circles)
      .Field("byPoint", &Collections::byPoint)
      .Field("grid", &Collections::grid)
      .Field("shapeArray", &Collections::shapeArray)
      .Field("numbers", &Collections::numbers);
  // Naming the vector as base is what makes Tags count as a list, although it registers no fields.
  Types::Register<Tags>("Test.Tags").Base<std::vector<std::string>>();
  Types::Register<DirectTags>("Test.DirectTags")
      .Base<std::vector<std::string>>()
      .Field("owner", &DirectTags::owner)
      .Attribute(SerializeToJsonDirectly{});
  Types::Register<Tagged>("Test.Tagged").Field("tags", &Tagged::tags).Field("direct", &Tagged::direct);
  Types::Register<Custom>("Test.Custom").Implements<ICustomJsonSerialization>();
  // `level_` is private, so the value is reached through the getter and setter pair instead of a
  // member pointer.
  Types::Register<WithProperty>("Test.WithProperty")
      .Property("level", &WithProperty::Level, &WithProperty::SetLevel)
      .Field("extra", &WithProperty::extra)
      .Field("custom", &WithProperty::custom);
}

}  // namespace MappingTest
