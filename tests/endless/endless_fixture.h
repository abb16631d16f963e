#pragma once
// The "Endless" scene loaded into a world with the systems the game gives it (scenes, recorded
// audio, render state, input, UI and tweens), an in-memory preferences store, the log lines of
// the test, and small helpers to step frames and reach the scene's components.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../data/data_fixture.h"
#include "endless/player_controller.h"
#include "endless/service_links.h"
#include "platform/assets/scene_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/recording_audio.h"
#include "platform/core/log.h"
#include "platform/render/render_system.h"
#include "platform/tween/ui_setup.h"
#include "services/fake_screen_ads.h"

namespace stuntcar::test {

class EndlessFixture : public DataFixture {
 protected:
  EndlessFixture() {
    sink_ = engine::Log::AddSink(
        [this](engine::LogLevel, std::string_view text) { log.emplace_back(text); });
    world().MakeCurrent();
  }
  ~EndlessFixture() override { engine::Log::RemoveSink(sink_); }

  // The advertising manager as the run reaches it, linked into the world on first use (a run
  // with none logs each call as skipped).
  FakeScreenAds& Ads() {
    if (!ads_linked_) ads_.Link(world());
    ads_linked_ = true;
    return ads_;
  }

  // The game's systems, then the scene (after any prefs a test sets).
  void Load() {
    engine::World& w = world();
    w.AddSystem(std::make_unique<engine::SceneManager>(w));
    w.AddSystem(std::make_unique<engine::AudioSystem>(w)).AddBackend(audio);
    w.AddSystem(std::make_unique<engine::RenderSystem>(w));
    engine::AddUiSystems(w);
    ASSERT_TRUE(w.GetSystem<engine::SceneManager>()->LoadSceneNow("Endless"));
    Frames(1);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world().Frame(1.f / 60.f);
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }

  engine::GameObject& At(const std::string& path) {
    engine::GameObject* g = world().Find(path, true);
    if (!g) {
      ADD_FAILURE() << "no object at " << path;
      return world().CreateObject("missing");
    }
    return *g;
  }
  template <class T>
  T& Get(const std::string& path) {
    T* c = At(path).GetComponent<T>();
    if (!c) ADD_FAILURE() << path << " lacks the component";
    return *c;
  }
  EndlessRacer::PlayerController& Player() { return Get<EndlessRacer::PlayerController>("Player"); }
  EndlessRacer::Movements& Runner() { return Get<EndlessRacer::Movements>("Player"); }

  // Clips played on the source at `source` (object path), in order.
  std::vector<std::string> Played(const std::string& source) const {
    std::vector<std::string> out;
    for (const engine::AudioEvent& e : audio->Events())
      if (e.source == source &&
          (e.kind == engine::AudioEvent::Kind::Play || e.kind == engine::AudioEvent::Kind::OneShot))
        out.push_back(e.clip);
    return out;
  }

  int LogCount(const std::string& line) const {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
  }
  bool Logged(const std::string& part) const {
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }

  std::vector<std::string> log;
  std::shared_ptr<engine::RecordingAudio> audio = std::make_shared<engine::RecordingAudio>();

 private:
  int sink_ = 0;
  FakeScreenAds ads_;
  bool ads_linked_ = false;
};

}  // namespace stuntcar::test
