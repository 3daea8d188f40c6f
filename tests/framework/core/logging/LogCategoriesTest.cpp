/*
 * Tests how the signature of a calling function becomes a list of log categories. The signature is
 * first cut down to the qualified name, which is then split into dotted prefixes running from the
 * outermost scope inwards. A table of fixed signature texts covers the awkward shapes whatever
 * compiler is used, and the last test sends signatures captured from real functions through the
 * same helper.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/logging/CallSite.h"
#include "framework/core/logging/LogCategories.h"
#include "tests/support/CaseNames.h"

namespace Halvorn::Testing {

// A real generic class, so the compiler's own signature text is covered too.
template <typename T>
struct GenericProbe {
  // A CallSite built without arguments records the function around it, here Where.
  static FilteredLogger::CallSite Where() { return {}; }
  static FilteredLogger::CallSite FromLambda() {
    // Captured inside the lambda, yet the categories must end at FromLambda, since lambda parts
    // are left out of the name.
    return [] { return FilteredLogger::CallSite{}; }();
  }
};

}  // namespace Halvorn::Testing

namespace Halvorn::FilteredLogger {
namespace {

// Runs both steps in turn: find the span of the qualified name, then split that part. A name that
// yields no categories gives an empty list, so main() and an empty signature end up alike.
std::vector<std::string> CategoriesOf(std::string_view signature) {
  std::vector<std::string> out;
  const std::string_view text(signature);
  const auto span = detail::FindQualifiedName(text);
  auto categories = LogCategories::FromQualifiedName(text.substr(span.begin, span.end - span.begin));
  if (categories) {
    // Copies each category into a string, so the list does not depend on the categories object,
    // which ends with this function.
    for (auto c : categories->Categories()) out.emplace_back(c);
  }
  return out;
}

using List = std::vector<std::string>;

// GoogleTest builds the test's name from the name field, so it must be unique within the table and
// hold only letters, digits and underscores.
struct CategoryCase {
  const char* name;
  const char* signature;
  List expected;
};

std::string CaseName(const CategoryCase& c) { return c.name; }
// GoogleTest finds this by argument lookup and prints the short name instead of the raw bytes of
// the case.
void PrintTo(const CategoryCase& c, std::ostream* os) { *os << c.name; }

class CategoriesFromSignature : public testing::TestWithParam<CategoryCase> {};

// How many parts the name has decides what is kept. One part, as in main, gives nothing; two, as
// in Cache::LoadFileMeta, give only the first; from three on the function itself is included as
// the last category.
TEST_P(CategoriesFromSignature, AreTheDottedPrefixesOfTheQualifiedName) {
  EXPECT_EQ(CategoriesOf(GetParam().signature), GetParam().expected) << GetParam().signature;
}

// Several cases hold characters that would mislead a simple search. Template arguments put spaces
// and commas into the return type, operator< has an unpaired bracket, and in operator()() the
// first pair of parentheses belongs to the name. A returned function pointer places the name
// inside parentheses, and Cooperator contains the word operator without being one.
INSTANTIATE_TEST_SUITE_P(
    Signatures, CategoriesFromSignature,
    testing::Values(
        CategoryCase{"ClassMethodInNamespaces",
                     "void Halvorn::Assets::Cache::LoadFileMeta(int) const",
                     {"Halvorn", "Halvorn.Assets", "Halvorn.Assets.Cache", "Halvorn.Assets.Cache.LoadFileMeta"}},
        CategoryCase{
            "ClassOutsideAnyNamespace", "void Cache::LoadFileMeta()", {"Cache"}},  // a class outside any namespace
        CategoryCase{"FreeFunctionOutsideAnyNamespace", "int main()", {}},         // no class, no namespace
        CategoryCase{"EmptySignature", "", {}},
        CategoryCase{
            "FreeFunctionOfANamespace", "void Halvorn::Start()", {"Halvorn"}},  // a free function of a namespace
        CategoryCase{"TemplateClassWithArguments",
                     "void Halvorn::Assets::List<T>::Add(const T&) [with T = std::pair<int, int>]",
                     {"Halvorn", "Halvorn.Assets", "Halvorn.Assets.List", "Halvorn.Assets.List.Add"}},
        CategoryCase{"LambdaInsideAMethod",
                     "Halvorn::Assets::Cache::LoadFileMeta(int) const::<lambda()>::<lambda(int)>",
                     {"Halvorn", "Halvorn.Assets", "Halvorn.Assets.Cache", "Halvorn.Assets.Cache.LoadFileMeta"}},
        CategoryCase{"ReturnTypeWithTemplateArguments",
                     "static std::vector<int, std::allocator<int> > Halvorn::Data::Store::Keys(std::map<int, int>)",
                     {"Halvorn", "Halvorn.Data", "Halvorn.Data.Store", "Halvorn.Data.Store.Keys"}},
        CategoryCase{"ComparisonOperator",
                     "bool Halvorn::Data::Key::operator<(const Halvorn::Data::Key&) const",
                     {"Halvorn", "Halvorn.Data", "Halvorn.Data.Key", "Halvorn.Data.Key.operator<"}},
        CategoryCase{"CallOperator",
                     "void Halvorn::Data::Key::operator()()",
                     {"Halvorn", "Halvorn.Data", "Halvorn.Data.Key", "Halvorn.Data.Key.operator()"}},
        CategoryCase{"ConversionOperator",
                     "Halvorn::Data::Key::operator std::string() const",
                     {"Halvorn", "Halvorn.Data", "Halvorn.Data.Key", "Halvorn.Data.Key.operator std::string"}},
        CategoryCase{"Constructor",
                     "Halvorn::Data::Key::Key()",
                     {"Halvorn", "Halvorn.Data", "Halvorn.Data.Key", "Halvorn.Data.Key.Key"}},
        CategoryCase{"DeducedReturnType",
                     "decltype(auto) Halvorn::Data::Key::Get()",
                     {"Halvorn", "Halvorn.Data", "Halvorn.Data.Key", "Halvorn.Data.Key.Get"}},
        CategoryCase{"FunctionReturningAFunctionPointer",
                     "void (* Halvorn::Data::Callbacks())(int)",
                     {"Halvorn", "Halvorn.Data", "Halvorn.Data.Callbacks"}},
        CategoryCase{"AnonymousNamespaceLeftOut",
                     "void Halvorn::Data::{anonymous}::Helper()",
                     {"Halvorn", "Halvorn.Data", "Halvorn.Data.Helper"}},
        CategoryCase{"NamespaceThatStartsWithAnOperatorWord",
                     "void Halvorn::Cooperator::Run()",
                     {"Halvorn", "Halvorn.Cooperator", "Halvorn.Cooperator.Run"}}),
    Testing::NameOfCase{});

TEST(CallSite, CapturesTheCallingFunctionAtCompileTime) {
  constexpr CallSite site = CallSite::FromSignature("void Halvorn::Assets::Cache::LoadFileMeta()");
  // Checked while compiling, so the build stops if the name can no longer be extracted in a
  // constant expression.
  static_assert(site.QualifiedName() == "Halvorn::Assets::Cache::LoadFileMeta");
  const List expected{"Halvorn", "Halvorn.Testing", "Halvorn.Testing.GenericProbe",
                      "Halvorn.Testing.GenericProbe.Where"};
  // The template argument must not show: GenericProbe<int> counts as GenericProbe, as
  // GenericProbe<double> does below.
  EXPECT_EQ(CategoriesOf(Halvorn::Testing::GenericProbe<int>::Where().FunctionName()), expected);
  const List fromLambda{"Halvorn", "Halvorn.Testing", "Halvorn.Testing.GenericProbe",
                        "Halvorn.Testing.GenericProbe.FromLambda"};
  EXPECT_EQ(CategoriesOf(Halvorn::Testing::GenericProbe<double>::FromLambda().FunctionName()), fromLambda);
}

}  // namespace
}  // namespace Halvorn::FilteredLogger
