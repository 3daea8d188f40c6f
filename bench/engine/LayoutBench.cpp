// Layout of a vertical group of 200 text rows with one row's string changed each frame: the
// layout system (which lays out again only what changed, and measures again only the changed
// text) against laying out the whole group and measuring every row again each frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

struct TextList {
  Engine::SceneManager scenes;
  Engine::UiSystem ui{scenes, nullptr};
  Engine::LayoutSystem layout{scenes};
  Engine::RectTransform* group = nullptr;
  std::vector<Engine::Text*> rows;

  TextList() {
    Engine::Screen::SetSize(1080, 1920);
    Engine::GameObject& root = Engine::GameObject::Create("Canvas", std::make_unique<Engine::RectTransform>());
    root.AddComponent<Engine::Canvas>();
    Engine::GameObject& list = Engine::GameObject::Create("List", std::make_unique<Engine::RectTransform>());
    group = static_cast<Engine::RectTransform*>(&list.GetTransform());
    group->SetParent(&root.GetTransform(), false);
    group->SetSizeDelta({1000, 12000});
    auto& vertical = list.AddComponent<Engine::VerticalLayoutGroup>();
    vertical.SetChildForceExpandHeight(false);
    vertical.SetSpacing(4);
    for (int i = 0; i < 200; ++i) {
      Engine::GameObject& o = Engine::GameObject::Create("row", std::make_unique<Engine::RectTransform>());
      o.GetTransform().SetParent(group, false);
      auto& text = o.AddComponent<Engine::Text>();
      text.SetText("Row " + std::to_string(i));
      text.SetFontSize(24);
      rows.push_back(&text);
    }
    layout.Update();
    ui.Layout();
  }
  ~TextList() { Engine::Screen::Reset(); }

  void ChangeOne(int frame) {
    rows[static_cast<std::size_t>(frame) % rows.size()]->SetText("Row changed " + std::to_string(frame));
  }
};

void BM_Layout200_ours(benchmark::State& state) {
  TextList list;
  int frame = 0;
  for (auto _ : state) {
    list.ChangeOne(++frame);
    list.layout.Update();
    list.ui.Layout();
    benchmark::DoNotOptimize(list.group->GetChild(0));
  }
}
BENCHMARK(BM_Layout200_ours);

void BM_Layout200_rebuildall(benchmark::State& state) {
  TextList list;
  int frame = 0;
  for (auto _ : state) {
    list.ChangeOne(++frame);
    // Every row measured anew and the whole group laid out again.
    for (Engine::Text* text : list.rows) {
      const std::string kept = text->GetText();
      text->SetText(std::string());
      text->SetText(kept);
    }
    Engine::LayoutSystem::Rebuild(*list.group);
    list.ui.Layout();
    benchmark::DoNotOptimize(list.group->GetChild(0));
  }
}
BENCHMARK(BM_Layout200_rebuildall);

}  // namespace
