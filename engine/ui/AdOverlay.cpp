/*
 * Shows a banner and a full-screen creative on a canvas of its own, created on demand and kept
 * across scene loads. Showing a creative clears its surface, gives it a new generation number and
 * builds the elements under the shared root. Taps, video signals and deferred outcomes come back
 * through Report, which drops those whose generation is no longer current. Image results and load
 * failures wait for the next frame update, so handlers do not run inside the Show call that caused
 * them. The root goes once both surfaces are empty and nothing is pending.
 */
#include "engine/ui/AdOverlay.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/files/FileRead.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/ImageData.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/StandaloneInputModule.h"
#include "engine/video/VideoPlayer.h"

namespace Engine {
namespace {

// Density-independent units are those of a screen of this many dots per inch.
constexpr float kBaseDpi = 160;
// The largest side of a video's render texture, in pixels: the screen's size up to this.
constexpr int kMaxVideoSide = 1024;

// Runs the outcomes deferred out of the overlay's calls, at the next frame update.
class AdOverlayOutcomes final : public Component {
 public:
  AdOverlayOutcomes() = default;
  AdOverlayOutcomes(const AdOverlayOutcomes& other) : Component(other) {}  // a clone defers nothing of the original's

  void Defer(std::function<void()> outcome) { pending_.push_back(std::move(outcome)); }
  bool HasPending() const { return !pending_.empty(); }

  void Update() override {
    // Swapping the list out first lets an outcome defer another one safely: it lands in the
    // emptied list and runs at the next update. It also makes HasPending false during the run, so
    // an outcome that ends the last creative can retire the root.
    std::vector<std::function<void()>> due;
    due.swap(pending_);
    for (auto& outcome : due) outcome();
  }

 private:
  std::vector<std::function<void()>> pending_;
};

RectTransform& AddElement(const std::string& name, Transform& parent) {
  GameObject& object = GameObject::Create(name, std::make_unique<RectTransform>());
  // The cast holds because the object was created with a RectTransform just above.
  auto& rect = static_cast<RectTransform&>(object.GetTransform());
  rect.SetParent(&parent, false);
  return rect;
}

// With the anchors on the parent's corners, a zero size delta means exactly the parent's size, so
// the element follows the screen when it changes.
void Stretch(RectTransform& rect) {
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({1, 1});
  rect.SetPivot({0.5f, 0.5f});
  rect.SetSizeDelta({0, 0});
  rect.SetAnchoredPosition({0, 0});
}

// A creative is not tinted when the pointer presses or selects it.
ColorBlock Untinted() {
  ColorBlock colors;
  colors.highlightedColor = colors.pressedColor = colors.selectedColor = colors.normalColor;
  return colors;
}

// Returns null and fills `error` when the file cannot be read or decoded; on success `error` is
// left as it was.
std::shared_ptr<Texture2D> LoadPicture(const std::string& path, std::string& error) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) {
    error = "the creative '" + path + "' cannot be read";
    return nullptr;
  }
  ResourceFile file{path, path, std::move(*bytes)};
  std::string problem;
  // The static cast relies on asking for ImageData by its type id in the same call.
  const auto image = std::static_pointer_cast<ImageData>(Resources::MakeErased(typeid(ImageData), file, problem));
  std::shared_ptr<Texture2D> texture = image ? Texture2D::FromImage(*image, path, problem) : nullptr;
  if (!texture) error = "the creative '" + path + "' is not an image that can be shown: " + problem;
  return texture;
}

std::shared_ptr<RenderTexture> VideoTarget() {
  int width = std::max(1, Screen::Width());
  int height = std::max(1, Screen::Height());
  // Scales both sides by the same factor, multiplying before dividing to keep precision: 2400 x
  // 1080 becomes 1024 x 460. The lower bound of 1 keeps a very thin or zero-sized screen from
  // giving an empty texture.
  if (const int side = std::max(width, height); side > kMaxVideoSide) {
    width = std::max(1, width * kMaxVideoSide / side);
    height = std::max(1, height * kMaxVideoSide / side);
  }
  return std::make_shared<RenderTexture>(width, height, 0);
}

// What one surface shows; a new generation for every creative, so reports of a replaced one are dropped.
struct AdSurface {
  // Doubles as the sign that something is on show; it stays empty when a picture fails to load.
  Handle<GameObject> object;
  AdSurfaceHandlers handlers;
  std::shared_ptr<Texture> texture;  // what the creative draws from, held while on show
  Handle<Button> close;
  // 0 while the surface is empty; Report accepts no report for it.
  std::uint64_t generation = 0;
};

