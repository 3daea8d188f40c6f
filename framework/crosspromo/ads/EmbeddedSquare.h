#pragma once
// The cross-promotion format inside the game's own user interface: a video creative of a promoted
// app, played by a video player on a host object the game gives, into a render texture the game
// draws in a widget of its own; the game forwards taps on that widget to Click. With the default
// settings the square plays the ready creatives of its placement one after another, reporting an
// impression for each, and hides when none is ready. A creative that cannot be played counts as
// ended (the player logs why), so the square moves on or hides instead of freezing.
//
// Show may be called from any thread: the creative is shown on the main thread, at once there or
// at the next drain of the main-thread queue. Everything else is main thread. Once hidden, the
// square is disposed: every operation raises the disposed error, and Show and Next then raise
// ShowFailed.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/video/VideoPlayer.h"
#include "framework/core/threads/Task.h"
#include "framework/crosspromo/ads/DisplayedAdInfo.h"
#include "framework/crosspromo/ads/IAd.h"

namespace Halvorn::CrossPromo {

class EmbeddedSquare final : public IAd, public std::enable_shared_from_this<EmbeddedSquare> {
 public:
  using HideHandler = std::function<void(EmbeddedSquare& square)>;

  EmbeddedSquare(std::string assetUrl, bool isVideo, DisplayedAdInfo info);
  ~EmbeddedSquare() override;

  // Not supported: a square needs a texture and a host (the not-supported error).
  void Show() override;
  // Shows the square into `targetTexture` through a player on `host`; `hideElementDisplayingAdHandler`
  // is called with the square when it hides.
  void Show(std::shared_ptr<Engine::RenderTexture> targetTexture, Engine::GameObject* host,
            HideHandler hideElementDisplayingAdHandler);
  // The next ready creative of the placement in place of this one, or Hide when there is none.
  void Next();
  // Runs the click targets (a tap while they run is ignored), raises Clicked at once, then does
  // what the configuration's behaviourOnClick says.
  void Click() override;
  void Hide() override;
  void Destroy() override { Hide(); }
  // Reports an impression, only while automatic impressions are off.
  void Impress() override;

  bool AutoExecuteImpression() const { return autoExecuteImpression_; }
  void SetAutoExecuteImpression(bool on) { autoExecuteImpression_ = on; }
  bool AutoDisplayNextCreation() const { return autoDisplayNextCreation_; }
  void SetAutoDisplayNextCreation(bool on) { autoDisplayNextCreation_ = on; }
  bool LoopCreationInManualMode() const { return loopCreationInManualMode_; }
  void SetLoopCreationInManualMode(bool on) { loopCreationInManualMode_ = on; }

  const std::string& AssetUrl() const { return assetUrl_; }
  bool IsVideo() const { return isVideo_; }
  const DisplayedAdInfo& CurrentlyDisplayedAdInfo() const { return info_; }
  bool IsDestroyed() const { return isDestroyed_; }
  // The player on the host; null while not shown.
  Engine::VideoPlayer* Player() const { return player_.Get(); }

 private:
  bool Usable() const;
  void DisplayStep();
  void OnCreativeEnded();
  // Next, hiding instead when the next creative is the one at `failedUrl` (empty: none failed).
  void NextAvoiding(const std::string& failedUrl);
  void ReportImpression();
  void ApplyBehaviourOnClick();
  Task<> WatchClick(Task<> targets);

  std::string assetUrl_;
  bool isVideo_;
  DisplayedAdInfo info_;
  bool isDestroyed_ = false;
  bool autoExecuteImpression_ = true;
  bool autoDisplayNextCreation_ = true;
  bool loopCreationInManualMode_ = true;

  Engine::Handle<Engine::GameObject> host_;
  std::shared_ptr<Engine::RenderTexture> texture_;
  HideHandler hideHandler_;
  Engine::Handle<Engine::VideoPlayer> player_;
  Engine::ScopedConnection ended_;
  Engine::ScopedConnection failed_;
  bool clickRunning_ = false;
  std::optional<Task<>> clickWatch_;
};

}  // namespace Halvorn::CrossPromo
