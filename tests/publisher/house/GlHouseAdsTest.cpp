// House ads drawn on the off-screen GL driver through the ad overlay, read back and saved as PNGs:
// an interstitial's creative over the whole window with its close button, a scripted tap on that
// button closing it, and a rewarded video's countdown deciding its reward.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/files/ContentFolder.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/resources/ImageData.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "engine/ui/UiSystem.h"
#include "framework/core/hostix/SceneBehaviourHostService.h"
#include "framework/core/threads/ThreadUtility.h"
#include "publisher/desktop/OverlayHouseAdPresenter.h"
#include "publisher/house/HouseAdNetwork.h"
#include "tests/engine/render/GlScene.h"
#include "tests/support/LogCapture.h"

namespace Tarnwick::HyperCasual::Testing {
namespace {

using Halvorn::Testing::Near;
using House::HouseAdFormat;

// Renders house ads into a 360 by 640 window and checks them by reading pixels back. Show loads an
// ad with no latency, runs the frame its answer needs and puts it up; Draw renders it and At
// samples the result. TapClose sends a scripted press and release through the real input path, and
// the network's Closed event then stores the outcome in rewarded_. SetUp and TearDown work in
// opposite directions, since the network uses the presenter and the host until it is destroyed.
constexpr int kWidth = 360, kHeight = 640;

class GlHouseAds : public Halvorn::Testing::GlSceneTest {
 protected:
  GlHouseAds() : GlSceneTest(kWidth, kHeight) {}
  void SetUp() override {
    GlSceneTest::SetUp();
    // When the base fixture has skipped the test, nothing below may be built; TearDown makes the
    // same check before it takes anything down.
    if (IsSkipped()) return;
    Engine::RegisterImageDataKind();
    ui_ = std::make_unique<Engine::UiSystem>(Scene().Frames().Scenes(), &Scene().Render());
    // The camera clears to black, the colour expected where the creative stood once it has closed.
    Scene().AddCamera("Eye", {0, 0, -10}, 0, {0, 0, 0, 1});
    Halvorn::Utility::ThreadUtility::ResetForTests();
    // The thread that runs the test becomes the main thread before the host service is
    // initialized.
    Halvorn::Utility::ThreadUtility::SetMainThreadId();
    static_cast<Halvorn::ICoreServiceBase&>(*host_).Initialize();
    House::HouseAdSettings settings;
    // With no latency a load is answered in the next frame, which is the single frame Show runs.
    settings.loadLatencySeconds = 0;
    // The lambda holds its own reference to the host, so the host lives at least as long as the
    // network that asks for it.
    network_ = std::make_unique<House::HouseAdNetwork>(
        House::HouseAdManifest::Read(Engine::ContentFolder(HALVORN_ASSETS_DIR)), settings, presenter_,
        [host = host_]() -> std::shared_ptr<Halvorn::Hostix::ISceneBehaviourHostService> { return host; });
    closed_ = network_->Closed.Connect([this](const House::HouseAdReport& report) { rewarded_ = report.rewarded; });
  }
  void TearDown() override {
    if (!IsSkipped()) {
      // The handler captures this fixture, so it is disconnected before the network and the
      // fixture's other members go.
      closed_.Disconnect();
      network_.reset();
      // Released before the UI system, because the presenter's overlay is made of UI objects such
      // as its close button.
      presenter_.reset();
      static_cast<Halvorn::ICoreServiceBase&>(*host_).Deinitialize();
      Halvorn::Utility::ThreadUtility::ResetForTests();
      ui_.reset();
      Engine::Input::Reset();
      Engine::Resources::Reset();
    }
    // Outside the condition, so that a skipped test is still finished by the base fixture.
    GlSceneTest::TearDown();
  }

  void Show(HouseAdFormat format) {
    network_->Load(format);
    Scene().Run(1);
    // A failed ASSERT leaves only this helper, not the test that called it; the checks after the
    // call then fail as well.
    ASSERT_TRUE(network_->IsLoaded(format));
    network_->Show(format, "level_end");
  }
  // A tap in the middle of the close button.
  void TapClose() {
    Engine::Button* close = presenter_->Overlay().CloseButton();
    ASSERT_NE(close, nullptr);
    // Corners 0 and 2 lie diagonally opposite, so their average is the centre: with x values of
    // 320 and 352 the tap lands at 336.
    const auto corners = static_cast<Engine::RectTransform&>(close->GetGameObject().GetTransform()).WorldCorners();
    const std::string x = std::to_string(static_cast<int>((corners[0].x + corners[2].x) / 2));
    const std::string y = std::to_string(static_cast<int>((corners[0].y + corners[2].y) / 2));
    // Script lines carry absolute frame numbers. At frame 10 the button is pressed in frame 11 and
    // released in frame 12, both still ahead when the script is set.
    const std::int64_t frame = Engine::Time::FrameCount();
    std::string error;
    auto script = Engine::InputScript::Parse(std::to_string(frame + 1) + " down 0 " + x + " " + y + "\n" +
                                                 std::to_string(frame + 2) + " up 0 " + x + " " + y + "\n",
                                             error);
    ASSERT_TRUE(script) << error;
    Scene().Frames().Loop().SetInputScript(*script);
    // Two frames play the press and the release; the third leaves time for what follows from them.
    Scene().Run(3);
  }

