/*
 * Turns a qualified C++ function name into its dotted category prefixes. SplitScopes cuts the
 * name, nameless parts are dropped, Clean strips template arguments, and FromQualifiedName joins
 * the rest and stores a view of each prefix.
 */
#include "framework/core/logging/LogCategories.h"

#include <algorithm>

namespace Halvorn::FilteredLogger {
namespace {

// Splits at "::" outside template argument lists; an operator's name is always the last part.
std::vector<std::string_view> SplitScopes(std::string_view name) {
  std::vector<std::string_view> parts;
  // Depth of open template brackets: "Box<A::B>::Get" splits into "Box<A::B>" and "Get", since the
  // inner "::" is met at depth 1.
  int angle = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i + 1 < name.size(); ++i) {
    // Stops before the symbol of an operator, so the bracket in "operator<" isn't counted as a
    // template list.
    if (name.substr(start, i - start).starts_with("operator")) break;
    const char c = name[i];
    if (c == '<') {
      ++angle;
    } else if (c == '>') {
      --angle;
    } else if (c == ':' && name[i + 1] == ':' && angle == 0) {
      parts.push_back(name.substr(start, i - start));
      start = i + 2;
      ++i;
    }
  }
  parts.push_back(name.substr(start));
  return parts;
}

std::string_view Clean(std::string_view part) {
  if (part.starts_with("operator")) return part;
  return part.substr(0, part.find('<'));
}

bool IsAnonymous(std::string_view part) { return part.empty() || part[0] == '{' || part[0] == '(' || part[0] == '<'; }

}  // namespace

std::unique_ptr<const LogCategories> LogCategories::FromQualifiedName(std::string_view qualifiedName) {
  std::vector<std::string_view> parts;
  for (std::string_view part : SplitScopes(qualifiedName)) {
    if (!IsAnonymous(part)) parts.push_back(Clean(part));
  }
  if (parts.size() < 2) return nullptr;
  // The constructor is private, so std::make_unique can't be used here.
  std::unique_ptr<LogCategories> result(new LogCategories());
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result->dotted_ += '.';
    result->dotted_ += parts[i];
    // Offsets, not views, because later appends may move the string. "A::B::F" records 1, 3 and 5.
    ends.push_back(result->dotted_.size());
  }
  // With no namespace there is only the class; otherwise every prefix down to the function.
  if (parts.size() == 2) ends.pop_back();
  for (std::size_t end : ends) result->categories_.push_back(std::string_view(result->dotted_).substr(0, end));
  return result;
}

bool LogCategories::Contains(std::string_view category) const {
  // Matches whole categories: "Halvorn.As" isn't found in "Halvorn.Assets".
  return std::find(categories_.begin(), categories_.end(), category) != categories_.end();
}

}  // namespace Halvorn::FilteredLogger
