// The window's form of the terms-and-privacy popup on the GL device: what a person sees of it,
// and what its buttons do (a link opens its address, accepting sends the close message once and
// lets game time run again; Escape grants nothing).

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/launch/WindowPrivacyPopup.h"
#include "engine/device/Device.h"
#include "engine/device/UrlOpener.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/native/NativeClasses.h"
#include "engine/native/NativeMessageRouter.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/UiSystem.h"
#include "framework/privacy/views/PrivacyPolicyView.h"
#include "tests/engine/render/GlScene.h"

namespace App {
namespace {

using Halvorn::Privacy::PrivacyPolicyView;
using Halvorn::Testing::Near;
using Halvorn::Testing::Pixel;

constexpr int kWidth = 360, kHeight = 640;
constexpr const char* kTermsUrl = "https://legal.example/terms.html";
constexpr const char* kPrivacyUrl = "https://legal.example/privacy.html";

// Where the dialog's parts lie on a 360x640 screen (pixels from the bottom-left corner).
struct Area {
  int left, bottom, right, top;
  int CentreX() const { return (left + right) / 2; }
  int CentreY() const { return (bottom + top) / 2; }
};
constexpr Area kTitle{35, 478, 325, 522}, kContent{35, 365, 325, 475}, kConsents{35, 315, 325, 365};
constexpr Area kTerms{35, 238, 175, 282}, kPrivacy{185, 238, 325, 282}, kAccept{40, 132, 320, 188};

class GlPrivacyPopup : public Halvorn::Testing::GlSceneTest {
 protected:
  GlPrivacyPopup() : GlSceneTest(kWidth, kHeight) {}
  void SetUp() override {
    GlSceneTest::SetUp();
    if (IsSkipped()) return;
    ui_ = std::make_unique<Engine::UiSystem>(Scene().Frames().Scenes(), &Scene().Render());
    Scene().AddCamera("Eye", {0, 0, -10}, 0, {0.5f, 0.5f, 0.5f, 1});
    Engine::Device::SetUrlOpener(opener_);
    receiver_->SetMethod("NativePopupClosed", [this](const std::string&) { ++closeMessages_; });
    Engine::NativeMessageRouter::Main().Register(PrivacyPolicyView::ProxyObjectName, receiver_);
  }
  void TearDown() override {
    popup_.reset();
    ui_.reset();
    Engine::NativeMessageRouter::Main().Clear();
    Engine::NativeClasses::Reset();
    Engine::Device::Reset();
    Engine::Input::Reset();
    GlSceneTest::TearDown();
  }

  // As the privacy-policy view calls it.
  void Show(bool pause = true, bool acceptConsent = false) {
    popup_.reset();  // its registration goes before the next one's
    popup_ = std::make_unique<WindowPrivacyPopup>(out_, acceptConsent);
    Engine::NativeClasses::CallStatic(PrivacyPolicyView::PopupClassName, PrivacyPolicyView::ConfigureMethod, {pause});
    Engine::NativeClasses::CallStatic(PrivacyPolicyView::PopupClassName, PrivacyPolicyView::ShowMethod,
                                      {"Important Notice", "I confirm I have read and accept the terms.",
                                       "Terms of Service", "Privacy Policy", "Accept & Continue", kTermsUrl,
                                       kPrivacyUrl});
  }
  void Script(const std::string& text) {
    std::string error;
    auto script = Engine::InputScript::Parse(text, error);
    ASSERT_TRUE(script) << error;
    Scene().Frames().Loop().SetInputScript(std::move(*script));
  }
  // Frames run, then the messages posted to the native side are delivered, as the next frame would.
  void RunFrames(int frames) {
    Draw(frames);
    Engine::NativeMessageRouter::Main().DeliverPosted();
  }

  int InkIn(const Area& area, bool (*isInk)(const Pixel&)) const {
    int ink = 0;
    for (int y = area.bottom + 2; y < area.top - 2; ++y)
      for (int x = area.left + 2; x < area.right - 2; ++x)
        if (isInk(At(x, y))) ++ink;
    return ink;
  }
  static bool IsDark(const Pixel& p) { return p.r < 110 && p.g < 110 && p.b < 110; }
  static bool IsWhite(const Pixel& p) { return p.r > 200 && p.g > 200 && p.b > 200; }
  static bool IsLinkInk(const Pixel& p) { return p.b > 120 && p.r < 120; }
  static bool IsPanel(const Pixel& p) { return Near(p, 247, 247, 247, 6); }
  static bool IsLink(const Pixel& p) { return Near(p, 217, 230, 255, 6); }
  static bool IsAccept(const Pixel& p) { return Near(p, 26, 102, 230, 8); }

