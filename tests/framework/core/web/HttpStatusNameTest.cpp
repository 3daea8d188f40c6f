/*
 * Checks that known HTTP status codes turn into their names without spaces, while a code with no
 * name, such as 0 or 599, comes back as its decimal digits.
 */
#include <gtest/gtest.h>

#include "framework/core/web/HttpStatusName.h"

namespace Halvorn::Web {
namespace {

TEST(HttpStatusNameTest, NamesKnownCodesAndNumbersTheRest) {
  EXPECT_EQ(HttpStatusName(500), "InternalServerError");
  EXPECT_EQ(HttpStatusName(400), "BadRequest");
  EXPECT_EQ(HttpStatusName(204), "NoContent");
  EXPECT_EQ(HttpStatusName(100), "Continue");
  EXPECT_EQ(HttpStatusName(511), "NetworkAuthenticationRequired");
  EXPECT_EQ(HttpStatusName(0), "0");
  EXPECT_EQ(HttpStatusName(599), "599");
}

}  // namespace
}  // namespace Halvorn::Web
