/*
 * Shows house ads on the engine's overlay and decides whether a rewarded one was earned.
 * ShowFullScreen wraps the caller's handlers: when the overlay reports the ad as shown, a rewarded
 * one gets its countdown bar, and when it closes, the countdown is asked whether it ran out. Both
 * handlers share one predicate, which answers false until a bar exists. Banners take the caller's
 * handlers without any such step.
 */
#include "publisher/desktop/OverlayHouseAdPresenter.h"

#include <algorithm>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"

namespace Tarnwick::HyperCasual::Desktop {
namespace {

constexpr float kBarHeight = 8;  // density-independent units

// Empties its bar from full width to none over the countdown, in real time.
class RewardCountdown final : public Engine::Component {
 public:
  void Begin(float seconds) {
    start_ = Engine::Time::RealtimeSinceStartup();
    seconds_ = seconds;
    // Sets the bar's width at once instead of waiting for the next update.
    Update();
  }
  bool Done() const { return Engine::Time::RealtimeSinceStartup() - start_ >= seconds_; }
  void Update() override {
    // The share still left: 2 of 5 seconds gone gives 0.6. A duration of 0 is kept out of the
    // division and gives an empty bar, with Done true from the start.
    const double left = seconds_ > 0 ? 1 - (Engine::Time::RealtimeSinceStartup() - start_) / seconds_ : 0;
    static_cast<Engine::RectTransform&>(GetTransform())
        .SetAnchorMax({static_cast<float>(std::clamp(left, 0.0, 1.0)), 1});
  }

 private:
  double start_ = 0;
  float seconds_ = 0;
};

}  // namespace

// A negative duration is raised to 0, which earns the reward as soon as the bar exists.
OverlayHouseAdPresenter::OverlayHouseAdPresenter(float rewardedSeconds)
    : rewardedSeconds_(std::max(rewardedSeconds, 0.0f)) {}

OverlayHouseAdPresenter::~OverlayHouseAdPresenter() = default;

Engine::RectTransform* OverlayHouseAdPresenter::CountdownBar() const {
  auto* countdown = countdown_.Get();
  return countdown ? &static_cast<Engine::RectTransform&>(countdown->GetTransform()) : nullptr;
}

void OverlayHouseAdPresenter::ShowFullScreen(const House::HouseCreative& creative, bool rewarded,
                                             House::HouseAdHandlers handlers) {
  // Drops the bar of an earlier ad, so that CountdownBar does not return it before the new one is
  // shown.
  countdown_.Reset();
  // Whether the countdown ran out; a video closed before that earns nothing.
  auto earned = std::make_shared<std::function<bool()>>([] { return false; });
  Engine::AdSurfaceHandlers surface;
  surface.shown = [this, rewarded, earned, shown = handlers.shown] {
    if (rewarded) {
      // Without a full-screen rectangle no bar is made and no reward can be earned, but the caller
      // still hears that the ad was shown.
      if (Engine::RectTransform* screen = overlay_.FullScreenRect()) {
        Engine::GameObject& bar =
            Engine::GameObject::Create("Reward countdown", std::make_unique<Engine::RectTransform>());
        auto& rect = static_cast<Engine::RectTransform&>(bar.GetTransform());
        rect.SetParent(screen, false);
        // Both anchors lie on the top edge, so the bar hangs from it by its height. With a size
        // delta of 0 across, its width is just the anchor span that the countdown shrinks.
        rect.SetAnchorMin({0, 1});
        rect.SetPivot({0, 1});
        rect.SetSizeDelta({0, kBarHeight});
        rect.SetAnchoredPosition({0, 0});
        bar.AddComponent<Engine::Image>().SetColor({1, 1, 1, 0.85f});
        RewardCountdown& countdown = bar.AddComponent<RewardCountdown>();
        countdown.Begin(rewardedSeconds_);
        countdown_ = &countdown;
        *earned = [handle = Engine::Handle<RewardCountdown>(&countdown)] { return handle && handle->Done(); };
      }
    }
    if (shown) shown();
  };
  surface.failed = handlers.failed;
  surface.clicked = handlers.clicked;
  surface.closed = [this, rewarded, earned, closed = handlers.closed] {
    // The reward is settled first and the caller told last, so a handler that shows another ad at
    // once does not have that ad's countdown_ cleared here.
    const bool reward = rewarded && (*earned)();
    countdown_.Reset();
    if (closed) closed(reward);
  };
  // The creative is shown as an image for rewarded ads too; the countdown alone sets them apart.
  overlay_.ShowFullScreen(creative.file.string(), Engine::AdCreativeKind::Image, std::move(surface));
}

void OverlayHouseAdPresenter::ShowBanner(const House::HouseCreative& creative, House::HouseAdHandlers handlers) {
  Engine::AdSurfaceHandlers surface;
  surface.shown = handlers.shown;
  surface.failed = handlers.failed;
  surface.clicked = handlers.clicked;
  overlay_.ShowBanner(creative.file.string(), std::move(surface));
}

void OverlayHouseAdPresenter::HideBanner() { overlay_.HideBanner(); }

}  // namespace Tarnwick::HyperCasual::Desktop
