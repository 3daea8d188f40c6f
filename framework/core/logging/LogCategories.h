#pragma once
// The categories of a message: the dotted prefixes of its calling function's qualified name, so
// "Halvorn::Assets::Cache::LoadFileMeta" gives "Halvorn", "Halvorn.Assets", "Halvorn.Assets.Cache"
// and "Halvorn.Assets.Cache.LoadFileMeta". A function of a class outside any namespace gives only
// the class ("Cache"); a free function outside any namespace gives none. Template arguments and
// anonymous namespaces are left out.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::FilteredLogger {

class LogCategories {
 public:
  // Null when the name yields no categories.
  static std::unique_ptr<const LogCategories> FromQualifiedName(std::string_view qualifiedName);

  LogCategories(const LogCategories&) = delete;
  LogCategories& operator=(const LogCategories&) = delete;

  std::span<const std::string_view> Categories() const { return categories_; }
  bool Contains(std::string_view category) const;

 private:
  LogCategories() = default;

  std::string dotted_;
  std::vector<std::string_view> categories_;  // views into dotted_, shortest first
};

}  // namespace Halvorn::FilteredLogger
