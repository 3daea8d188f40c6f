// The UI's hot paths: building and batching a canvas of 500 images and 100 texts with a tenth of
// them changed every frame, against rebuilding the whole canvas every frame; and 1,000 pointer
// hits against a 500-element canvas, against the same rectangle tests over a plain array sorted
// once.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "engine/math/Rect.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

using Engine::Vector2;

struct UiCanvas {
  Engine::SceneManager scenes;
  Engine::UiSystem ui{scenes, nullptr};
  Engine::Canvas* canvas = nullptr;
  std::vector<Engine::Image*> images;
  std::vector<Engine::Text*> texts;
  std::vector<Engine::Rect> rects;  // of the images on screen, in drawing order

  UiCanvas(int imageCount, int textCount) {
    Engine::Screen::SetSize(1080, 1920);
    Engine::GameObject& root = Engine::GameObject::Create("Canvas", std::make_unique<Engine::RectTransform>());
    canvas = &root.AddComponent<Engine::Canvas>();
    root.AddComponent<Engine::GraphicRaycaster>();
    for (int i = 0; i < imageCount; ++i) {
      Engine::GameObject& o = Engine::GameObject::Create("image", std::make_unique<Engine::RectTransform>());
      auto& rect = static_cast<Engine::RectTransform&>(o.GetTransform());
      rect.SetParent(&root.GetTransform(), false);
      rect.SetSizeDelta({80, 40});
      const Vector2 at{static_cast<float>((i % 20) * 50 - 500), static_cast<float>((i / 20) * 70 - 900)};
      rect.SetAnchoredPosition(at);
      images.push_back(&o.AddComponent<Engine::Image>());
      rects.push_back(Engine::Rect::MinMaxRect(540 + at.x - 40, 960 + at.y - 20, 540 + at.x + 40, 960 + at.y + 20));
    }
    for (int i = 0; i < textCount; ++i) {
      Engine::GameObject& o = Engine::GameObject::Create("text", std::make_unique<Engine::RectTransform>());
      auto& rect = static_cast<Engine::RectTransform&>(o.GetTransform());
      rect.SetParent(&root.GetTransform(), false);
      rect.SetSizeDelta({200, 40});
      rect.SetAnchoredPosition({static_cast<float>((i % 5) * 200 - 400), static_cast<float>((i / 5) * 90 - 900)});
      auto& text = o.AddComponent<Engine::Text>();
      text.SetText("Level " + std::to_string(i));
      text.SetFontSize(24);
      texts.push_back(&text);
    }
    Frame();
  }
  ~UiCanvas() { Engine::Screen::Reset(); }

  void Frame() {
    ui.Layout();
    ui.BatchCanvases();
  }
  // A tenth of the images get another colour and a tenth of the texts another number.
  void ChangeATenth(int frame) {
    for (std::size_t i = static_cast<std::size_t>(frame % 10); i < images.size(); i += 10)
      images[i]->SetColor({static_cast<float>(frame % 7) / 7.0f, 0.5f, 0.5f, 1});
    for (std::size_t i = static_cast<std::size_t>(frame % 10); i < texts.size(); i += 10)
      texts[i]->SetText("Level " + std::to_string(frame));
  }
};

void BM_Canvas500_ours(benchmark::State& state) {
  UiCanvas scene(500, 100);
  int frame = 0;
  for (auto _ : state) {
    scene.ChangeATenth(++frame);
    scene.Frame();
    benchmark::DoNotOptimize(scene.canvas->DrawMesh());
  }
}
BENCHMARK(BM_Canvas500_ours);

void BM_Canvas500_rebuildall(benchmark::State& state) {
  UiCanvas scene(500, 100);
  int frame = 0;
  for (auto _ : state) {
    scene.ChangeATenth(++frame);
    // Everything made again: every graphic asked for its vertices, every text laid out anew.
    for (Engine::Text* text : scene.texts) {
      const std::string kept = text->GetText();
      text->SetText(std::string());
      text->SetText(kept);
    }
    scene.canvas->SetAllDirty();
    scene.Frame();
    benchmark::DoNotOptimize(scene.canvas->DrawMesh());
  }
}
BENCHMARK(BM_Canvas500_rebuildall);

std::vector<Vector2> Points() {
  Engine::Random::InitState(7);
  std::vector<Vector2> points;
  for (int i = 0; i < 1000; ++i)
    points.push_back({Engine::Random::Range(0.0f, 1080.0f), Engine::Random::Range(0.0f, 1920.0f)});
  return points;
}

void BM_Raycast1000_ours(benchmark::State& state) {
  UiCanvas scene(500, 0);
  const std::vector<Vector2> points = Points();
  for (auto _ : state)
    for (const Vector2& p : points) benchmark::DoNotOptimize(scene.ui.Raycast(p).graphic);
}
BENCHMARK(BM_Raycast1000_ours);

void BM_Raycast1000_plainloop(benchmark::State& state) {
  UiCanvas scene(500, 0);
  const std::vector<Vector2> points = Points();
  // Sorted once: the last drawn first.
  std::vector<Engine::Rect> rects(scene.rects.rbegin(), scene.rects.rend());
  for (auto _ : state)
    for (const Vector2& p : points) {
      const Engine::Rect* hit = nullptr;
      for (const Engine::Rect& r : rects)
        if (r.Contains(p)) {
          hit = &r;
          break;
        }
      benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_Raycast1000_plainloop);

}  // namespace

BENCHMARK_MAIN();