enum class Which { Banner, FullScreen };

}  // namespace

// The overlay's working state, held by shared pointer so that callbacks can keep weak references
// to it. A callback that fires after the overlay is gone finds nothing to lock and does nothing.
struct AdOverlayState : std::enable_shared_from_this<AdOverlayState> {
  // The canvas and the outcomes component live on the root object, so their handles are good for
  // use only while HasRoot is true.
  Handle<GameObject> root;
  Handle<Canvas> canvas;
  Handle<AdOverlayOutcomes> outcomes;
  AdSurface banner;
  AdSurface fullScreen;
  // Shared by both surfaces and starting at 1, so no number is given out twice and 0 stays free
  // for "empty".
  std::uint64_t nextGeneration = 1;

  AdOverlayState() = default;
  AdOverlayState(const AdOverlayState&) = delete;
  AdOverlayState& operator=(const AdOverlayState&) = delete;
  ~AdOverlayState() {
    if (GameObject* object = root.Get()) Object::Destroy(object);
  }

  AdSurface& Of(Which which) { return which == Which::Banner ? banner : fullScreen; }

  // A root already marked for destruction counts as gone, so EnsureRoot builds a new one instead
  // of adding to a dying object.
  bool HasRoot() const { return root && !root->IsDestroyRequested(); }

  void EnsureRoot() {
    if (HasRoot()) {
      // Set again for each new creative, in case the screen's density has changed since the root
      // was made.
      canvas->SetScaleFactor(AdOverlay::Density());
      return;
    }
    GameObject& object = GameObject::Create("Ad Overlay", std::make_unique<RectTransform>());
    Canvas& made = object.AddComponent<Canvas>();
    made.SetRenderMode(RenderMode::ScreenSpaceOverlay);
    made.SetSortingOrder(AdOverlay::kSortingOrder);
    made.SetScaleFactor(AdOverlay::Density());
    object.AddComponent<GraphicRaycaster>();
    // The pointer reaches a canvas only through an event system; a scene without one gets it here.
    if (!EventSystem::Current()) {
      object.AddComponent<EventSystem>();
      object.AddComponent<StandaloneInputModule>();
    }
    outcomes = &object.AddComponent<AdOverlayOutcomes>();
    Object::DontDestroyOnLoad(object);
    root = &object;
    canvas = &made;
  }

  // Takes the root down once nothing is on show or due.
  void RetireWhenIdle() {
    // Pending outcomes live on a component of the root, so destroying it now would lose them, for
    // instance a load failure not yet reported. HasRoot is tested first because `outcomes` is used
    // through it.
    if (banner.object || fullScreen.object || !HasRoot() || outcomes->HasPending()) return;
    Object::Destroy(root.Get());
    root.Reset();
  }

  // Forgets what the surface shows; its handlers hear nothing more.
  void Clear(Which which, bool retire = true) {
    AdSurface& surface = Of(which);
    if (GameObject* object = surface.object.Get()) Object::Destroy(object);
    // Resetting the whole surface also sets its generation to 0, which is what silences reports
    // still on their way.
    surface = AdSurface{};
    if (retire) RetireWhenIdle();
  }

  // A new generation of the surface, its earlier creative dropped; the root exists.
  std::uint64_t Begin(Which which, AdSurfaceHandlers handlers) {
    // The root is kept here even if it is idle, since the next line needs it again.
    Clear(which, false);
    EnsureRoot();
    AdSurface& surface = Of(which);
    surface.handlers = std::move(handlers);
    // If a banner gets 1, a full-screen creative 2 and the next banner 3, a late tap from the
    // first banner still carries 1 and is dropped.
    surface.generation = nextGeneration++;
    return surface.generation;
  }

  // Calls `call` with the handlers of the surface while it still shows `generation`; with
  // `ends`, the surface is taken down first.
  void Report(Which which, std::uint64_t generation, bool ends, const std::function<void(AdSurfaceHandlers&)>& call) {
    AdSurface& surface = Of(which);
    if (surface.generation != generation || generation == 0) return;
    // Copied because Clear wipes the surface, and because a handler may show another creative,
    // which would replace the stored handlers while one of them is running.
    AdSurfaceHandlers handlers = surface.handlers;
    // Taken down before the call, so a handler that shows the next creative does not have it
    // cleared afterwards.
    if (ends) Clear(which);
    call(handlers);
  }

  // A report from a later frame callback, dropped once the overlay is gone.
  std::function<void()> Later(Which which, std::uint64_t generation, bool ends,
                              std::function<void(AdSurfaceHandlers&)> call) {
    return [weak = weak_from_this(), which, generation, ends, call = std::move(call)] {
      // The locked pointer keeps the state alive until the report returns, even if a handler
      // destroys the overlay.
      if (const auto self = weak.lock()) self->Report(which, generation, ends, call);
    };
  }

