/*
 * Follows an address from classification to the program that opens it. ClassifyUrl sorts it into
 * web, store or refused; Application::OpenUrl acts on that and passes accepted addresses to the
 * installed opener, which here is a recorder. The desktop opener is tested separately by running a
 * real child process, a script found through PATH. That child runs on its own, so its result has
 * to be polled for through a file.
 */
#include "engine/device/UrlOpener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/device/Device.h"
#include "engine/files/FileRead.h"
#include "engine/loop/Application.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/TempFolder.h"

namespace {

using Engine::UrlScheme;

TEST(UrlOpener, OnlyWebAndStoreAddressesAreOpened) {
  // The scheme is compared without regard to case and must be followed by //, which is why
  // https:example.org is refused. Spaces, quotes and semicolons later in a web address do not
  // matter, but a line break does. Anything starting with a dash is refused, as a command line
  // could take it for an option.
  const std::pair<const char*, UrlScheme> cases[] = {
      {"https://example.org/game", UrlScheme::Web},
      {"http://example.org", UrlScheme::Web},
      {"HTTPS://EXAMPLE.ORG", UrlScheme::Web},
      {"https://example.org/a b?x=1&y=\"z\";rm -rf /", UrlScheme::Web},
      {"market://details?id=com.example.game", UrlScheme::Store},
      {"javascript:alert(1)", UrlScheme::Refused},
      {"JavaScript:alert(1)", UrlScheme::Refused},
      {"file:///etc/passwd", UrlScheme::Refused},
      {"https:example.org", UrlScheme::Refused},
      {"--help", UrlScheme::Refused},
      {"-https://example.org", UrlScheme::Refused},
      {"example.org", UrlScheme::Refused},
      {"", UrlScheme::Refused},
      {"https://example.org/\nline", UrlScheme::Refused},
      {"intent://scan/#Intent;scheme=zxing;end", UrlScheme::Refused},
  };
  for (const auto& [url, scheme] : cases) EXPECT_EQ(Engine::ClassifyUrl(url), scheme) << url;
}

class OpenUrlTest : public testing::Test {
 protected:
  // Members are initialised before this body runs, so opener_ already holds its recorder here.
  OpenUrlTest() { Engine::Device::SetUrlOpener(opener_); }
  ~OpenUrlTest() override { Engine::Device::Reset(); }

  std::shared_ptr<Engine::RecordingUrlOpener> opener_ = std::make_shared<Engine::RecordingUrlOpener>();
  Halvorn::Testing::CapturedDiagnostics diagnostics_;
};

TEST_F(OpenUrlTest, RefusedAddressesWarnAndReachNoOpener) {
  for (const char* url : {"javascript:alert(document.cookie)", "file:///home/player/.ssh/id_rsa"}) {
    EXPECT_FALSE(Engine::Application::OpenUrl(url)) << url;
  }
  EXPECT_TRUE(opener_->Opened().empty());
  // One warning for each of the two refused addresses.
  EXPECT_EQ(diagnostics_.Count(Engine::Severity::Warning), 2);
}

TEST_F(OpenUrlTest, WebAddressesReachTheOpenerUnchanged) {
  EXPECT_TRUE(Engine::Application::OpenUrl("https://example.org/rate?stars=5"));
  EXPECT_EQ(opener_->Opened(), std::vector<std::string>{"https://example.org/rate?stars=5"});
}

// Without a store app, callers fall back to the store's web page.
TEST_F(OpenUrlTest, StoreAddressesNeedAStoreApp) {
  // The fixture's recorder is built without a store app; the phone below is built with true, which
  // gives it one.
  EXPECT_FALSE(Engine::Application::OpenUrl("market://details?id=com.example.game"));
  EXPECT_TRUE(opener_->Opened().empty());
  auto phone = std::make_shared<Engine::RecordingUrlOpener>(true);
  Engine::Device::SetUrlOpener(phone);
  EXPECT_TRUE(Engine::Application::OpenUrl("market://details?id=com.example.game"));
  EXPECT_EQ(phone->Opened(), std::vector<std::string>{"market://details?id=com.example.game"});
}

// A stand-in xdg-open placed first on PATH writes the arguments it got, one a line, then the
// count; the test reads that file.
class XdgOpenerTest : public testing::Test {
 protected:
  XdgOpenerTest() {
    const char* path = std::getenv("PATH");
    // getenv gives null for a variable that is not set, and a std::string must not be built from
    // null.
    oldPath_ = path ? path : "";
    const auto script = folder_ / "xdg-open";
    // The script writes to args.tmp and renames it to args at the end, so a reader sees either no
    // report or a whole one. The temporary stream is closed at the end of this statement, which
    // matters because Linux refuses to run a file that is still open for writing.
    std::ofstream(script) << "#!/bin/sh\n"
                             "out='"
                          << (folder_ / "args").string()
                          << "'\n"
                             "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.tmp\"\n"
                             "echo \"count=$#\" >> \"$out.tmp\"\n"
                             "mv \"$out.tmp\" \"$out\"\n";
    ::chmod(script.c_str(), 0755);
    ::setenv("PATH", (folder_.Path().string() + ":" + oldPath_).c_str(), 1);
  }
  // PATH belongs to the whole process, and the folder put first in it goes away with this fixture.
  ~XdgOpenerTest() override { ::setenv("PATH", oldPath_.c_str(), 1); }

  // The stand-in's report, once it has written it (it runs on its own).
  std::optional<std::string> Report() const {
    // Up to 1000 tries with 10 ms between them, so about ten seconds pass before a missing report
    // is given up as nullopt.
    for (int i = 0; i < 1000; ++i) {
      if (auto text = Engine::ReadFileText(folder_ / "args")) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }

  Halvorn::Testing::TempFolder folder_;
  std::string oldPath_;
};

TEST_F(XdgOpenerTest, HandsTheAddressOverAsOneArgumentWithoutAShell) {
  const std::string url = "https://example.org/a b?x=1&y=\"z\";rm -rf /";
  Engine::XdgUrlOpener opener;
  ASSERT_TRUE(opener.Open(url, UrlScheme::Web));
  const auto report = Report();
  ASSERT_TRUE(report.has_value());
  // The address holds spaces, quotes and a semicolon. Had a shell split it, it would have arrived
  // as several lines with a higher count, or cut short at the semicolon.
  EXPECT_EQ(*report, url + "\ncount=1\n");
}

TEST_F(XdgOpenerTest, StoreAddressesAreNotHandedToTheDesktop) {
  Engine::XdgUrlOpener opener;
  // The scheme is passed in by the caller, so the opener turns the address down by that value.
  EXPECT_FALSE(opener.Open("market://details?id=com.example.game", UrlScheme::Store));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "args"));
}

TEST_F(XdgOpenerTest, AMissingOpenerIsReported) {
  const Halvorn::Testing::TempFolder empty;
  ::setenv("PATH", empty.Path().c_str(), 1);
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  Engine::XdgUrlOpener opener;
  EXPECT_FALSE(opener.Open("https://example.org", UrlScheme::Web));
  EXPECT_EQ(diagnostics.Count(Engine::Severity::Warning), 1);
  EXPECT_TRUE(diagnostics.Contains("xdg-open"));
}

}  // namespace
