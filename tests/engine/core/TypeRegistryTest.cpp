/*
 * Exercises Engine::Types, the registry that ties names and C++ types to TypeInfo entries, and the
 * operations those entries offer on untyped objects: creation, upcasts, field access, text
 * conversion, container handling and method calls. The registry is static state shared by all
 * tests, so the fixture empties and refills it before each one and empties it again afterwards.
 * Many checks compare the addresses of entries, because a type must lead to the same entry by
 * whichever route it is found. Refusals are checked twice, by the null or false result and by the
 * message captured from Diagnostics.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "tests/engine/core/RegistryTestTypes.h"
#include "tests/support/CapturedDiagnostics.h"

using namespace RegistryTest;
using Engine::FieldOrder;
using Engine::TypeInfo;
using Engine::TypeKind;
using Engine::Types;

namespace {

class TypeRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears first, so that registrations left by other code in this process cannot mix with the
    // test types.
    Types::ResetForTests();
    RegisterTestTypes();
  }
  void TearDown() override { Types::ResetForTests(); }
  // Built before SetUp() runs, so errors raised while registering the test types count too
  // wherever a test expects none.
  Halvorn::Testing::CapturedDiagnostics diagnostics_;
};

// Keeps the order of the fields, so a plain comparison of the result also checks their order.
std::vector<std::string> Names(const std::vector<const Engine::FieldInfo*>& fields) {
  std::vector<std::string> names;
  for (const auto* field : fields) names.push_back(field->Name());
  return names;
}

TEST_F(TypeRegistryTest, LooksUpByNameFormerNameAndCppType) {
  Types::Of<std::vector<int>>();
  Types::Of<std::vector<std::shared_ptr<IShape>>>();
  // Names match whole and by case, so "Circle" and "Test.circle" find nothing. A list is named
  // after the qualified name of its element, and a shared_ptr element counts as what it points to:
  // the list of shared_ptr<IShape> goes by "Test.IShape, Tests".
  struct Case {
    std::string name;
    const TypeInfo* expected;
  } cases[] = {
      {"Test.Circle", &Types::Of<Circle>()},
      {"Test.Round", &Types::Of<Circle>()},
      {"Legacy.Disc", &Types::Of<Circle>()},
      {"Test.IShape", &Types::Of<IShape>()},
      {"Test.Color", &Types::Of<Color>()},
      {"System.Int32", &Types::Of<int>()},
      {"System.String", &Types::Of<std::string>()},
      {"System.Collections.Generic.List`1[[System.Int32, System]]", &Types::Of<std::vector<int>>()},
      {"System.Collections.Generic.List`1[[Test.IShape, Tests]]", &Types::Of<std::vector<std::shared_ptr<IShape>>>()},
      {"Test.circle", nullptr},
      {"Circle", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(Types::FindIncludingFormerNames(c.name), c.expected) << c.name;

  EXPECT_EQ(Types::Find("Test.Round"), nullptr) << "current names only";
  EXPECT_EQ(Types::FindListOf(Types::Of<int>()), &Types::Of<std::vector<int>>());
  // Null because nothing has asked for a vector of Square; the function finds a list type but does
  // not make one.
  EXPECT_EQ(Types::FindListOf(Types::Of<Square>()), nullptr);
  EXPECT_EQ(Types::Find(typeid(Circle)), &Types::Of<Circle>());
  EXPECT_EQ(Types::Of<Circle>().QualifiedName(), "Test.Circle, Tests");
  EXPECT_EQ(Types::Of<Circle>().FormerNames(), (std::vector<std::string>{"Test.Round", "Legacy.Disc"}));
  // The failed lookups above were silent; reporting a miss is left to Resolve().
  EXPECT_EQ(diagnostics_.Errors(), 0);
}

TEST_F(TypeRegistryTest, UnknownNameIsReportedWithTheName) {
  EXPECT_EQ(Types::Resolve("Test.Missing"), nullptr);
  EXPECT_TRUE(diagnostics_.Contains("Unknown type 'Test.Missing'"));
}

TEST_F(TypeRegistryTest, KindsAndFlags) {
  // Being abstract comes from the registration, not from C++: Template could be built but was
  // marked, and an interface is abstract without being marked.
  struct Case {
    const TypeInfo& type;
    TypeKind kind;
    bool abstract;
  } cases[] = {
      {Types::Of<bool>(), TypeKind::Bool, false},
      {Types::Of<std::uint16_t>(), TypeKind::UInt16, false},
      {Types::Of<std::int64_t>(), TypeKind::Int64, false},
      {Types::Of<double>(), TypeKind::Double, false},
      {Types::Of<std::string>(), TypeKind::String, false},
      {Types::Of<Color>(), TypeKind::Enum, false},
      {Types::Of<std::vector<float>>(), TypeKind::List, false},
      {Types::Of<std::map<std::string, int>>(), TypeKind::Dictionary, false},
      {Types::Of<std::shared_ptr<IShape>>(), TypeKind::Pointer, false},
      {Types::Of<Circle>(), TypeKind::Class, false},
      {Types::Of<Template>(), TypeKind::Class, true},
      {Types::Of<IShape>(), TypeKind::Interface, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.type.Kind(), c.kind) << c.type.DisplayName();
    EXPECT_EQ(c.type.IsAbstract(), c.abstract) << c.type.DisplayName();
  }
}

TEST_F(TypeRegistryTest, AssignabilityFollowsRegisteredBasesAndInterfaces) {
  // The relation includes the type itself and runs only upwards: Circle serves as a Part, but a
  // Part does not serve as a Circle.
  struct Case {
    const TypeInfo& from;
    const TypeInfo& to;
    bool expected;
  } cases[] = {
      {Types::Of<Circle>(), Types::Of<Circle>(), true},  {Types::Of<Circle>(), Types::Of<Part>(), true},
      {Types::Of<Circle>(), Types::Of<Padding>(), true}, {Types::Of<Circle>(), Types::Of<IShape>(), true},
      {Types::Of<Circle>(), Types::Of<INamed>(), true},  {Types::Of<Square>(), Types::Of<IShape>(), true},
      {Types::Of<Square>(), Types::Of<INamed>(), false}, {Types::Of<Part>(), Types::Of<Circle>(), false},
      {Types::Of<IShape>(), Types::Of<Circle>(), false}, {Types::Of<Template>(), Types::Of<Part>(), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.from.IsAssignableTo(c.to), c.expected) << c.from.FullName() << " -> " << c.to.FullName();
}

TEST_F(TypeRegistryTest, UpcastAdjustsPointerAcrossMultipleInheritance) {
  Circle circle;
  const TypeInfo& type = Types::Of<Circle>();
  // The static_cast lets the compiler work out the address that Upcast, which sees only an untyped
  // pointer, has to match.
  EXPECT_EQ(type.Upcast(&circle, Types::Of<Part>()), static_cast<Part*>(&circle));
  EXPECT_EQ(type.Upcast(&circle, Types::Of<IShape>()), static_cast<IShape*>(&circle));
  EXPECT_EQ(type.Upcast(&circle, Types::Of<INamed>()), static_cast<INamed*>(&circle));
  // Shows that the comparisons above mean something: the INamed part lies at another address than
  // the Circle, so returning the input unchanged would fail.
  EXPECT_NE(static_cast<void*>(static_cast<INamed*>(&circle)), static_cast<void*>(&circle));
  // An unrelated target gives null instead of an unadjusted pointer.
  EXPECT_EQ(type.Upcast(&circle, Types::Of<Square>()), nullptr);
}

TEST_F(TypeRegistryTest, CreatesByNameAsRequestedBase) {
  auto shape = Types::Create<IShape>("Test.Circle");
  ASSERT_NE(shape, nullptr);
  // 3 * 2 * 2 = 12. The virtual call also relies on the pointer having been moved to the IShape
  // part of the Circle.
  EXPECT_DOUBLE_EQ(shape->Area(), 12.0);
  // A former name creates the type as well, and without an error.
  auto named = Types::Create<INamed>("Legacy.Disc");
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->Label(), "circle part");
  auto square = Types::Create<IShape>(Types::Of<Square>());
  ASSERT_NE(square, nullptr);
  EXPECT_DOUBLE_EQ(square->Area(), 4.0);
  EXPECT_EQ(diagnostics_.Errors(), 0);
}

TEST_F(TypeRegistryTest, RefusesCreationThatCannotSucceed) {
  // Each case stops for a different reason. Square could be created but is no Part, Fragile's
  // factory throws and the text of its exception ends up in the message, and the last name is not
  // known at all.
  struct Case {
    std::string name;
    std::string message;
  } cases[] = {
      {"Test.Template", "'Test.Template' is abstract"},
      {"Test.Singleton", "'Test.Singleton' has no factory"},
      {"Test.Square", "'Test.Square' is not assignable to 'Test.Part'"},
      {"Test.Fragile", "no memory today"},
      {"Test.Nothing", "Unknown type 'Test.Nothing'"},
  };
  for (const auto& c : cases) {
    // A fresh capture for each case, so a message from an earlier one cannot satisfy the check.
    Halvorn::Testing::CapturedDiagnostics captured;
    EXPECT_EQ(Types::Create<Part>(c.name), nullptr) << c.name;
    EXPECT_TRUE(captured.Contains(c.message)) << c.name << ": expected \"" << c.message << "\"";
  }
  Halvorn::Testing::CapturedDiagnostics captured;
  // Asked for as itself, so the type is assignable and being abstract is the only ground for
  // refusal.
  EXPECT_EQ(Types::Create<IShape>("Test.IShape"), nullptr);
  EXPECT_TRUE(captured.Contains("'Test.IShape' is abstract"));
}

TEST_F(TypeRegistryTest, FieldTablesKeepDeclarationOrderWithInheritedFields) {
  const TypeInfo& circle = Types::Of<Circle>();
  // Properties stand in the same table as fields, in the order of registration, so Name and Sides
  // come last.
  const std::vector<std::string> own = {"radius", "color", "counts", "weights", "inner", "Name", "Sides"};
  // Seven of its own plus id and tag from Part makes nine; Padding registers no fields, and the
  // alias "label" is not an entry of its own.
  EXPECT_EQ(Names(circle.AllFields(FieldOrder::DerivedFirst)).size(), own.size() + 2);
  std::vector<std::string> baseFirst = {"id", "tag"};
  baseFirst.insert(baseFirst.end(), own.begin(), own.end());
  std::vector<std::string> derivedFirst = own;
  derivedFirst.insert(derivedFirst.end(), {"id", "tag"});
  EXPECT_EQ(Names(circle.AllFields(FieldOrder::BaseFirst)), baseFirst);
  EXPECT_EQ(Names(circle.AllFields(FieldOrder::DerivedFirst)), derivedFirst);

  const auto* color = circle.FindField("color");
  ASSERT_NE(color, nullptr);
  EXPECT_TRUE(color->Has(Engine::FieldFlags::AsString));
  EXPECT_FALSE(color->Has(Engine::FieldFlags::DontSerialize));
  EXPECT_EQ(&color->Type(), &Types::Of<Color>());
  EXPECT_EQ(circle.FindField("label"), circle.FindField("tag")) << "alias";
  // An inherited field still belongs to Part, which tells a caller what to upcast to before using
  // it.
  EXPECT_EQ(&circle.FindField("tag")->DeclaringType(), &Types::Of<Part>());
  EXPECT_EQ(circle.FindField("missing"), nullptr);
}

TEST_F(TypeRegistryTest, GetsAndSetsThroughFieldsAndProperties) {
  Circle circle;
  const TypeInfo& type = Types::Of<Circle>();

  const auto* radius = type.FindField("radius");
  EXPECT_EQ(radius->GetAs<float>(&circle), 2.0f);
  EXPECT_TRUE(radius->SetAs<float>(&circle, 5.0f));
  EXPECT_EQ(circle.radius, 5.0f);
  // A plain field gives the address of the member itself, so it can be changed in place.
  EXPECT_EQ(radius->Address(&circle), &circle.radius);

  const auto* name = type.FindField("Name");
  EXPECT_TRUE(name->IsProperty());
  // A property is reached only through its getter and setter, so there is no address to give; code
  // that works on addresses must handle null.
  EXPECT_EQ(name->Address(&circle), nullptr);
  EXPECT_TRUE(name->SetAs<std::string>(&circle, "ring"));
  EXPECT_EQ(circle.Name(), "ring");
  EXPECT_EQ(name->GetAs<std::string>(&circle), "ring");

  // An inherited field is reached through the upcast object.
  const auto* id = type.FindField("id");
  // The field expects a Part, and Part does not start where Circle does because Padding comes
  // first. Passing &circle directly would touch the wrong bytes.
  void* part = type.Upcast(&circle, id->DeclaringType());
  EXPECT_TRUE(id->SetAs<int>(part, 42));
  EXPECT_EQ(circle.id, 42);

  // Checked before the refusals below, which add errors of their own.
  EXPECT_EQ(diagnostics_.Errors(), 0);
  EXPECT_FALSE(type.FindField("Sides")->SetAs<int>(&circle, 3));
  EXPECT_TRUE(diagnostics_.Contains("'Sides' of 'Test.Circle' cannot be set"));
  // The type has to match exactly: a float field asked for a double yields nothing instead of a
  // converted value.
  EXPECT_EQ(radius->GetAs<double>(&circle), std::nullopt);
  EXPECT_TRUE(diagnostics_.Contains("holds 'System.Single', not 'System.Double'"));
}

TEST_F(TypeRegistryTest, EnumTablesConvertNamesAndNumbers) {
  const TypeInfo& color = Types::Of<Color>();
  const TypeInfo& access = Types::Of<Access>();
  // Spaces around a name are dropped and case counts. A number is accepted even without a name, so
  // "3" stays "3" for Color. Only a flags enum takes a list: "Read, Write" becomes 1 | 2 = 3 and
  // is written as "All", since that value has its own name. One unknown part, as in "Read,Nope",
  // spoils the whole text.
  struct Case {
    const TypeInfo& type;
    std::string text;
    std::optional<std::int64_t> value;
    std::string written;
  } cases[] = {
      {color, "Green", 2, "Green"},       {color, " Blue ", 4, "Blue"},
      {color, "2", 2, "Green"},           {color, "3", 3, "3"},
      {color, "green", std::nullopt, ""}, {color, "Red, Blue", std::nullopt, ""},
      {access, "Read, Write", 3, "All"},  {access, "Write", 2, "Write"},
      {access, "0", 0, "None"},           {access, "Read,Nope", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.type.EnumValues().FromText(c.text), c.value) << c.text;
    // Refused text leaves no number to write back.
    if (c.value) {
      EXPECT_EQ(c.type.EnumValues().ToText(*c.value), c.written) << c.text;
    }
  }
  // Starts as Red, so the switch to Blue shows that FromText wrote to the object.
  Color value = Color::Red;
  EXPECT_TRUE(color.FromText(&value, "Blue"));
  EXPECT_EQ(value, Color::Blue);
  EXPECT_EQ(color.ToText(&value), "Blue");
  EXPECT_EQ(color.GetEnumInteger(&value), 4);
  EXPECT_TRUE(access.EnumValues().flags);
}

TEST_F(TypeRegistryTest, ScalarTextFormsAreLocaleIndependentAndStrict) {
  // Numbers may have a plus sign or spaces around them, but the whole text must fit the type: 256
  // is refused for an 8-bit type instead of wrapping to 0, and so is -1 for an unsigned one. A
  // comma is never a decimal point. Strings are taken as they are, spaces included, while bool
  // ignores both case and surrounding spaces.
  struct Case {
    const TypeInfo& type;
    std::string text;
    bool ok;
    std::string written;
  } cases[] = {
      {Types::Of<bool>(), " TRUE ", true, "true"},
      {Types::Of<bool>(), "yes", false, ""},
      {Types::Of<int>(), "+42", true, "42"},
      {Types::Of<int>(), "-7 ", true, "-7"},
      {Types::Of<int>(), "4.5", false, ""},
      {Types::Of<std::uint8_t>(), "256", false, ""},
      {Types::Of<std::uint32_t>(), "-1", false, ""},
      {Types::Of<float>(), "0.1", true, "0.1"},
      {Types::Of<double>(), "1e-7", true, "1e-07"},
      {Types::Of<double>(), "1,5", false, ""},
      {Types::Of<char>(), "x", true, "x"},
      {Types::Of<char>(), "xy", false, ""},
      {Types::Of<std::string>(), " as is ", true, " as is "},
  };
  for (const auto& c : cases) {
    // Gives owned storage of the right type behind an untyped pointer, so one loop can serve all
    // the types.
    std::shared_ptr<void> value = c.type.CreateInstance();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(c.type.FromText(value.get(), c.text), c.ok) << c.type.FullName() << " '" << c.text << "'";
    if (c.ok) {
      EXPECT_EQ(c.type.ToText(value.get()), c.written) << c.type.FullName();
    }
  }
  EXPECT_FALSE(Types::Of<Circle>().HasTextForm());
}

TEST_F(TypeRegistryTest, ContainerOperations) {
  Circle circle;
  const auto& type = Types::Of<Circle>();

  const TypeInfo& countsType = type.FindField("counts")->Type();
  const Engine::ListOps* list = countsType.List();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(&list->Element(), &Types::Of<int>());
  // The list operations work on the address of the vector. Append returns the address of the new
  // element, which must be used at once, because a later append may move the elements.
  void* counts = type.FindField("counts")->Address(&circle);
  *static_cast<int*>(list->Append(counts)) = 3;
  list->Element().FromText(list->Append(counts), "9");
  EXPECT_EQ(circle.counts, (std::vector<int>{3, 9}));
  EXPECT_EQ(list->Size(counts), 2u);
  // With two elements, index 2 is one past the end and yields null instead of a stray address.
  EXPECT_EQ(list->At(counts, 2), nullptr);
  list->Resize(counts, 3);
  // Growing from 2 to 3 fills the new place with 0.
  EXPECT_EQ(circle.counts, (std::vector<int>{3, 9, 0}));
  list->Clear(counts);
  EXPECT_TRUE(circle.counts.empty());

  const Engine::DictionaryOps* dictionary = type.FindField("weights")->Type().Dictionary();
  ASSERT_NE(dictionary, nullptr);
  void* weights = type.FindField("weights")->Address(&circle);
  // Keys are passed by untyped address, so the variable must have exactly the key type of the map;
  // a string literal would not do.
  std::string key = "b";
  *static_cast<double*>(dictionary->Insert(weights, &key)) = 2.5;
  key = "a";
  *static_cast<double*>(dictionary->Insert(weights, &key)) = 1.0;
  EXPECT_EQ(dictionary->Size(weights), 2u);
  EXPECT_EQ(*static_cast<double*>(dictionary->Find(weights, &key)), 1.0);
  std::vector<std::string> visited;
  dictionary->ForEach(weights, [&](const void* k, const void* v) {
    visited.push_back(*static_cast<const std::string*>(k) + "=" + dictionary->Value().ToText(v));
  });
  // The entries come in key order, as std::map keeps them, although "b" was inserted first.
  EXPECT_EQ(visited, (std::vector<std::string>{"a=1", "b=2.5"}));
  dictionary->Clear(weights);
  // The key still holds "a", which was found before the clear.
  EXPECT_EQ(dictionary->Find(weights, &key), nullptr);
}

TEST_F(TypeRegistryTest, PolymorphicPointerFieldsKnowTheConcreteType) {
  Circle circle;
  const auto* inner = Types::Of<Circle>().FindField("inner");
  const Engine::PointerOps* pointer = inner->Type().Pointer();
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(&pointer->Pointee(), &Types::Of<IShape>());
  // The address of the shared_ptr member, not of the object it points to.
  void* slot = inner->Address(&circle);
  EXPECT_EQ(pointer->Get(slot).object, nullptr);

  const TypeInfo& concrete = Types::Of<Circle>();
  auto created = concrete.CreateInstance();
  // The concrete type has to be passed along, because the shared_ptr<void> no longer knows that it
  // holds a Circle.
  ASSERT_TRUE(pointer->Set(slot, created, concrete));
  // The void pointer marks the start of the Circle, so it must be cast to Circle first; going
  // straight to IShape would skip the adjustment.
  EXPECT_EQ(circle.inner.get(), static_cast<IShape*>(static_cast<Circle*>(created.get())));
  Engine::ObjectRef held = pointer->Get(slot);
  EXPECT_EQ(held.type, &concrete);
  // Get undoes the upcast: the slot stores the IShape part, yet the result is the start of the
  // whole Circle together with its own type.
  EXPECT_EQ(held.object, created.get());

  EXPECT_FALSE(pointer->Set(slot, Types::Of<Part>().CreateInstance(), Types::Of<Part>()));
  EXPECT_TRUE(diagnostics_.Contains("'Test.Part' is not assignable to 'Test.IShape'"));
  // A refused Set leaves the previous object in place.
  EXPECT_EQ(circle.inner.get(), static_cast<IShape*>(static_cast<Circle*>(created.get())));
}

TEST_F(TypeRegistryTest, InvokesCallableMethods) {
  Circle circle;
  Part other;
  other.tag = "other";
  Square square;
  const TypeInfo& type = Types::Of<Circle>();
  EXPECT_TRUE(type.InvokeMethod(&circle, "Grow"));
  // The radius goes from 2 to 3 here, and Scale by 2 makes it 6 further down.
  EXPECT_EQ(circle.radius, 3.0f);
  EXPECT_TRUE(type.InvokeMethod(&circle, "SetVisible", true));
  EXPECT_TRUE(circle.visible_);
  EXPECT_TRUE(type.InvokeMethod(&circle, "SetCount", 5));
  EXPECT_EQ(circle.counts, (std::vector<int>{5}));
  EXPECT_TRUE(type.InvokeMethod(&circle, "Scale", 2)) << "an integer serves where a float is taken";
  EXPECT_EQ(circle.radius, 6.0f);
  EXPECT_TRUE(type.InvokeMethod(&circle, "Rename", std::string("disc")));
  EXPECT_EQ(circle.Name(), "disc");
  EXPECT_TRUE(type.InvokeMethod(&circle, "Adopt", Engine::ObjectRef{&Types::Of<Part>(), &other}));
  EXPECT_EQ(circle.tag, "other");
  // The reference carries its type, so the Square can be turned into the IShape pointer the method
  // takes.
  EXPECT_TRUE(type.InvokeMethod(&circle, "Follow", Engine::ObjectRef{&Types::Of<Square>(), &square}));
  EXPECT_EQ(circle.followed_, static_cast<IShape*>(&square));
  // An empty reference becomes a null pointer, which a pointer parameter accepts. Adopt takes a
  // C++ reference and refuses the same argument below.
  EXPECT_TRUE(type.InvokeMethod(&circle, "Follow", Engine::ObjectRef{}));
  EXPECT_EQ(circle.followed_, nullptr);
  EXPECT_TRUE(type.InvokeMethod(&circle, "Reset")) << "inherited from Part";
  EXPECT_EQ(circle.id, 0);
  EXPECT_EQ(diagnostics_.Errors(), 0);

  // An empty argument means that none was given. Conversion goes one way: the integer 2 served for
  // a float above, but 1.5 is refused for an int. The exception thrown by Fail does not leave
  // InvokeMethod; it turns into false and a message with its text.
  struct Refusal {
    std::string method;
    Engine::MethodArgument argument;
    std::string message;
  } refusals[] = {
      {"Grow", 1, "takes no argument, was given int"},
      {"SetVisible", {}, "takes bool, was given no argument"},
      {"SetCount", 1.5f, "takes int, was given float"},
      {"Adopt", Engine::ObjectRef{&Types::Of<Square>(), &square}, "takes 'Test.Part', was given 'Test.Square'"},
      {"Adopt", Engine::ObjectRef{}, "needs an object"},
      {"Fail", {}, "broken"},
      {"Explode", {}, "'Test.Circle' has no callable method 'Explode'"},
  };
  for (const auto& r : refusals) {
    Halvorn::Testing::CapturedDiagnostics captured;
    EXPECT_FALSE(type.InvokeMethod(&circle, r.method, r.argument)) << r.method;
    EXPECT_TRUE(captured.Contains(r.message)) << r.method << ": expected \"" << r.message << "\"";
  }
}

TEST_F(TypeRegistryTest, AttributesAreTypedMetadata) {
  struct Requires {
    std::vector<std::string> names;
  };
  struct Marker {};
  Types::Register<Square>("Test.Square").Attribute(Requires{{"A"}});  // already registered: no change
  struct Local : IShape {
    double Area() const override { return 0; }
  };
  // Two attributes of one type are both kept, in order. GetAttribute returns the first, {"A",
  // "B"}, and GetAttributes returns the two of them.
  Types::Register<Local>("Test.Local").Implements<IShape>().Attribute(Requires{{"A", "B"}}).Attribute(Requires{{"C"}});
  const TypeInfo& local = Types::Of<Local>();
  ASSERT_NE(local.GetAttribute<Requires>(), nullptr);
  EXPECT_EQ(local.GetAttribute<Requires>()->names, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(local.GetAttributes<Requires>().size(), 2u);
  EXPECT_FALSE(local.HasAttribute<Marker>());
  // Shows that the repeated registration of Square above was ignored as a whole, its attribute
  // included.
  EXPECT_FALSE(Types::Of<Square>().HasAttribute<Requires>());
}

TEST_F(TypeRegistryTest, RegistrationIsIdempotentAndRefusesConflicts) {
  const std::size_t count = Types::All().size();
  RegisterTestTypes();
  EXPECT_EQ(Types::All().size(), count);
  // Still two, not four: a repeat does not append the fields again.
  EXPECT_EQ(Types::Of<Part>().Fields().size(), 2u);
  EXPECT_EQ(diagnostics_.Errors(), 0);

  struct Other {};
  struct Another {};
  // The name belongs to Circle, so Other stays unregistered while Circle keeps its entry.
  Types::Register<Other>("Test.Circle");
  EXPECT_TRUE(diagnostics_.Contains("'Test.Circle' is already registered for another type"));
  EXPECT_FALSE(Types::Of<Other>().IsRegistered());
  // The opposite conflict: a known type asks for a second name.
  Types::Register<Part>("Test.Renamed");
  EXPECT_TRUE(diagnostics_.Contains("'Test.Part' cannot be registered again as 'Test.Renamed'"));
  // Only the former name is refused. Another itself is registered, and the lines below go on using
  // it.
  Types::Register<Another>("Test.Another").FormerName("Test.Round");
  EXPECT_TRUE(diagnostics_.Contains("Former name 'Test.Round' of 'Test.Another' is already taken"));
  EXPECT_EQ(Types::FindByFormerName("Test.Round"), &Types::Of<Circle>());
  EXPECT_FALSE(Types::AddFormerName(Types::Of<Another>(), "Legacy.Disc"));
  EXPECT_TRUE(Types::AddFormerName(Types::Of<Another>(), "Test.Earlier"));
  EXPECT_EQ(Types::FindIncludingFormerNames("Test.Earlier"), &Types::Of<Another>());
}

TEST_F(TypeRegistryTest, ResetKeepsBuiltinsAndForgetsRegistrations) {
  // Held across the reset, to check below that the list type keeps the very same entry and that
  // old references to it still work.
  const TypeInfo& list = Types::Of<std::vector<std::string>>();
  Types::ResetForTests();
  EXPECT_EQ(Types::Find("Test.Circle"), nullptr);
  EXPECT_EQ(Types::FindByFormerName("Test.Round"), nullptr);
  // Types::Of still answers for a forgotten type, but with an entry that has neither a
  // registration nor fields.
  EXPECT_FALSE(Types::Of<Circle>().IsRegistered());
  EXPECT_TRUE(Types::Of<Circle>().Fields().empty());
  EXPECT_EQ(Types::Find("System.Double"), &Types::Of<double>());
  EXPECT_EQ(Types::Find("System.Collections.Generic.List`1[[System.String, System]]"), &list);
  // The same types can be registered anew after a reset, which the fixture depends on for each
  // test.
  RegisterTestTypes();
  EXPECT_EQ(Types::Find("Test.Circle"), &Types::Of<Circle>());
}

TEST_F(TypeRegistryTest, GenericTypesAreNamedFromTheirArguments) {
  struct Holder {
    int value = 0;
  };
  // The registered name is only the stem; the qualified names of the arguments are added in
  // brackets, and the result is the name to search by.
  Types::Register<Holder>("Test.Holder`1").GenericArguments<Circle>();
  EXPECT_EQ(Types::Of<Holder>().FullName(), "Test.Holder`1[[Test.Circle, Tests]]");
  EXPECT_EQ(Types::Find("Test.Holder`1[[Test.Circle, Tests]]"), &Types::Of<Holder>());
  using ColorMap = std::map<std::string, Color>;
  // Each argument has its own brackets and its own module: string belongs to System, Color to the
  // Tests module it was registered in.
  EXPECT_EQ(Types::Of<ColorMap>().FullName(),
            "System.Collections.Generic.SortedDictionary`2[[System.String, System],[Test.Color, Tests]]");
  struct Unnamed {};
  EXPECT_EQ(Types::Of<std::vector<Unnamed>>().FullName(), "") << "an unnamed argument leaves the list unnamed";
}

TEST_F(TypeRegistryTest, UserValueTypesConvertThroughTheirTextForm) {
  struct Date {
    int year = 0, month = 0;
  };
  // The first function writes the text and the second reads it, returning false to refuse. For
  // "2026-12" the dash is at index 4, so the parts are 2026 and 12.
  Types::Register<Date>("Test.Date")
      .TextForm([](const Date& d) { return std::to_string(d.year) + "-" + std::to_string(d.month); },
                [](Date& d, std::string_view text) {
                  const auto dash = text.find('-');
                  if (dash == std::string_view::npos) return false;
                  d.year = std::stoi(std::string(text.substr(0, dash)));
                  d.month = std::stoi(std::string(text.substr(dash + 1)));
                  return true;
                });
  const TypeInfo& type = Types::Of<Date>();
  // The type was registered like a class, yet with a text form it counts as a scalar value.
  EXPECT_EQ(type.Kind(), TypeKind::Value);
  EXPECT_TRUE(type.IsScalar());
  Date date;
  EXPECT_TRUE(type.FromText(&date, "2026-12"));
  EXPECT_EQ(date.year, 2026);
  EXPECT_EQ(type.ToText(&date), "2026-12");
  // There is no dash, so the reader gives up before it changes the date.
  EXPECT_FALSE(type.FromText(&date, "soon"));
}

TEST_F(TypeRegistryTest, SharedVirtualBaseContributesItsFieldsOnce) {
  struct Root {
    virtual ~Root() = default;
    int root = 1;
  };
  struct Left : virtual Root {
    int left = 2;
  };
  struct Right : virtual Root {
    int right = 3;
  };
  // Left and Right share a single Root because both inherit it virtually, so the walk over the
  // bases meets Root twice and must list its field once.
  struct Joined : Left, Right {
    int joined = 4;
  };
  Types::Register<Root>("Test.Root").Field("root", &Root::root);
  Types::Register<Left>("Test.Left").Base<Root>().Field("left", &Left::left);
  Types::Register<Right>("Test.Right").Base<Root>().Field("right", &Right::right);
  Types::Register<Joined>("Test.Joined").Base<Left>().Base<Right>().Field("joined", &Joined::joined);
  const TypeInfo& joined = Types::Of<Joined>();
  EXPECT_EQ(Names(joined.AllFields(FieldOrder::BaseFirst)),
            (std::vector<std::string>{"root", "left", "right", "joined"}));
  // A real object is needed: where a virtual base lies is found through the object at run time,
  // not from a fixed offset.
  Joined object;
  const auto* root = joined.FindField("root");
  EXPECT_EQ(root->GetAs<int>(joined.Upcast(&object, root->DeclaringType())), 1);
  EXPECT_EQ(joined.Upcast(&object, Types::Of<Root>()), static_cast<Root*>(&object));
}

TEST_F(TypeRegistryTest, ConcurrentLookupsAgree) {
  // Local to this test, so the map and list types built on it are first asked for inside the
  // threads, which then compete to create the entries.
  struct Fresh {};
  // Sized before the threads start. Each thread writes only its own element, so no lock is needed
  // as long as the vector does not grow.
  std::vector<const TypeInfo*> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] {
      seen[i] = &Types::Of<std::vector<std::map<std::string, Fresh>>>();
      for (int n = 0; n < 200; ++n) (void)Types::Find("Test.Circle");
    });
  // The results may be read only after all threads have been joined.
  for (auto& t : threads) t.join();
  for (const auto* type : seen) EXPECT_EQ(type, seen.front());
}

}  // namespace
