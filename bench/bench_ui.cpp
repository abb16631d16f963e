// UI and tweens: a frame of many running tweens, a hit test and a layout pass over a HUD-sized
// tree.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/world.h"
#include "platform/tween/tweens.h"
#include "platform/tween/ui_setup.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace {

using namespace engine;

// Items are tweens, not frames, so the rates for 100 and 1000 tweens compare directly.
void BM_TweensFrame(benchmark::State& state) {
  World world;
  AddUiSystems(world);
  for (int i = 0; i < state.range(0); ++i) {
    GameObject& g = world.CreateObject("T" + std::to_string(i));
    // Endless loops keep the load constant: at 1/60 s a frame, a single 1 s pass would be over
    // after about 60 frames and the rest would time idle objects.
    Tweens::LocalMove(g, {10, 0, 0}, 1).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
  }
  for (auto _ : state) world.Frame(1.f / 60.f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweensFrame)->Arg(100)->Arg(1000);

// A canvas of `n` panels, each with an image and a label, spread over the screen.
World& HudWorld(World& world, int n) {
  // The UI systems are added here, so callers look up UiSystem only after this returns.
  AddUiSystems(world);
  GameObject& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  for (int i = 0; i < n; ++i) {
    GameObject& panel = world.CreateObject("Panel" + std::to_string(i), &canvas.transform());
    auto* r = panel.AddComponent<RectTransform>();
    r->sizeDelta = {120, 60};
    // Fixed multipliers scatter the panels the same way in every run, x within -900..899 and y
    // within -500..499: panel 20 gets 2740 % 1800 - 900 = 40 and 1420 % 1000 - 500 = -80.
    r->SetAnchoredPosition(
        {static_cast<float>((i * 137) % 1800 - 900), static_cast<float>((i * 71) % 1000 - 500)});
    panel.AddComponent<Image>();
    GameObject& label = world.CreateObject("Label", &panel.transform());
    label.AddComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
    label.AddComponent<Text>()->text = "<color=#FEC301>42</color>";
  }
  return world;
}

void BM_HitTest(benchmark::State& state) {
  World world;
  HudWorld(world, static_cast<int>(state.range(0)));
  UiSystem* ui = world.GetSystem<UiSystem>();
  for (auto _ : state) benchmark::DoNotOptimize(ui->Raycast({960, 540}));
}
BENCHMARK(BM_HitTest)->Arg(50)->Arg(200);

void BM_LayoutPass(benchmark::State& state) {
  World world;
  HudWorld(world, static_cast<int>(state.range(0)));
  UiSystem* ui = world.GetSystem<UiSystem>();
  // Nothing moves between passes, so after the first one this times a layout of an unchanged tree.
  for (auto _ : state) ui->SyncLayout();
}
BENCHMARK(BM_LayoutPass)->Arg(50)->Arg(200);

}  // namespace