  // Needs a live root, which Begin has ensured for the Show calls.
  void Defer(std::function<void()> outcome) { outcomes->Defer(std::move(outcome)); }

  // The creative's element: a raw image over `rect`'s area that reports taps.
  RawImage& AddCreative(Which which, std::uint64_t generation, RectTransform& rect,
                        const std::shared_ptr<Texture>& texture) {
    AdSurface& surface = Of(which);
    // From here on the surface counts as shown, and Clear will destroy this element.
    surface.object = &rect.GetGameObject();
    surface.texture = texture;
    RawImage& image = rect.GetGameObject().AddComponent<RawImage>();
    image.SetTexture(texture);
    Button& button = rect.GetGameObject().AddComponent<Button>();
    button.SetColors(Untinted());
    // A tap does not end the creative; it stays up until it is closed, hidden, replaced or fails.
    button.onClick.Connect(Later(which, generation, false, [](AdSurfaceHandlers& h) {
      if (h.clicked) h.clicked();
    }));
    return image;
  }

  // A light square with a dark cross in the top right corner of the full-screen creative.
  void AddCloseButton(std::uint64_t generation, RectTransform& parent) {
    RectTransform& rect = AddElement("Close", parent);
    rect.SetAnchorMin({1, 1});
    rect.SetAnchorMax({1, 1});
    rect.SetPivot({1, 1});
    rect.SetSizeDelta({AdOverlay::kCloseButtonSize, AdOverlay::kCloseButtonSize});
    // Anchor and pivot are both the top right corner, so the negative offsets move the button
    // inwards by the margin.
    rect.SetAnchoredPosition({-AdOverlay::kCloseButtonMargin, -AdOverlay::kCloseButtonMargin});
    rect.GetGameObject().AddComponent<Image>().SetColor({0.94f, 0.94f, 0.94f, 1});
    // Two thin bars, turned 45 degrees either way, form the cross.
    for (const float degrees : {45.0f, -45.0f}) {
      RectTransform& bar = AddElement("Cross", rect);
      bar.SetAnchorMin({0.5f, 0.5f});
      bar.SetAnchorMax({0.5f, 0.5f});
      bar.SetPivot({0.5f, 0.5f});
      bar.SetAnchoredPosition({0, 0});
      bar.SetSizeDelta({AdOverlay::kCloseButtonSize * 0.7f, AdOverlay::kCloseButtonSize * 0.12f});
      bar.SetLocalRotation(Quaternion::Euler(0, 0, degrees));
      Image& ink = bar.GetGameObject().AddComponent<Image>();
      ink.SetColor({0.12f, 0.12f, 0.12f, 1});
      // The bars let the pointer through, so a press on the cross reaches the square that carries
      // the button.
      ink.SetRaycastTarget(false);
    }
    Button& button = rect.GetGameObject().AddComponent<Button>();
    // Unlike a tap on the creative, this ends it: the surface is already empty when `closed` runs.
    button.onClick.Connect(Later(Which::FullScreen, generation, true, [](AdSurfaceHandlers& h) {
      if (h.closed) h.closed();
    }));
    fullScreen.close = &button;
  }

  // Reports the failure at the next frame, the surface taken down.
  void FailLater(Which which, std::uint64_t generation, std::string error) {
    // The message is moved into the callback, since it has to outlive the call that produced it.
    Defer(Later(which, generation, true, [error = std::move(error)](AdSurfaceHandlers& h) {
      if (h.failed) h.failed(error);
    }));
  }

  void ShownLater(Which which, std::uint64_t generation) {
    Defer(Later(which, generation, false, [](AdSurfaceHandlers& h) {
      if (h.shown) h.shown();
    }));
  }

  void ShowImage(Which which, std::uint64_t generation, const std::string& path, RectTransform& rect) {
    std::string error;
    std::shared_ptr<Texture2D> picture = LoadPicture(path, error);
    if (!picture) {
      // AddCreative has not run, so the surface does not refer to this element and Clear would not
      // remove it. The generation stays in place, which lets the deferred failure still reach the
      // handlers.
      Object::Destroy(rect.GetGameObject());
      FailLater(which, generation, std::move(error));
      return;
    }
    AddCreative(which, generation, rect, picture);
    ShownLater(which, generation);
  }

