// Game data: a raise through the scene's hub (and the cost of asking for a hub in a scene that
// has none, which physics steps do), and a profile read.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

namespace {

class Filler : public engine::Component {};

class Sink : public engine::Component {
 public:
  int hits = 0;
  void OnBrake() { ++hits; }
};

// A scene of `count` components, with or without a hub.
void BuildScene(engine::World& world, int count) {
  for (int i = 0; i < count; ++i) world.CreateObject("Prop").AddComponent<Filler>();
}

void BM_RaiseThroughHub(benchmark::State& state) {
  engine::World world;
  BuildScene(world, 500);
  world.CreateObject("EventManager").AddComponent<EventManager>();
  Sink* sink = world.CreateObject("Lights").AddComponent<Sink>();
  EventManager::instance->OnBrakeStart.Add(sink, &Sink::OnBrake);
  for (auto _ : state)
    if (EventManager* hub = EventManager::instance.Get())
      if (hub->OnBrakeStart) hub->OnBrakeStart.Invoke();
  benchmark::DoNotOptimize(sink->hits);
}
BENCHMARK(BM_RaiseThroughHub);

// Within one frame the miss is remembered; each new frame looks once.
void BM_RaiseWithoutHub(benchmark::State& state) {
  engine::World world;
  BuildScene(world, 500);
  long long raised = 0;
  int n = 0;
  for (auto _ : state) {
    if (++n % 100 == 0) world.Frame(1.f / 60);  // 100 asks per frame
    if (EventManager* hub = EventManager::instance.Get()) {
      hub->OnBrakeStart.Invoke();
      ++raised;
    }
  }
  benchmark::DoNotOptimize(raised);
}
BENCHMARK(BM_RaiseWithoutHub);

void BM_ProfileCoinsRead(benchmark::State& state) {
  std::string error;
  auto store = engine::PrefsStore::Open(":memory:", &error);
  engine::PrefsStore::SetCurrent(store.get());
  {
    engine::World world;
    engine::GameObject& managers = world.CreateObject("Managers");
    managers.AddComponent<ScriptableobjectManager>();
    EconomyManager* profile = managers.AddComponent<EconomyManager>();
    profile->SetCoins(1234);
    long long sum = 0;
    for (auto _ : state) sum += profile->Coins();
    benchmark::DoNotOptimize(sum);
  }
  engine::PrefsStore::SetCurrent(nullptr);
}
BENCHMARK(BM_ProfileCoinsRead);

}  // namespace
