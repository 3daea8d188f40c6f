/*
 * Plays one creative at a time on a video player and swaps the next one into the same object. Show
 * stores the texture, handler and host, then DisplayStep sets up the player on the main thread.
 * The player's end and error events lead back through NextAvoiding to DisplayStep, or to Hide.
 * Hide ends the square for good by setting isDestroyed_, which Show, Next, Click and the player's
 * callbacks check before they act.
 */
#include "framework/crosspromo/ads/EmbeddedSquare.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "framework/core/Core.h"
#include "framework/core/Exceptions.h"
#include "framework/core/logging/Log.h"
#include "framework/core/threads/ThreadUtility.h"
#include "framework/crosspromo/config/CrossPromoConfigNode.h"
#include "framework/crosspromo/service/CrossPromoService.h"

namespace Halvorn::CrossPromo {

using Utility::ThreadUtility;

namespace {

std::invalid_argument ArgumentNull(const char* name) {
  return std::invalid_argument(std::string("Value cannot be null. (Parameter '") + name + "')");
}

}  // namespace

EmbeddedSquare::EmbeddedSquare(std::string assetUrl, bool isVideo, DisplayedAdInfo info)
    : assetUrl_(std::move(assetUrl)), isVideo_(isVideo), info_(std::move(info)) {}

EmbeddedSquare::~EmbeddedSquare() = default;

// Callers must stop on false themselves, because the code is written to go on after
// Exceptions::Throw.
bool EmbeddedSquare::Usable() const {
  if (!isDestroyed_) return true;
  Exceptions::Throw(std::logic_error(DisposedError));
  return false;
}

void EmbeddedSquare::Show() {
  Exceptions::Throw(
      std::logic_error("An embedded square cannot be shown without a render texture and a host object: cast the ad to "
                       "EmbeddedSquare and call its Show with a render texture and a host object."));
}

void EmbeddedSquare::Show(std::shared_ptr<Engine::RenderTexture> targetTexture, Engine::GameObject* host,
                          HideHandler hideElementDisplayingAdHandler) {
  if (!Usable()) {
    Raise(ShowFailed);
    return;
  }
  // The arguments are checked from last to first, so when all three are null the error names the
  // handler.
  const char* missing = !hideElementDisplayingAdHandler ? "hideElementDisplayingAdHandler"
                        : !host                         ? "host"
                        : !targetTexture                ? "targetTexture"
                                                        : nullptr;
  // Nothing has been stored yet at this point, so a refused call leaves the texture, handler and
  // host of an earlier Show in place.
  if (missing) {
    Exceptions::Throw(ArgumentNull(missing));
    return;
  }
  texture_ = std::move(targetTexture);
  hideHandler_ = std::move(hideElementDisplayingAdHandler);
  host_ = host;
  if (ThreadUtility::IsMainThread()) {
    DisplayStep();
    return;
  }
  // The queued step holds the square weakly, so waiting in the queue does not keep it alive. A
  // Hide may also run before the queue drains, hence the second check.
  ThreadUtility::ExecuteOnMainThread([weak = weak_from_this()] {
    if (const auto self = weak.lock(); self && !self->isDestroyed_) self->DisplayStep();
  });
}

void EmbeddedSquare::DisplayStep() {
  Engine::GameObject* host = host_.Get();
  if (!host) return;  // the host was destroyed meanwhile
  // A player that still exists is reused, so moving to the next creative adds no second component
  // to the host.
  if (!player_) player_ = &host->AddComponent<Engine::VideoPlayer>();
  Engine::VideoPlayer& player = *player_;
  player.SetTargetTexture(texture_);
  // Subscribed exactly once, whatever showed before.
  ended_ = player.LoopPointReached.Connect([this](Engine::VideoPlayer&) { OnCreativeEnded(); });
  // The player has logged why; the creative counts as ended, never as a frozen picture.
  failed_ = player.ErrorReceived.Connect([this](Engine::VideoPlayer&, const std::string&) {
    // A failed creative must not also be reported as ended, which would move the square on twice.
    ended_.Disconnect();
    if (isDestroyed_) return;
    if (autoDisplayNextCreation_)
      NextAvoiding(assetUrl_);
    else
      Hide();
  });
  // With both settings at their default of true the player does not loop, because the end of the
  // creative has to lead to Next. It loops only with automatic display off and looping on.
  player.SetIsLooping(!autoDisplayNextCreation_ && loopCreationInManualMode_);
  player.SetUrl(assetUrl_);
  Raise(Shown);
  Log::Info("[CP] Show embedded square with promoted app id " + info_.promotedAppId + ".");
  if (autoExecuteImpression_) ReportImpression();
}

// With automatic display off and looping on, neither branch runs: the subscription is dropped and
// the looping player carries on until the caller acts.
void EmbeddedSquare::OnCreativeEnded() {
  ended_.Disconnect();
  if (isDestroyed_) return;
  if (autoDisplayNextCreation_)
    Next();
  else if (!loopCreationInManualMode_)
    Hide();
}

void EmbeddedSquare::Next() { NextAvoiding({}); }

void EmbeddedSquare::NextAvoiding(const std::string& failedUrl) {
  if (!Usable()) {
    Raise(ShowFailed);
    return;
  }
  const auto service = Core::GetService<CrossPromoService>();
  // A missing service, no ready ad and an ad of another type all give null here, and the square
  // then hides.
  const auto next =
      service
          ? std::dynamic_pointer_cast<EmbeddedSquare>(service->GetAd(AdUnit::EmbeddedSquare, info_.placementIdentifier))
          : nullptr;
  // A placement whose only ready creative just failed would fail again at once.
  if (!next || (!failedUrl.empty() && next->assetUrl_ == failedUrl)) {
    Hide();
    return;
  }
  // After a playback failure failedUrl refers to assetUrl_ itself, so it must not be read once
  // this assignment has run.
  assetUrl_ = next->assetUrl_;
  isVideo_ = next->isVideo_;
  info_ = next->info_;
  DisplayStep();
}

void EmbeddedSquare::Click() {
  if (!Usable() || clickRunning_) return;
  try {
    const auto service = Core::GetService<CrossPromoService>();
    if (service) {
      // Set before WatchClick starts, since that clears the flag when the targets end; in the
      // other order an early finish could leave it true and block later taps.
      clickRunning_ = true;
      clickWatch_ = WatchClick(service->ExecuteClickAsync(AdUnit::EmbeddedSquare, info_));
    }
    Raise(Clicked);
    ApplyBehaviourOnClick();
  } catch (const std::exception& e) {
    Log::Error(std::string("[CP] Exception during click.\n") + e.what());
  }
}

Task<> EmbeddedSquare::WatchClick(Task<> targets) {
  try {
    co_await targets;
  } catch (...) {
    // The targets report their own failures.
  }
  // Reached after a failure too, so targets that fail do not block the next tap.
  clickRunning_ = false;
}

void EmbeddedSquare::ApplyBehaviourOnClick() {
  const auto config = Core::Config();
  const auto node =
      config ? config->GetDeserializedPropertyTree<CrossPromoConfigNode>(CrossPromoConfigNode::ConfigKey) : nullptr;
  // Without a configuration node a click acts as ShowNextVideo does.
  if (!node) {
    Next();
    return;
  }
  switch (node->embeddedSquareConfiguration.behaviourOnClick) {
    case EmbeddedSquareBehaviourOnClick::DoNothing:
      return;
    case EmbeddedSquareBehaviourOnClick::Hide:
      return Hide();
    case EmbeddedSquareBehaviourOnClick::ShowNextVideo:
      return Next();
  }
  Exceptions::Throw(
      std::out_of_range("Specified argument was out of the range of valid values. (Parameter 'behaviourOnClick')"));
}

void EmbeddedSquare::Hide() {
  if (!Usable()) return;
  // Set before anything is called, so a hide handler or Hidden listener that calls Hide again is
  // stopped by the disposed check.
  isDestroyed_ = true;
  ended_.Disconnect();
  failed_.Disconnect();
  if (Engine::VideoPlayer* player = player_.Get()) {
    player->Stop();
    Engine::Object::Destroy(player);
  }
  player_.Reset();
  if (hideHandler_) {
    const HideHandler handler = hideHandler_;
    handler(*this);
  }
  host_.Reset();
  texture_.reset();
  Raise(Hidden);
  DisconnectAll(Hidden);
  hideHandler_ = nullptr;
}

void EmbeddedSquare::Impress() {
  // While automatic impressions are on, DisplayStep reports each creative, and a report from here
  // would count it twice. While they are off, each call reports again.
  if (!Usable() || autoExecuteImpression_) return;
  ReportImpression();
}

void EmbeddedSquare::ReportImpression() {
  if (const auto service = Core::GetService<CrossPromoService>())
    service->ExecuteImpression(AdUnit::EmbeddedSquare, info_);
}

}  // namespace Halvorn::CrossPromo
