/*
 * Checks how raw text from the system becomes device facts: a locale name becomes a language,
 * environment variables become one locale, and system files become an operating system name and a
 * model name. Those conversions are fed fixed text, so they give the same result on any machine.
 * One test reads the real machine and can therefore check only loose bounds. The last test
 * replaces the device information as a whole and then puts the default back.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/device/DesktopDeviceFacts.h"
#include "engine/device/Device.h"
#include "engine/device/SystemLanguage.h"

using Engine::SystemLanguage;

TEST(SystemLanguage, ComesFromTheLocaleName) {
  // Letter case, the separator (_ or -) and an encoding suffix make no difference. Chinese is the
  // one language split further, by script or region: zh-Hant-SG is Traditional because of Hant,
  // zh_TW because of its region, and a bare zh stays plain Chinese. The older code iw counts as
  // Hebrew, and a real language without an entry, such as hi, gives Unknown.
  const std::pair<const char*, SystemLanguage> cases[] = {
      {"en_US.UTF-8", SystemLanguage::English},
      {"de_DE", SystemLanguage::German},
      {"pt-BR", SystemLanguage::Portuguese},
      {"fr", SystemLanguage::French},
      {"AR_SA.utf8", SystemLanguage::Arabic},
      {"nb_NO.UTF-8", SystemLanguage::Norwegian},
      {"iw_IL", SystemLanguage::Hebrew},
      {"sr_RS@latin", SystemLanguage::SerboCroatian},
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
      {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
      {"zh_HK", SystemLanguage::ChineseTraditional},
      {"zh-Hant-SG", SystemLanguage::ChineseTraditional},
      {"zh-Hans", SystemLanguage::ChineseSimplified},
      {"zh.UTF-8", SystemLanguage::Chinese},
      {"C", SystemLanguage::Unknown},
      {"POSIX", SystemLanguage::Unknown},
      {"C.UTF-8", SystemLanguage::Unknown},
      {"", SystemLanguage::Unknown},
      {"hi_IN", SystemLanguage::Unknown},
  };
  for (const auto& [locale, language] : cases) {
    EXPECT_EQ(Engine::SystemLanguageFromLocale(locale), language) << locale;
  }
}

TEST(SystemLanguage, NamesAreThoseConfigurationUses) {
  EXPECT_EQ(Engine::SystemLanguageName(SystemLanguage::Afrikaans), "Afrikaans");
  EXPECT_EQ(Engine::SystemLanguageName(SystemLanguage::English), "English");
  EXPECT_EQ(Engine::SystemLanguageName(SystemLanguage::SerboCroatian), "SerboCroatian");
  EXPECT_EQ(Engine::SystemLanguageName(SystemLanguage::ChineseTraditional), "ChineseTraditional");
  EXPECT_EQ(Engine::SystemLanguageName(SystemLanguage::Unknown), "Unknown");
}

TEST(DesktopDeviceFacts, LocaleVariablesGoInPosixOrder) {
  using Variables = std::map<std::string, std::string>;
  // LC_ALL outranks LC_MESSAGES, which outranks LANG: with all three set, de_DE from LC_ALL wins.
  const std::pair<Variables, std::string> cases[] = {
      {{{"LC_ALL", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "en_US"}}, "de_DE"},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "en_US"}}, "fr_FR"},
      {{{"LANG", "en_US"}}, "en_US"},
      {{}, ""},
  };
  for (const auto& [variables, expected] : cases) {
    // Keeps an absent variable (nullopt) apart from one that is present but empty, as a reader of
    // the real environment can.
    const auto lookup = [&](const char* name) -> std::optional<std::string> {
      auto it = variables.find(name);
      return it == variables.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    EXPECT_EQ(Engine::MessagesLocale(lookup), expected);
  }
}

TEST(DesktopDeviceFacts, ReadsSystemDescriptions) {
  // PRETTY_NAME is preferred even though NAME comes first in the text; the next check falls back
  // to NAME and skips the comment line.
  EXPECT_EQ(Engine::OsReleaseName("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
            "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(Engine::OsReleaseName("# comment\nNAME=Fedora\nID=fedora"), "Fedora");
  // After C++ unescaping the value is 'Say \"hi\"', so both the outer single quotes and the
  // backslashes have to be removed.
  EXPECT_EQ(Engine::OsReleaseName("PRETTY_NAME='Say \\\"hi\\\"'\n"), "Say \"hi\"");
  EXPECT_EQ(Engine::OsReleaseName("garbage without equals"), "");

  // Vendor and product are trimmed of their line ends and joined by a space. Filler text that
  // board makers leave in either field is dropped, leaving the other field alone.
  EXPECT_EQ(Engine::DeviceModelName("LENOVO\n", "ThinkPad X1\n"), "LENOVO ThinkPad X1");
  EXPECT_EQ(Engine::DeviceModelName("System manufacturer", "Z790 Board"), "Z790 Board");
  EXPECT_EQ(Engine::DeviceModelName("QEMU", "To Be Filled By O.E.M."), "QEMU");
  EXPECT_EQ(Engine::DeviceModelName("", ""), "");
}

TEST(DesktopDeviceFacts, DescribeThisMachine) {
  const auto facts = Engine::ReadDesktopDeviceFacts();
  EXPECT_GT(facts.systemMemoryMegabytes, 0);
  EXPECT_GE(facts.processorCount, 1);
  // Ties this test to Linux; it fails on any other desktop system.
  EXPECT_TRUE(facts.operatingSystem.starts_with("Linux")) << facts.operatingSystem;
  EXPECT_FALSE(facts.deviceModel.empty());
}

TEST(Device, TestsCanStateTheirOwnFacts) {
  Engine::DeviceFacts facts;
  facts.systemMemoryMegabytes = 3072;
  facts.deviceName = "test phone";
  facts.systemLanguage = SystemLanguage::Turkish;
  // The information is reached through static calls, so it outlasts this test's locals until Reset
  // is called.
  Engine::Device::SetInfo(std::make_shared<Engine::StaticDeviceInfo>(facts));
  EXPECT_EQ(Engine::Device::Info().SystemMemorySize(), 3072);
  EXPECT_EQ(Engine::Device::Info().DeviceName(), "test phone");
  EXPECT_EQ(Engine::Device::Info().SystemLanguage(), SystemLanguage::Turkish);
  Engine::Device::Reset();
  EXPECT_GT(Engine::Device::Info().SystemMemorySize(), 0);
}
