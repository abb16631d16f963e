// Engine core: event raise, routine resume, a frame of many components.

#include <benchmark/benchmark.h>

#include "platform/core/event.h"
#include "platform/core/world.h"

namespace {

// Times three engine paths: an event raise, a frame of waiting routines and a frame of updating
// components. Each benchmark fills its own world with N small components before the timed loop,
// then does one Invoke or one Frame per iteration. Items processed are iterations times N, so the
// rate reads per listener, routine or updater.
class Sink : public engine::Component {
 public:
  int hits = 0;
  void OnHit(int v) { hits += v; }
};

void BM_EventRaise(benchmark::State& state) {
  engine::World world;
  engine::Event<int> ev;
  std::vector<Sink*> sinks;
  for (int i = 0; i < state.range(0); ++i) {
    Sink* s = world.CreateObject("S").AddComponent<Sink>();
    ev.Add(s, &Sink::OnHit);
    sinks.push_back(s);
  }
  for (auto _ : state) ev.Invoke(1);
  // front() needs at least one sink, so every Arg must be 1 or more.
  benchmark::DoNotOptimize(sinks.front()->hits);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EventRaise)->Arg(1)->Arg(8)->Arg(64);

class Looper : public engine::Component {
 public:
  long long ticks = 0;
  engine::Routine Loop() {
    for (;;) {
      // The wait comes before the count, so a tick marks a resume and not the start. It is also
      // the loop's only suspension point; without it the loop would never hand control back.
      co_await engine::NextFrame();
      ++ticks;
    }
  }
};

// One frame resuming N routines (plus the frame's fixed overhead).
void BM_RoutineResume(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < state.range(0); ++i) {
    Looper* l = world.CreateObject("L").AddComponent<Looper>();
    l->StartCoroutine(l->Loop());
  }
  for (auto _ : state) world.Frame(1.f / 60.f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RoutineResume)->Arg(1)->Arg(100)->Arg(1000);

class Updater : public engine::Component {
 public:
  float x = 0;
  void Update() override { x += engine::Time::deltaTime(); }
};

void BM_FrameWithUpdaters(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < state.range(0); ++i) world.CreateObject("U").AddComponent<Updater>();
  // Objects without per-frame hooks cost nothing per frame.
  for (int i = 0; i < 1000; ++i) world.CreateObject("Static").AddComponent<engine::Component>();
  for (auto _ : state) world.Frame(1.f / 60.f);
  // The 1000 static objects are left out of the count: with Arg 100 a frame counts as 100 items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithUpdaters)->Arg(100)->Arg(1000);

}  // namespace