  std::ostringstream out_;
  std::shared_ptr<Engine::RecordingUrlOpener> opener_ = std::make_shared<Engine::RecordingUrlOpener>();
  std::shared_ptr<Engine::NativeReceiver> receiver_ = std::make_shared<Engine::NativeReceiver>();
  int closeMessages_ = 0;
  std::unique_ptr<Engine::UiSystem> ui_;
  std::unique_ptr<WindowPrivacyPopup> popup_;
};

TEST_F(GlPrivacyPopup, ShowsTitleTextConsentsAndThreeButtonsOverAShadedGame) {
  Show();
  Draw();
  // The game below is shaded: its grey shows darker around the panel.
  for (const auto& [x, y] : {std::pair{5, 5}, {354, 634}, {180, 580}, {10, 320}})
    EXPECT_TRUE(Near(At(x, y), 51, 51, 51, 6)) << x << "," << y << " " << At(x, y);
  EXPECT_TRUE(IsPanel(At(25, 105))) << At(25, 105);
  EXPECT_TRUE(IsPanel(At(335, 535))) << At(335, 535);
  // Title, text and consents: dark ink on the panel.
  EXPECT_GT(InkIn(kTitle, IsDark), 300) << "title";
  EXPECT_GT(InkIn(kContent, IsDark), 300) << "text";
  EXPECT_GT(InkIn(kConsents, IsDark), 150) << "consents";
  // The two links and the accept button, each its colour at its corners and its label inside.
  for (const Area& link : {kTerms, kPrivacy}) {
    EXPECT_TRUE(IsLink(At(link.left + 2, link.bottom + 2))) << At(link.left + 2, link.bottom + 2);
    EXPECT_TRUE(IsLink(At(link.right - 3, link.top - 3))) << At(link.right - 3, link.top - 3);
    EXPECT_GT(InkIn(link, IsLinkInk), 60);
  }
  EXPECT_TRUE(IsAccept(At(kAccept.left + 2, kAccept.bottom + 2))) << At(kAccept.left + 2, kAccept.bottom + 2);
  EXPECT_TRUE(IsAccept(At(kAccept.right - 3, kAccept.top - 3))) << At(kAccept.right - 3, kAccept.top - 3);
  EXPECT_GT(InkIn(kAccept, IsWhite), 150) << "accept label";
  EXPECT_NE(out_.str().find("accepting gives: PrivacyPolicy, Analytics, Profiling, Over16YearsOld"), std::string::npos)
      << out_.str();
}

TEST_F(GlPrivacyPopup, ALinkOpensItsAddressEscapeGrantsNothingAndAcceptingClosesItOnce) {
  Show();
  EXPECT_EQ(Engine::Time::TimeScale(), 0) << "game time runs under the popup";
  const auto click = [](int frame, const Area& area) {
    const std::string at = " 0 " + std::to_string(area.CentreX()) + " " + std::to_string(area.CentreY()) + "\n";
    return std::to_string(frame) + " down" + at + std::to_string(frame + 1) + " up" + at;
  };
  Script(click(2, kPrivacy) + click(4, kTerms) + "6 key-down back\n7 key-up back\n" + click(9, kAccept) +
         click(12, kAccept));
  RunFrames(8);
  EXPECT_EQ(opener_->Opened(), (std::vector<std::string>{kPrivacyUrl, kTermsUrl}));
  EXPECT_EQ(closeMessages_, 0) << "a link or Escape accepted the popup";
  EXPECT_NE(Engine::GameObject::Find("Privacy Popup"), nullptr);

  RunFrames(3);
  EXPECT_EQ(closeMessages_, 1);
  EXPECT_EQ(Engine::GameObject::Find("Privacy Popup"), nullptr);
  EXPECT_EQ(Engine::Time::TimeScale(), 1) << "game time stays stopped after the popup";
  // Gone from the screen; a click where its button was sends nothing more.
  RunFrames(3);
  EXPECT_EQ(closeMessages_, 1);
  EXPECT_TRUE(Near(At(kAccept.CentreX(), kAccept.CentreY()), 128, 128, 128, 3)) << At(180, 160);
}

TEST_F(GlPrivacyPopup, WithoutPausingGameTimeRunsAndWithAcceptConsentNothingIsShown) {
  Engine::Time::SetTimeScale(0.5f);
  Show(/*pause=*/false);
  EXPECT_EQ(Engine::Time::TimeScale(), 0.5f);
  ASSERT_NE(Engine::GameObject::Find("Privacy Popup"), nullptr);

  Show(/*pause=*/true, /*acceptConsent=*/true);
  RunFrames(1);
  EXPECT_EQ(closeMessages_, 1);
  EXPECT_EQ(Engine::Time::TimeScale(), 0.5f);
  EXPECT_NE(out_.str().find("accepted (--accept-consent)"), std::string::npos) << out_.str();
}

}  // namespace
}  // namespace App