  Halvorn::Testing::LogCapture log_;
  std::unique_ptr<Engine::UiSystem> ui_;
  std::shared_ptr<Halvorn::Hostix::SceneBehaviourHostService> host_ =
      std::make_shared<Halvorn::Hostix::SceneBehaviourHostService>();
  std::shared_ptr<Desktop::OverlayHouseAdPresenter> presenter_ = std::make_shared<Desktop::OverlayHouseAdPresenter>();
  std::unique_ptr<House::HouseAdNetwork> network_;
  Engine::ScopedConnection closed_;
  // Empty until an ad has closed, which keeps "not closed" apart from "closed without a reward".
  std::optional<bool> rewarded_;
};

TEST_F(GlHouseAds, AnInterstitialCoversTheWindowAndItsCloseButtonClosesIt) {
  Show(HouseAdFormat::Interstitial);
  Draw(2);
  // The creative: its dark frame at the edges, its colour above and below a lighter band.
  for (const auto& [x, y] : {std::pair{40, 60}, {320, 60}, {40, 500}, {180, 150}})
    EXPECT_TRUE(Near(At(x, y), 232, 72, 40, 12)) << x << "," << y << " " << At(x, y);
  EXPECT_TRUE(Near(At(180, 320), 255, 200, 60, 12)) << At(180, 320);
  EXPECT_TRUE(Near(At(3, 3), 16, 16, 16, 12)) << At(3, 3);
  // The close button, in the top right corner, stands out from the creative around it.
  Engine::Button* close = presenter_->Overlay().CloseButton();
  ASSERT_NE(close, nullptr);
  const auto corners = static_cast<Engine::RectTransform&>(close->GetGameObject().GetTransform()).WorldCorners();
  int unlike = 0, total = 0;
  // One pixel is left out along each side, where the button's edge may blend with the creative.
  // With corners at 320 and 352, x runs from 321 to 350.
  for (int y = static_cast<int>(corners[0].y) + 1; y < static_cast<int>(corners[2].y) - 1; ++y)
    for (int x = static_cast<int>(corners[0].x) + 1; x < static_cast<int>(corners[2].x) - 1; ++x, ++total)
      unlike += !Near(At(x, y), 232, 72, 40, 30);
  // With no pixels at all the next check would fail too, but as if the button were invisible; this
  // one names the real cause.
  EXPECT_GT(total, 0);
  EXPECT_GT(unlike, total / 4) << "the close button is not visible";

  TapClose();
  // An empty optional does not equal false, so this also proves that the tap closed the ad.
  EXPECT_EQ(rewarded_, false);
  Draw();
  EXPECT_TRUE(Near(At(40, 60), 0, 0, 0)) << "the creative stays after its close: " << At(40, 60);
}

TEST_F(GlHouseAds, ARewardedVideoEarnsItsRewardOnlyWhenItsCountdownHasRun) {
  Show(HouseAdFormat::Rewarded);
  Draw(2);
  ASSERT_NE(presenter_->CountdownBar(), nullptr);
  // The sample lies at y = 636 for the top of the window: y grows upwards. Red above 180 is
  // enough, as only the bar's presence is tested.
  EXPECT_GT(At(20, kHeight - 4).r, 180) << "no countdown bar along the top: " << At(20, kHeight - 4);
  EXPECT_TRUE(Near(At(180, 320), 250, 220, 70, 12)) << At(180, 320);
  TapClose();  // within the five seconds
  EXPECT_EQ(rewarded_, false);

  // Cleared, so that the first video's result cannot be taken for the second one's.
  rewarded_.reset();
  Show(HouseAdFormat::Rewarded);
  Scene().Run(22);  // five and a half seconds
  Draw();
  TapClose();
  EXPECT_EQ(rewarded_, true);
}

}  // namespace
}  // namespace Tarnwick::HyperCasual::Testing