  void ShowVideo(std::uint64_t generation, const std::string& path, RectTransform& rect) {
    std::shared_ptr<RenderTexture> target = VideoTarget();
    AddCreative(Which::FullScreen, generation, rect, target);
    VideoPlayer& player = rect.GetGameObject().AddComponent<VideoPlayer>();
    player.SetTargetTexture(target);
    // A single play: reaching the end reports `ended` and leaves the creative up until it is
    // closed or hidden.
    player.SetIsLooping(false);
    // For a video, `shown` waits until the player is prepared, and comes straight from its signal
    // instead of through Defer.
    player.PrepareCompleted.Connect([report = Later(Which::FullScreen, generation, false, [](AdSurfaceHandlers& h) {
                                       if (h.shown) h.shown();
                                     })](VideoPlayer&) { report(); });
    player.LoopPointReached.Connect([report = Later(Which::FullScreen, generation, false, [](AdSurfaceHandlers& h) {
                                       if (h.ended) h.ended();
                                     })](VideoPlayer&) { report(); });
    // Later takes a fixed call, while this message arrives with the signal, so the weak lock and
    // Report are written out here.
    player.ErrorReceived.Connect([weak = weak_from_this(), generation](VideoPlayer&, const std::string& error) {
      if (const auto self = weak.lock())
        self->Report(Which::FullScreen, generation, true, [&error](AdSurfaceHandlers& h) {
          if (h.failed) h.failed(error);
        });
    });
    // Set last, once target and listeners are in place, so that no signal raised by opening the
    // file is missed.
    player.SetUrl(path);
  }
};

float AdOverlay::Density() {
  // A 320 dpi screen gives 2 pixels per unit; a density reported as 0 or less falls back to 1.
  const float dpi = Screen::Dpi();
  return dpi > 0 ? dpi / kBaseDpi : 1.0f;
}

AdOverlay::AdOverlay() : state_(std::make_shared<AdOverlayState>()) {}

// Releases the state, whose destructor takes the root down; handlers are not told.
AdOverlay::~AdOverlay() = default;

void AdOverlay::ShowBanner(const std::string& imagePath, AdSurfaceHandlers handlers) {
  // Comes first because it drops the earlier banner, without a word to its handlers, and makes
  // sure the root used next exists.
  const std::uint64_t generation = state_->Begin(Which::Banner, std::move(handlers));
  RectTransform& rect = AddElement("Banner", state_->root->GetTransform());
  // Anchor and pivot at the bottom centre keep the banner on the lower edge at any screen width.
  rect.SetAnchorMin({0.5f, 0});
  rect.SetAnchorMax({0.5f, 0});
  rect.SetPivot({0.5f, 0});
  rect.SetSizeDelta({kBannerWidth, kBannerHeight});
  rect.SetAnchoredPosition({0, 0});
  // Below the full-screen creative, which is drawn after it.
  rect.SetAsFirstSibling();
  state_->ShowImage(Which::Banner, generation, imagePath, rect);
}

void AdOverlay::HideBanner() { state_->Clear(Which::Banner); }

bool AdOverlay::IsBannerShown() const { return static_cast<bool>(state_->banner.object); }

void AdOverlay::ShowFullScreen(const std::string& path, AdCreativeKind kind, AdSurfaceHandlers handlers) {
  const std::uint64_t generation = state_->Begin(Which::FullScreen, std::move(handlers));
  RectTransform& rect = AddElement("Full Screen", state_->root->GetTransform());
  Stretch(rect);
  if (kind == AdCreativeKind::Image)
    state_->ShowImage(Which::FullScreen, generation, path, rect);
  else
    state_->ShowVideo(generation, path, rect);
  // Skipped when the picture failed to load and there is nothing to close. For an image the button
  // is in place before `shown` is heard, because that report waits for the next frame.
  if (state_->fullScreen.object) state_->AddCloseButton(generation, rect);
}

void AdOverlay::HideFullScreen() { state_->Clear(Which::FullScreen); }

bool AdOverlay::IsFullScreenShown() const { return static_cast<bool>(state_->fullScreen.object); }

RectTransform* AdOverlay::BannerRect() const {
  GameObject* object = state_->banner.object.Get();
  // The cast holds because AddElement gives its objects a RectTransform.
  return object ? static_cast<RectTransform*>(&object->GetTransform()) : nullptr;
}

RectTransform* AdOverlay::FullScreenRect() const {
  GameObject* object = state_->fullScreen.object.Get();
  return object ? static_cast<RectTransform*>(&object->GetTransform()) : nullptr;
}

// Null while nothing is on show full screen.
Button* AdOverlay::CloseButton() const { return state_->fullScreen.object ? state_->fullScreen.close.Get() : nullptr; }

}  // namespace Engine
