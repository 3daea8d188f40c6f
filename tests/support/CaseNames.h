#pragma once
// Readable, stable names for table cases. GoogleTest names a parameterised case by its index and
// prints its parameter as raw bytes, which differ from run to run and end up in the CTest names;
// a case type that declares `std::string CaseName(const Case&)` beside it (found by argument-
// dependent lookup) and `void PrintTo(const Case& c, std::ostream* os) { *os << CaseName(c); }`
// is named and printed by that name instead. Pass NameOfCase{} to INSTANTIATE_TEST_SUITE_P.

#include <gtest/gtest.h>

#include <string>

namespace Halvorn::Testing {

struct NameOfCase {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return CaseName(info.param);
  }
};

}  // namespace Halvorn::Testing
