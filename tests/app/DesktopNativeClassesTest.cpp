/*
 * Checks how a locale name is split into a lower-case language and an upper-case country, and that
 * the registered java.util.Locale class answers with the locale LC_ALL names. The first test is a
 * plain table. The second changes process-wide state, the environment and the native class
 * registry, and puts both back.
 */
#include "app/launch/DesktopNativeClasses.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/native/NativeClasses.h"

namespace App {
namespace {

TEST(DesktopNativeClasses, LocaleNamesSplitIntoLanguageAndCountry) {
  // A part of the wrong form is dropped on its own: in en_U1 the language stays and the country is
  // empty.
  const std::pair<const char*, LocaleParts> cases[] = {
      {"de_AT.UTF-8@euro", {"de", "AT"}},
      {"en_US.UTF-8", {"en", "US"}},
      {"pt-br", {"pt", "BR"}},
      {"FR", {"fr", ""}},
      {"sr_RS@latin", {"sr", "RS"}},
      {"es_419", {"es", "419"}},
      {"C.UTF-8", {"", ""}},
      {"POSIX", {"", ""}},
      {"", {"", ""}},
      {"../../etc", {"", ""}},
      {"en_U1", {"en", ""}},
  };
  for (const auto& [name, parts] : cases) {
    const LocaleParts got = SplitLocaleName(name);
    EXPECT_EQ(got.language, parts.language) << name;
    EXPECT_EQ(got.country, parts.country) << name;
  }
}

// The calls the consent layer makes to learn the device's language and country.
TEST(DesktopNativeClasses, TheDefaultLocaleIsThatOfTheProcess) {
  const char* old = std::getenv("LC_ALL");
  // Copied, because setenv may invalidate the pointer getenv returned.
  const std::string kept = old ? old : "";
  ::setenv("LC_ALL", "tr_TR.UTF-8", 1);
  RegisterDesktopNativeClasses();
  const auto locale = Engine::NativeClasses::CallStatic("java.util.Locale", "getDefault").AsObject();
  // Restored before the first ASSERT, which could leave the test with LC_ALL still changed.
  if (old)
    ::setenv("LC_ALL", kept.c_str(), 1);
  else
    ::unsetenv("LC_ALL");
  ASSERT_NE(locale, nullptr);
  EXPECT_EQ(locale->Call("getLanguage").AsText(), "tr");
  EXPECT_EQ(locale->Call("getCountry").AsText(), "TR");
  Engine::NativeClasses::Reset();
}

}  // namespace
}  // namespace App
