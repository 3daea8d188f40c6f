/*
 * Checks looking up types by current, former, module-qualified, array and generic names, then
 * finding inheriting types, creating instances by name and asking about collections. A small
 * hierarchy is registered under .NET-style names before each test, because the registry, the
 * former names and the exception switch are static state. A lookup that fails returns null; for
 * the malformed or refused names tested here the reason also goes to standard error, where a
 * recording picks it up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/Exceptions.h"
#include "framework/core/logging/Log.h"
#include "framework/core/reflection/ReflectionUtility.h"
#include "tests/support/LoggerFakes.h"

using Engine::TypeInfo;
using Engine::Types;
using Halvorn::Utility::ReflectionUtility;

namespace ReflectionTest {

// Root of the hierarchy. ServiceBase below leaves Name unimplemented, so it is abstract in C++ as
// well as in the registry.
struct IService {
  virtual ~IService() = default;
  virtual std::string Name() const = 0;
};
struct ServiceBase : IService {
  // An inherited field, used to check that listing a type's fields reaches its base.
  int level = 1;
};
struct ServiceA : ServiceBase {
  std::string Name() const override { return "A"; }
  std::string label;
};
struct ServiceB : ServiceBase {
  std::string Name() const override { return "B"; }
};
// Two levels below ServiceBase, so a search that stopped at direct children would miss it.
struct Special : ServiceA {};
struct Unrelated {};
// Both instantiations are registered under one name and are told apart by their generic arguments
// alone.
template <class T>
struct Holder {
  T value{};
};

void Register() {
  // Names the module for the registrations that follow; it is the part after the comma in
  // "Halvorn.Tests.ServiceA, Halvorn.Tests".
  Engine::TypeModule module("Halvorn.Tests");
  Types::RegisterInterface<IService>("Halvorn.Tests.IService");
  // The abstract mark keeps the type out of default searches and makes creation by name fail.
  Types::Register<ServiceBase>("Halvorn.Tests.ServiceBase")
      .Implements<IService>()
      .Abstract()
      .Field("level", &ServiceBase::level);
  // This former name is given without a module, so the bare "Old.ServiceA" finds the type.
  Types::Register<ServiceA>("Halvorn.Tests.ServiceA")
      .Base<ServiceBase>()
      .FormerName("Old.ServiceA")
      .Field("label", &ServiceA::label);
  Types::Register<ServiceB>("Halvorn.Tests.ServiceB").Base<ServiceBase>();
  Types::Register<Special>("Halvorn.Tests.Special").Base<ServiceA>();
  Types::Register<Unrelated>("Halvorn.Tests.Unrelated");
  // The suffix `1 is the .NET notation for one generic parameter.
  Types::Register<Holder<int>>("Halvorn.Tests.Holder`1").GenericArguments<int>();
  Types::Register<Holder<ServiceA>>("Halvorn.Tests.Holder`1").GenericArguments<ServiceA>();
  Types::Of<std::vector<ServiceA>>();
}

class ReflectionUtilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Halvorn::Log::Reset();
    Halvorn::Exceptions::ResetForTests();
    ReflectionUtility::ResetForTests();
    // The resets have to come before Register, or they would wipe the types just registered.
    Types::ResetForTests();
    Register();
  }
  void TearDown() override {
    ReflectionUtility::ResetForTests();
    Types::ResetForTests();
  }
};

TEST_F(ReflectionUtilityTest, LooksUpCurrentQualifiedAndFormerNames) {
  // Adds a second form of the old name that carries a module; "Old.ServiceA" with some other
  // module still finds nothing.
  ReflectionUtility::AddFormerTypeName(Types::Of<ServiceA>(), "Old.ServiceA, Old.Module");
  // Although an int argument and a version are given here, "Old.Holder" stands for the generic
  // class itself: the arguments come from the name being looked up.
  ReflectionUtility::AddFormerTypeName("Halvorn.Tests.Holder`1[[System.Int32, System]], Halvorn.Tests, Version=1.0.0.0",
                                       "Old.Holder, Halvorn.Tests");
  const TypeInfo* a = &Types::Of<ServiceA>();
  const TypeInfo* holderOfInt = &Types::Of<Holder<int>>();
  const TypeInfo* holderOfA = &Types::Of<Holder<ServiceA>>();
  // A module that does not fit gives null even if the type name exists. A trailing [] is set aside
  // while the element name is resolved, so "Old.ServiceA[]" leads to the list of ServiceA. Under a
  // current generic name, old argument names are resolved as well: Holder`1 with "Old.ServiceA,
  // Old.Module" gives the ServiceA instantiation.
  struct Case {
    std::string name;
    const TypeInfo* expected;
  } cases[] = {
      {"Halvorn.Tests.ServiceA", a},
      {"Halvorn.Tests.ServiceA, Halvorn.Tests", a},
      {"Halvorn.Tests.ServiceA, Halvorn.Tests, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null", a},
      {"Halvorn.Tests.ServiceA, Another.Module", nullptr},
      {"Old.ServiceA", a},
      {"Old.ServiceA, Old.Module", a},
      {"Old.ServiceA, Unknown.Module", nullptr},
      {"Old.ServiceA[]", &Types::Of<std::vector<ServiceA>>()},
      {"Old.ServiceA[], Old.Module", &Types::Of<std::vector<ServiceA>>()},
      {"Halvorn.Tests.Holder`1[[System.Int32, System]], Halvorn.Tests", holderOfInt},
      {"Old.Holder`1[[System.Int32, System, Version=4.0.0.0]], Halvorn.Tests", holderOfInt},
      {"Halvorn.Tests.Holder`1[[Old.ServiceA, Old.Module]], Halvorn.Tests", holderOfA},
      {"Old.Holder`1[[Old.ServiceA]], Halvorn.Tests", nullptr},  // the rebuilt name keeps the old argument
      {"Halvorn.Tests.Missing", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames(c.name), c.expected) << c.name;

  EXPECT_EQ(ReflectionUtility::GetType("Old.ServiceA"), nullptr) << "current names only";
  EXPECT_EQ(ReflectionUtility::GetType("Halvorn.Tests.ServiceA, Halvorn.Tests"), a);
}

TEST_F(ReflectionUtilityTest, UnresolvableGenericNamesAreReported) {
  // Three ways to fail: no module after the argument list, an argument type nobody knows, and an
  // argument in single brackets where double ones are required.
  struct Case {
    std::string name;
    std::string message;
  } cases[] = {
      {"Halvorn.Tests.Nothing`1[[System.Int32, System]]",
       "Exception has not been thrown! Invalid type name exception for type 'Halvorn.Tests.Nothing`1[[System.Int32, "
       "System]]'. Generic types names are required to have assembly name specified"},
      {"Halvorn.Tests.Holder`1[[Nope.Type, X]], Halvorn.Tests",
       "Unknown type 'Nope.Type, X' while resolving generic type."},
      {"Halvorn.Tests.Holder`1[Nope], Halvorn.Tests", "'`1[Nope]' is not a valid generic arguments format."},
  };
  for (const auto& c : cases) {
    // A new recording for each case, so that a message from one cannot satisfy the check of the
    // next.
    Halvorn::Testing::ConsoleRecording console;
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames(c.name), nullptr) << c.name;
    EXPECT_NE(console.Err().find(c.message), std::string::npos) << c.name << "\n" << console.Err();
  }
}

TEST_F(ReflectionUtilityTest, StripsVersionCultureAndKeyToken) {
  // The details are removed inside generic arguments too, not just at the end. A version needs
  // four parts to be recognised, so "Version=1.0" stays in the name.
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"A.B, Mod, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null", "A.B, Mod"},
      {"G`1[[A.B, Mod, Version=1.2.3.4, Culture=neutral, PublicKeyToken=b77a5c561934e089]], G, Version=0.0.0.1",
       "G`1[[A.B, Mod]], G"},
      {"A.B, Mod, Version=1.0", "A.B, Mod, Version=1.0"},
      {"A.B", "A.B"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReflectionUtility::StripAssemblyFullyQualifiedTypeName(c.in), c.out) << c.in;
}

TEST_F(ReflectionUtilityTest, FormerNameAddedTwiceIsAProgrammingError) {
  ReflectionUtility::AddFormerTypeName(Types::Of<ServiceB>(), "Old.ServiceB");
  // With throwing off, such errors are only reported; it is switched on here so that the refusal
  // can be seen as an exception.
  Halvorn::Exceptions::SetThrowExceptions(true);
  EXPECT_THROW(ReflectionUtility::AddFormerTypeName(Types::Of<ServiceA>(), "Old.ServiceB"), std::invalid_argument);
  // This name was taken through FormerName in Register, so names from registration and names added
  // later share one set.
  EXPECT_THROW(ReflectionUtility::AddFormerTypeName(Types::Of<ServiceB>(), "Old.ServiceA"), std::invalid_argument);
  Halvorn::Exceptions::SetThrowExceptions(false);
  // The refused attempt to give the name to ServiceA has left the first owner in place.
  EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Old.ServiceB"), &Types::Of<ServiceB>());
}

TEST_F(ReflectionUtilityTest, FindsInheritingTypes) {
  auto names = [](const std::vector<const TypeInfo*>& types) {
    std::vector<std::string> result;
    for (const auto* type : types) result.push_back(type->FullName());
    return result;
  };
  const TypeInfo& service = Types::Of<IService>();
  using V = std::vector<std::string>;
  // By default the abstract base and the interface itself are left out; results follow the order
  // of registration.
  EXPECT_EQ(names(ReflectionUtility::GetInheritingTypes(service)),
            (V{"Halvorn.Tests.ServiceA", "Halvorn.Tests.ServiceB", "Halvorn.Tests.Special"}));
  // The extra true lets abstract classes in, which adds ServiceBase.
  EXPECT_EQ(
      names(ReflectionUtility::GetInheritingTypes(service, true)),
      (V{"Halvorn.Tests.ServiceBase", "Halvorn.Tests.ServiceA", "Halvorn.Tests.ServiceB", "Halvorn.Tests.Special"}));
  // Here the interface that was asked about is part of the result, in first place.
  EXPECT_EQ(names(ReflectionUtility::GetInheritingTypes(service, true, true, std::nullopt, {}, true)),
            (V{"Halvorn.Tests.IService", "Halvorn.Tests.ServiceBase", "Halvorn.Tests.ServiceA",
               "Halvorn.Tests.ServiceB", "Halvorn.Tests.Special"}));
  // Excluding ServiceA also drops Special, which derives from it.
  EXPECT_EQ(names(ReflectionUtility::GetInheritingTypes(service, false, false, std::nullopt, {&Types::Of<ServiceA>()})),
            (V{"Halvorn.Tests.ServiceB"}));
  // The module name limits the search, and no type was registered in this one.
  EXPECT_TRUE(ReflectionUtility::GetInheritingTypes(service, false, false, std::string_view("Other.Module")).empty());
  EXPECT_TRUE(ReflectionUtility::GetInheritingTypes(Types::Of<int>()).empty()) << "built-ins are not scanned";
}

TEST_F(ReflectionUtilityTest, CreatesOnlyRegisteredAssignableTypes) {
  // Creation accepts a former name as well as a current one.
  auto service = ReflectionUtility::CreateInstance<IService>("Old.ServiceA");
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->Name(), "A");
  EXPECT_EQ(ReflectionUtility::CreateInstance<IService>("Halvorn.Tests.ServiceB, Halvorn.Tests")->Name(), "B");

  // The three refusals return null alike, so the message is what tells an unknown name from a
  // class of the wrong kind or an abstract one.
  struct Refusal {
    std::string name;
    std::string message;
  } refusals[] = {
      {"Halvorn.Tests.Unregistered", "Type 'Halvorn.Tests.Unregistered' is not registered."},
      {"Halvorn.Tests.Unrelated", "Type 'Halvorn.Tests.Unrelated' is not assignable to 'Halvorn.Tests.IService'."},
      {"Halvorn.Tests.ServiceBase", "'Halvorn.Tests.ServiceBase' is abstract"},
  };
  for (const auto& r : refusals) {
    Halvorn::Testing::ConsoleRecording console;
    EXPECT_EQ(ReflectionUtility::CreateInstance<IService>(r.name), nullptr) << r.name;
    EXPECT_NE(console.Err().find(r.message), std::string::npos) << r.name << "\n" << console.Err();
  }
}

TEST_F(ReflectionUtilityTest, AnswersCollectionQuestions) {
  using Map = std::map<std::string, ServiceA>;
  const TypeInfo* list = &Types::Of<std::vector<ServiceA>>();
  const TypeInfo* map = &Types::Of<Map>();
  EXPECT_TRUE(ReflectionUtility::IsListOrArray(list));
  EXPECT_FALSE(ReflectionUtility::IsListOrArray(map));
  EXPECT_TRUE(ReflectionUtility::IsDictionary(map));
  EXPECT_EQ(ReflectionUtility::GetArrayTypeElementType(list), &Types::Of<ServiceA>());
  // The value type is the mapped one; the string key plays no part in the answer.
  EXPECT_EQ(ReflectionUtility::GetDictionaryValueType(map), &Types::Of<ServiceA>());
  {
    // Asking about the wrong kind of collection gives null and a report instead of an exception,
    // since throwing is off here.
    Halvorn::Testing::ConsoleRecording console;
    EXPECT_EQ(ReflectionUtility::GetArrayTypeElementType(map), nullptr);
    EXPECT_EQ(ReflectionUtility::GetDictionaryValueType(list), nullptr);
    EXPECT_NE(console.Err().find("Exception has not been thrown! Give type is not an array type"), std::string::npos);
    EXPECT_NE(console.Err().find("Exception has not been thrown! Give type is not an dictionary type"),
              std::string::npos);
  }
  std::vector<std::string> fields;
  for (const auto* field : ReflectionUtility::GetAllFieldsForType(&Types::Of<ServiceA>()))
    fields.push_back(field->Name());
  // The type's own fields come first, then those of its base.
  EXPECT_EQ(fields, (std::vector<std::string>{"label", "level"}));
  EXPECT_TRUE(ReflectionUtility::GetAllFieldsForType(nullptr).empty());
  // An interface has no value of its own, so there is nothing to return.
  EXPECT_EQ(ReflectionUtility::GetDefaultValue(&Types::Of<IService>()), nullptr);
  auto zero = ReflectionUtility::GetDefaultValue(&Types::Of<int>());
  ASSERT_NE(zero, nullptr);
  // The value comes back without its static type, so the cast must name the very type that was
  // asked for.
  EXPECT_EQ(*static_cast<int*>(zero.get()), 0);
}

}  // namespace ReflectionTest
