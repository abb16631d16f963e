#pragma once
// Scenes: JSON object trees under assets/scenes/, listed in build order in
// assets/scenes/build.json. Loads happen at the end of a frame (the one safe point): objects not
// kept across loads are destroyed, the new tree is built, and `SceneLoaded` is raised. An
// asynchronous load reports progress over a few frames and activates when allowed.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/system.h"

namespace engine {

class World;

class AsyncOperation {
 public:
  // 0..0.9 while loading, 1 once activated (the engine's convention).
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  float progress_ = 0.f;
  bool done_ = false;
  int frames_left_ = 0;
};

class SceneManager : public System {
 public:
  explicit SceneManager(World& world);

  // The current world's scene manager, or nullptr.
  static SceneManager* Instance();

  // Scene names in build order, from assets/scenes/build.json.
  const std::vector<std::string>& BuildList() const { return build_list_; }
  int BuildIndexOf(std::string_view name) const;
  bool SceneExists(std::string_view name) const;

  // Loads at the end of the current frame; false (with a logged error) for an unknown scene.
  bool LoadScene(std::string_view name);
  bool LoadScene(int build_index);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int build_index);
  // Loads now: between frames only (start-up, tests).
  bool LoadSceneNow(std::string_view name);

  const std::string& ActiveSceneName() const { return active_name_; }
  int ActiveSceneBuildIndex() const { return BuildIndexOf(active_name_); }
  int LoadCount() const { return load_count_; }

  // Raised after a scene's objects exist and have run Awake and OnEnable: (name, build index).
  Event<const std::string&, int> SceneLoaded;

  int Order() const override { return 1000; }
  void EndOfFrame() override;

  // Frames an asynchronous load takes before it can activate (progress goes 0 -> 0.9 over them).
  static constexpr int kAsyncFrames = 6;

 private:
  bool Resolve(std::string_view name, std::string& out) const;
  void DoLoad(const std::string& name);

  World& world_;
  std::vector<std::string> build_list_;
  std::string active_name_;
  std::string pending_name_;
  std::shared_ptr<AsyncOperation> pending_async_;
  int load_count_ = 0;
};

}  // namespace engine
